#include "frame/DataManager.h"

#include "platform/api/IPreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"

DataManager::DataManager() = default;
DataManager::~DataManager() = default;

void DataManager::Awake() {
    SingleTons<DataManager>::Awake();
    EnsureConvert();
    LoadData();
}

void DataManager::EnsureConvert() {
    if (dataConvert) return;
    // Without a registered store the preferences fall back to memory (headless runs).
    eng::PlayerPrefs::Store();
    dataConvert = std::make_unique<DataConvert>(
        eng::Engine::Current().Services().GetShared<eng::IPreferenceStore>());
}

void DataManager::LoadData() {
    EnsureConvert();
    DataConvert::ReadResult read = dataConvert->Read();
    if (read.record && read.record->dataKey == dataKey) {
        gameData = std::move(*read.record);
        if (!read.repairs.empty()) {
            // The repaired record replaces the text at the next save: keep the original too.
            dataConvert->KeepAside(read.text);
            for (const DataConvert::Repair& repair : read.repairs)
                eng::Log::Warning("Stored progress: \"" + repair.member + "\" could not be read (" +
                                  repair.problem +
                                  "); it starts again from its new-record value, the rest is "
                                  "kept, and the old text is under \"" +
                                  dataConvert->AsideKey() + "\"");
        }
        UpdateItemDict(gameData);
        return;
    }
    if (!read.text.empty()) {
        // The text is about to be replaced by the next save: keep it where it can be recovered.
        dataConvert->KeepAside(read.text);
        const std::string why =
            read.record ? "its stamp is " + std::to_string(read.record->dataKey) : read.problem;
        eng::Log::Warning("Stored progress was not used (" + why +
                          "); starting a new record, the old text is kept under \"" +
                          dataConvert->AsideKey() + "\"");
    }
    NewGame();
}

void DataManager::NewGame() {
    gameData = GameData();
}

void DataManager::SaveData() {
    EnsureConvert();
    const bool saved = dataConvert->Save(gameData);
    // The store names each cause once; this line marks only the moment progress stopped reaching
    // storage, not every save after it.
    if (!saved && !saveFailing) eng::Log::Warning("Progress could not be written to storage");
    saveFailing = !saved;
}

void DataManager::SaveCurData() {
    SaveData();
}

void DataManager::DeleteData() {
    EnsureConvert();
    dataConvert->DeleteData();
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

void DataManager::OnApplicationQuit() {
    SaveData();
}

void DataManager::UpdateItemDict(GameData& record) const {
    if (record.itemDictVer == itemDictVer) return;
    for (int i = 0; i < EnumCount<ItemId>(); ++i) {
        const auto item = static_cast<ItemId>(i);
        if (!record.itemState.ContainsKey(item)) record.itemState.Set(item, ItemState::Lock);
    }
    if (record.itemState.ContainsKey(ItemId::Squid456))
        record.itemState.Set(ItemId::Squid456, ItemState::Unlock);
    for (int i = ToInt(BallId::Ball2); i <= ToInt(BallId::Ball10); ++i)
        record.ballUnlockLevelGap.Set(static_cast<BallId>(i), 2);
    record.itemDictVer = itemDictVer;
}
