#pragma once

#include <memory>

#include "frame/DataConvert.h"
#include "frame/GameData.h"
#include "frame/SingleTons.h"

namespace eng {
class IPreferenceStore;
}

// Owns the live progress record. Every other part of the game changes `gameData` in place; the
// record reaches storage when the app goes to the background, when it quits and at each level
// reload.
class DataManager : public SingleTons<DataManager> {
public:
    DataManager();
    ~DataManager() override;

    GameData gameData;
    const int32_t dataKey = GameData::kDataKey;
    const int32_t itemDictVer = GameData::kItemDictVer;

    GameData& GetGameData() { return gameData; }

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Reads the stored record, or starts a new one when there is none, it cannot be read or it
    // carries another stamp. A text that gets replaced is kept aside first.
    void LoadData();
    void NewGame();
    void SaveData();
    // For tools: usable before set-up has run.
    void SaveCurData();
    void DeleteData();

    // Brings a record of an older item-table version up to date (not saved by itself).
    void UpdateItemDict(GameData& record) const;

    DataConvert* GetDataConvert() const { return dataConvert.get(); }

private:
    void EnsureConvert();

    std::unique_ptr<DataConvert> dataConvert;
    bool saveFailing = false;  // the last save did not reach storage
};
