#pragma once

#include <memory>
#include <vector>

#include "bonus/BonusLinks.h"
#include "frame/LevelStorageSO.h"
#include "frame/SceneLinks.h"
#include "frame/SingleTons.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

class BreakBlockBuilder;
class CanvasGameplay;
class MapInstance;
struct MapData;

// Decides which map a level plays, creates it, hands the end of its road to the block field and
// counts the blocks broken in the bonus stage so that the level's money can be worked out.
// Levels past the last authored map repeat maps drawn from a window after the one just played,
// never the first two.
class LevelManager : public SingleTons<LevelManager>,
                     public BonusLevelLink,
                     public LevelManagerLink {
public:
    // Designer-set.
    eng::Ref<eng::GameObject> mapParent;
    std::shared_ptr<const LevelStorageSO> levelStorage;
    eng::Ref<BreakBlockBuilder> breakBlockBuilder;

    MapInstance* CurMap() const;
    int EarnedMoney = 0;
    int breakBlockDestroyed = 0;
    int level = 0;
    std::vector<int> candidate;
    eng::Ref<CanvasGameplay> canvasGameplay;

    void Awake() override;

    void LoadMap() override;
    int GetLevel() override;
    int GetEarnedMoney() const override { return EarnedMoney; }
    void BallReachEndStageHandle() override;
    void AddBreakBlock(int num) override;
    void AddBreakBlockNoFakeText(int num);
    void UpdateMoney() override;
    void UnloadMap();
    void ReloadMap();
    void Reset();

    int CalculateBreakBlockRow() const;
    int RandomNum();
    // The number of maps in the level list.
    int MapCount() const;

    // The level's map template: the map file of `index`, loaded once per engine.
    eng::Prefab MapTemplate(int index) const;

    // The manager with its map parent at the origin.
    static LevelManager* CreateInScene();

private:
    eng::Ref<MapInstance> curMap;
};
