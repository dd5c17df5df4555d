/*
 * Looks up the player, its ball and the game configuration through their global instances, and
 * works out the glass fade from them. Nothing found is cached between calls, so each answer
 * follows the scene as it is now.
 */
#include "track/RoadItemLinks.h"

#include "frame/AssetHolder.h"
#include "frame/GameConfigSO.h"
#include "frame/GameManager.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerRunningState.h"

namespace RoadItems {

PlayerCon* Player() {
    return PlayerCon::ins.Get();
}

PlayerBalls* PlayerBall() {
    PlayerCon* con = Player();
    return con ? con->playerBall.Get() : nullptr;
}

PlayerRunningState* RunningState() {
    PlayerCon* con = Player();
    return con ? con->runningState.get() : nullptr;
}

float PowerTimeLeft() {
    PlayerCon* con = Player();
    return con ? con->PowerTimeLeft : 0.0f;
}

bool IsObstacleOneShot() {
    GameManager* gm = GameManager::ins.Get();
    return gm != nullptr && gm->IsObstacleOneShot;
}

const eng::AnimationCurve& GlassAlphaCurve() {
    // Static because the function returns a reference, which must outlive the call.
    static const eng::AnimationCurve straight = eng::AnimationCurve::Linear(0, 0, 1, 1);
    const AssetHolder* assets = AssetHolder::ins.Get();
    const GameConfigSO* config = assets ? assets->gameConfigSO.get() : nullptr;
    // A configured curve of Length 0 counts as no configuration.
    if (config == nullptr || config->glassAlphaCurve.Length() == 0) return straight;
    return config->glassAlphaCurve;
}

float GlassFade(const eng::Transform* node, float nearDist) {
    const PlayerBalls* ball = PlayerBall();
    if (node == nullptr || ball == nullptr) return -1.0f;
    const float d = eng::Distance(node->GetPosition(), ball->transform()->GetPosition());
    // Up to nearDist the curve is read at 1, from nearDist + 75 on at 0; with nearDist 25 and d
    // 62.5 it is read at 0.5.
    return GlassAlphaCurve().Evaluate(1.0f - eng::Clamp01((d - nearDist) / 75.0f));
}

}  // namespace RoadItems
