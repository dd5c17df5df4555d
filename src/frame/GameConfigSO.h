#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/ConfigReader.h"
#include "frame/TemplateDesc.h"
#include "platform/core/AnimationCurve.h"

// Shared game configuration: the glass fade curve, the two bounce curves, bonus block templates,
// shop button
// backgrounds, and every per-character and per-ball list (characters by ItemId, 48 entries;
// balls by BallId, 11 entries). Sprites are named by text; templates by TemplateDesc.
// See data/config/game.json for the layout.
struct GameConfigSO {
    static constexpr const char* kFile = "config/game.json";

    eng::AnimationCurve glassAlphaCurve;
    // The player ball's hop when the bonus shot stops, and an enemy ball's swell when it changes
    // colour: both ease a move to a peak and must come back to 0, or the ball is left in the air
    // (or the swell snaps back) at the end.
    eng::AnimationCurve playerBallBounceCurve;
    eng::AnimationCurve enemyBallBounceCurve;
    TemplateDesc breakBlockPrefabs;
    TemplateDesc tallBreakBlockPrefabs;

    std::string buttonLockBackground;
    std::string buttonUnlockBackground;
    std::string buttonBallHarLockBG;
    std::string buttonBallLockBG;
    std::string buttonBallUnlockBG;
    std::string buttonBallEquipedBG;

    std::vector<TemplateDesc> alphabetList;           // by ItemId
    std::vector<TemplateDesc> alphabetUIList;         // by ItemId
    std::vector<TemplateDesc> playerBallList;         // by BallId
    std::vector<TemplateDesc> playerBallUIList;       // by BallId
    std::vector<std::string> alphabetLockIconList;    // by ItemId
    std::vector<std::string> alphabetUnlockIconList;  // by ItemId
    std::vector<std::string> ballLockIconList;        // by BallId
    std::vector<std::string> ballUnlockIconList;      // by BallId
    std::vector<TemplateDesc> trailList;              // by BallId

    static std::shared_ptr<GameConfigSO> Read(ConfigReader& reader,
                                              const nlohmann::ordered_json& root);
};
