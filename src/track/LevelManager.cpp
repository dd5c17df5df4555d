/*
 * Turns the map index of the saved record into a live map and keeps the block count from which the
 * level's money is worked out. LoadMap picks a template, instantiates it, creates a Bézier map's
 * stored items and then builds the block field between the map's two end points; UnloadMap takes
 * these down again. Broken blocks add to the count until UpdateMoney turns it into EarnedMoney, so
 * GetEarnedMoney is up to date only after that call.
 */
#include "track/LevelManager.h"

#include <string>

#include "bonus/BreakBlockBuilder.h"
#include "frame/AssetHolder.h"
#include "frame/DataManager.h"
#include "frame/GameData.h"
#include "frame/Variables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "screens/CanvasGameplay.h"
#include "screens/UIManager.h"
#include "track/MapInstance.h"
#include "track/MapLibrary.h"
#include "track/MapObject.h"

namespace {

GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

}  // namespace

// A list set by the designer wins, then the one from AssetHolder, then the one from the shared
// ConfigAssets. If none is found, MapCount gives 0 and LoadMap logs an error and creates nothing.
void LevelManager::Awake() {
    SingleTons<LevelManager>::Awake();
    if (!levelStorage) {
        if (AssetHolder* assets = AssetHolder::ins.Get()) levelStorage = assets->levelStorage;
    }
    if (!levelStorage) {
        if (const ConfigAssets* shared = eng::Engine::Current().Services().Get<ConfigAssets>())
            levelStorage = shared->levelStorage;
    }
}

MapInstance* LevelManager::CurMap() const {
    return curMap.Get();
}

int LevelManager::MapCount() const {
    return levelStorage ? static_cast<int>(levelStorage->levelList.size()) : 0;
}

// An index outside the list and a map that did not load both give an empty prefab, which LoadMap
// takes as the sign to try another map.
eng::Prefab LevelManager::MapTemplate(int index) const {
    if (index < 0 || index >= MapCount()) return {};
    std::shared_ptr<const MapData> map = MapLibrary::Current().Get(levelStorage->levelList[index]);
    if (!map) return {};
    return MapInstance::Template(map, MapObjectTemplates::Current());
}

void LevelManager::LoadMap() {
    breakBlockDestroyed = 0;
    GameData* record = Record();
    level = record ? record->curLevelPrefabs : 0;
    const int n = MapCount();
    if (n == 0) {
        eng::Log::Error("The level list has no maps");
        return;
    }
    if (level < 0 || level >= n) {
        eng::Log::Error("Map number " + std::to_string(level) + " is not in the level list of " +
                        std::to_string(n) + " maps; map 0 is played");
        level = 0;
    }
    eng::Prefab prefab = MapTemplate(level);
    // A map file that cannot be used is a designer error already logged; the player still gets a
    // level: the next map of the list that loads.
    for (int tries = 1; !prefab && tries < n; ++tries) {
        // Wraps round the list and stops before coming back to the start: with 5 maps and level 3
        // the tries are 4, 0, 1 and 2.
        const int next = (level + tries) % n;
        prefab = MapTemplate(next);
        if (prefab) {
            eng::Log::Error("Map " + std::to_string(level) + " cannot be used; map " +
                            std::to_string(next) + " is played");
            // Moved to the map really played, because RandomNum measures its window from level.
            // The message above still needs the old number, so it comes first.
            level = next;
        }
    }
    if (!prefab) {
        eng::Log::Error("No map of the level list can be used");
        return;
    }
    eng::GameObject* parent = mapParent.Get();
    eng::GameObject* copy = prefab.Instantiate(parent ? parent->transform() : nullptr);
    MapInstance* map = copy->GetComponent<MapInstance>();
    curMap = map;
    if (map->isBeizerPath) map->LoadObject();

    BreakBlockBuilder* builder = breakBlockBuilder.Get();
    if (builder == nullptr) builder = BreakBlockBuilder::ins.Get();
    if (builder != nullptr) {
        // Worked out afresh on each load, so rows earned since the last map appear from this one
        // on.
        builder->numOfRow = CalculateBreakBlockRow();
        builder->Setup(map->EndStartPoint(), map->EndEndPoint());
        builder->Build();
    }
}

// Levels below the map count play the map of the same number: with 10 maps, level 9 gives 9 and
// level 10 gives a draw from RandomNum. With no maps even level 0 goes there and comes back as 0.
int LevelManager::GetLevel() {
    const GameData* record = Record();
    const int l = record ? record->level : 0;
    const int n = MapCount();
    if (l <= n - 1) return l;
    return RandomNum();
}

int LevelManager::RandomNum() {
    const int n = MapCount();
    const int p = level;
    candidate.clear();
    const int w = static_cast<int>(static_cast<float>(n) / 3.0f);
    // The window starts after the current map and holds w - 1 maps. With 12 maps and level 10, w
    // is 4 and i runs over 11, 12 and 13, which wrap to 11, 0 and 1; 0 and 1 are dropped, so 11 is
    // the one candidate.
    for (int i = p + 1; i < p + w; ++i) {
        const int m = n > 0 ? i % n : 0;
        if (m >= 2) candidate.push_back(m);
    }
    if (candidate.empty()) {
        // Short level lists leave no map of 2 or more in the window; the third map stands in
        // (or the last one when there are fewer than three).
        return n > 2 ? 2 : (n > 0 ? n - 1 : 0);
    }
    return candidate[eng::Random::Range(0, static_cast<int>(candidate.size()))];
}

int LevelManager::CalculateBreakBlockRow() const {
    const GameData* record = Record();
    const int increase = record ? record->rowIncreament : 0;
    const int lvl = record ? record->level : 0;
    int rows = Variables::BREAK_BLOCK_BASE_ROW + increase;
    // Past level 36 the earned rows count twice: an increase of 3 adds 6 rows to the base.
    if (lvl > 36) rows += increase;
    return rows;
}

void LevelManager::BallReachEndStageHandle() {
    GameData* record = Record();
    if (record == nullptr) return;
    record->endStageReach += 1;
    // Reaching the threshold starts the count over and adds one step of rows, which
    // CalculateBreakBlockRow reads at the next load.
    if (record->endStageReach >= Variables::BREAK_BLOCK_INCREASE_THRESH_HOLD) {
        record->endStageReach = 0;
        record->rowIncreament += Variables::BREAK_BLOCK_ROW_STEP;
    }
}

void LevelManager::AddBreakBlock(int num) {
    breakBlockDestroyed += num;
    // Looked up when first needed and then kept; an empty reference leads to a new lookup on the
    // next block.
    if (!canvasGameplay) {
        if (UIManager* ui = UIManager::ins.Get())
            canvasGameplay = ui->GetUICanvas<CanvasGameplay>(UICanvasID::GamePlay);
    }
    const GameData* record = Record();
    const int income = record ? record->incomeMoneyValue : 0;
    // Uses the same formula as UpdateMoney, so the amount shown during play agrees with the amount
    // earned. Change both together.
    if (CanvasGameplay* canvas = canvasGameplay.Get())
        canvas->UpdateFakeMoneyText(breakBlockDestroyed * (income + Variables::BLOCK_MONEY));
    eng::Log::Debug("acacacaca  " + std::to_string(breakBlockDestroyed));
}

void LevelManager::AddBreakBlockNoFakeText(int num) {
    breakBlockDestroyed += num;
}

void LevelManager::UpdateMoney() {
    const GameData* record = Record();
    const int income = record ? record->incomeMoneyValue : 0;
    EarnedMoney = breakBlockDestroyed * (income + Variables::BLOCK_MONEY);
    // A second call without new blocks would set EarnedMoney to 0, so call this once per level
    // result.
    breakBlockDestroyed = 0;
}

void LevelManager::UnloadMap() {
    if (MapInstance* map = curMap.Get()) {
        // The stored items live outside the map; they go with it so a reload does not double them.
        map->UnloadObjects();
        eng::Destroy(map->gameObject());
    }
    // Emptied at once, so LoadMap, which ReloadMap calls straight after, does not start with the
    // old map as the current one.
    curMap.Reset();
    BreakBlockBuilder* builder = breakBlockBuilder.Get();
    if (builder == nullptr) builder = BreakBlockBuilder::ins.Get();
    if (builder != nullptr) builder->RetrieveBlock();
}

void LevelManager::ReloadMap() {
    UnloadMap();
    LoadMap();
}

void LevelManager::Reset() {
    breakBlockDestroyed = 0;
}

LevelManager* LevelManager::CreateInScene() {
    eng::GameObject* parent = eng::CreateGameObject("Map Parent");
    eng::GameObject* holder = eng::CreateGameObject("LevelManager");
    // The holder stays inactive until mapParent is set, so the manager does not become active
    // without its parent.
    holder->SetActive(false);
    auto* manager = holder->AddComponent<LevelManager>();
    manager->mapParent = parent;
    holder->SetActive(true);
    return manager;
}
