/*
 * Checks how the player record is turned into JSON text and back, and how the manager loads,
 * repairs, migrates and saves it through a preference store held in memory. The conversion tests
 * call DataConvert directly, while the start-up tests put a text under "Data", add a DataManager
 * to an engine and read its gameData. The manager loads as it is added, so the store has to be
 * registered and filled first. A text that could not be used as it stood is looked for under
 * "Data.replaced".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/DataConvert.h"
#include "frame/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/null/MemoryPreferenceStore.h"

namespace {

using Json = nlohmann::ordered_json;

// The stored text of a new record, written out in full so any change of order, name or number
// format shows up.
const std::string kNewRecordText =
    R"({"dataKey":10320232,"playerScore":1,"incomeMoneyValue":0,"shieldLevel":0,"boostLevel":1,)"
    R"("money":0,"isSoundOn":true,"isMusicOn":true,"isVibrateOn":true,"itemState":{"KeyList":[0)"
    R"(,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,)"
    R"(33,34,35,36,37,38,39,40,41,42,43,44,45,46,47],"ValueList":[2,0,0,0,0,0,0,0,0,0,0,0,0,0,0)"
    R"(,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]},"ballState":{"KeyLi)"
    R"(st":[0,1,2,3,4,5,6,7,8,9,10],"ValueList":[3,0,0,0,0,0,0,0,0,0,0]},"curAplhabet":0,"curBa)"
    R"(ll":0,"unlockTarget":1,"ballUnlockLevelGap":{"KeyList":[0,1,2,3,4,5,6,7,8,9,10],"ValueLi)"
    R"(st":[2,3,2,2,2,2,2,2,2,2,2]},"level":0,"baseUnlockLevel":0,"isBallUnlockable":true,"endS)"
    R"(tageReach":0,"rowIncreament":0,"curLevelPrefabs":0,"curBackgroundColor":0,"lastChangeBac)"
    R"(kgroundLevel":0,"bestDist":0.0,"levelCheckpointStart":[],"levelCheckPointEnd":[],"itemDi)"
    R"(ctVer":1,"curRandomItem":0,"curRandomItemLevel":0,"notifyBall":[],"isReviewed":false})";

// The constructor registers the store before a test can add the manager, which needs it at once
// for loading. The engine is declared first and so is destroyed last, after the log capture and
// this reference to the store.
struct DataFixture : ::testing::Test {
    eng::Engine engine;
    std::shared_ptr<eng::MemoryPreferenceStore> store =
        std::make_shared<eng::MemoryPreferenceStore>();
    eng::ScopedLogCapture log;

    DataFixture() { engine.Services().Set<eng::IPreferenceStore>(store); }

    // The record can be read as soon as this returns, with no frame run, because loading happens
    // inside AddComponent. Anything a test wants loaded must be in the store before this call.
    DataManager* StartManager() {
        return engine.CreateGameObject("DataManager")->AddComponent<DataManager>();
    }
    // Gives "" both for a missing key and for a stored empty text. A test that must tell these
    // apart asks HasKey instead.
    std::string Stored(const std::string& key = "Data") const { return store->GetString(key, ""); }
};

// One start of the game on a stored record text, in an engine of its own, with what it logs.
struct StartFrom {
    // The tests unpack this struct with structured bindings, which go by position: engine, prefs,
    // capture, data. Adding or moving a member means changing those bindings too.
    eng::Engine engine;
    std::shared_ptr<eng::MemoryPreferenceStore> prefs =
        std::make_shared<eng::MemoryPreferenceStore>();
    eng::ScopedLogCapture capture;
    DataManager* data = nullptr;

    // The order matters: the text goes into the store and the store into the services before the
    // manager is added, as that last step already loads. The capture exists by then, so it holds
    // the warnings of that load.
    explicit StartFrom(const std::string& text) {
        prefs->SetString("Data", text);
        engine.Services().Set<eng::IPreferenceStore>(prefs);
        data = engine.CreateGameObject("DataManager")->AddComponent<DataManager>();
    }
};

std::string WithMember(const std::string& text, const std::string& member,
                       const std::string& value) {
    // Replaces the value of a scalar member in a compact record text.
    const std::string tag = "\"" + member + "\":";
    // The opening quote in the tag keeps a name from matching the tail of a longer one. The first
    // match wins, so a name that also stood earlier inside a nested object would be changed there
    // instead.
    size_t start = text.find(tag);
    EXPECT_NE(start, std::string::npos) << member;
    start += tag.size();
    // The value ends at the next comma or closing brace: with "money":0, and the value 777 the
    // result is "money":777, and the rest is untouched. A list of several numbers would be cut at
    // its first comma, hence scalars only.
    const size_t end = text.find_first_of(",}", start);
    return text.substr(0, start) + value + text.substr(end);
}

}  // namespace

TEST(GameDataText, NewRecordIsExactCompactJson) {
    // A default-built record must match the literal byte for byte. A member that is added, renamed
    // or moved needs the literal changed as well.
    GameData record;
    EXPECT_EQ(DataConvert::ToText(record), kNewRecordText);
}

TEST(GameDataText, RoundTripKeepsValuesAndMapOrder) {
    GameData record;
    record.money = 123456;
    record.level = 41;
    record.isMusicOn = false;
    record.curAplhabet = ItemId::witch;
    record.curBackgroundColor = BackgroundColor::Orange;
    record.bestDist = 87.25f;
    record.levelCheckpointStart = {0, 1, 2, 40};
    record.notifyBall = {3, 7};
    // The new-record entries are removed so that the order below is purely the order of the Set
    // calls: Z, A, Squid456. Sorting by number on the way through the text would move Z from the
    // front.
    record.itemState.Clear();
    record.itemState.Set(ItemId::Z, ItemState::Unlock);
    record.itemState.Set(ItemId::A, ItemState::Equiped);
    record.itemState.Set(ItemId::Squid456, ItemState::Lock);

    const std::string text = DataConvert::ToText(record);
    std::string problem;
    std::optional<GameData> back = DataConvert::FromText(text, &problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(*back, record);
    EXPECT_EQ(back->itemState.Entries().front().first, ItemId::Z);
    // Writing the record again and comparing the texts also catches a change of entry order or
    // number format.
    EXPECT_EQ(DataConvert::ToText(*back), text);
}

// Whole numbers get ".0" added, so 3 is written as 3.0. 1e20 is written 1e+20, where the exponent
// stands in place of a decimal point. 0.1f has to come out as 0.1, not with the extra digits it
// would show when widened to double.
TEST(GameDataText, BestDistAlwaysHasADecimalPoint) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.0f, "0.0"}, {3.0f, "3.0"},   {12.5f, "12.5"},
                 {0.1f, "0.1"}, {-2.0f, "-2.0"}, {1e20f, "1e+20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameData record;
        record.bestDist = c.value;
        const std::string text = DataConvert::ToText(record);
        // The comma after the number makes the match exact; without it, 3.0 would also be found in
        // 3.01.
        EXPECT_NE(text.find(std::string("\"bestDist\":") + c.text + ","), std::string::npos)
            << text;
        // Reading the text must give back exactly the same float, so there is no tolerance.
        EXPECT_EQ(DataConvert::FromText(text)->bestDist, c.value);
    }
}

TEST(GameDataText, MissingMembersTakeNewRecordValues) {
    // Only the stamp and the money are given; every other member must come out as in a
    // default-built record. The repair test further down relies on this rule.
    std::optional<GameData> record = DataConvert::FromText(R"({"dataKey":10320232,"money":55})");
    ASSERT_TRUE(record);
    GameData expected;
    expected.money = 55;
    EXPECT_EQ(*record, expected);
}

TEST(GameDataText, UnequalMapListsKeepTheShorterLength) {
    // The capture must be in place before the parsing, which is where the error is logged.
    eng::ScopedLogCapture log;
    std::optional<GameData> record =
        DataConvert::FromText(R"({"ballState":{"KeyList":[0,1,2],"ValueList":[3,2]}})");
    ASSERT_TRUE(record);
    // Keys and values pair up by position: 0 with 3 and 1 with 2. Key 2 has no value and is
    // dropped, which leaves two entries and does not fail the whole text.
    EXPECT_EQ(record->ballState.Count(), 2u);
    EXPECT_EQ(record->ballState.Get(BallId::Ball1), BallState::Unlock);
    EXPECT_EQ(log.sink().CountLevel(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Dictionary data serialize error"));
}

TEST_F(DataFixture, FirstStartGivesANewRecord) {
    DataManager* data = StartManager();
    EXPECT_EQ(DataManager::ins.Get(), data);
    EXPECT_EQ(data->gameData, GameData());
    // The literal numbers are checked besides the comparison with GameData(), which would follow
    // along if a default were changed by mistake.
    EXPECT_EQ(data->gameData.money, 0);
    EXPECT_EQ(data->gameData.playerScore, 1);
    EXPECT_EQ(data->gameData.boostLevel, 1);
    EXPECT_EQ(log.sink().CountLevel(eng::LogLevel::Warning), 0);
}

TEST_F(DataFixture, MatchingStampIsUsedAsStored) {
    // The money differs from the new-record value of 0, so 777 can only have come from the stored
    // text.
    store->SetString("Data", WithMember(kNewRecordText, "money", "777"));
    EXPECT_EQ(StartManager()->gameData.money, 777);
}

// What the player owns and wears is kept as stored, unknown numbers included: the shops show
// what is sound, and one bad entry does not cost the whole record.
TEST(DataConvertOwnership, UnknownNumbersInTheShopFieldsAreKept) {
    // The new record lists balls 0 to 10 and items 0 to 47, so 11 and 99 are both past the end of
    // their lists.
    auto record = DataConvert::FromText(
        WithMember(WithMember(WithMember(kNewRecordText, "curBall", "11"), "curAplhabet", "99"),
                   "money", "77"));
    ASSERT_TRUE(record);
    EXPECT_EQ(ToInt(record->curBall), 11);
    EXPECT_EQ(ToInt(record->curAplhabet), 99);
    EXPECT_EQ(record->money, 77);
    // Here an unknown state, 7, sits on a known ball, and a known state, 2, on an unknown ball,
    // 40. Both entries must stay.
    auto states = DataConvert::FromText(R"({"ballState":{"KeyList":[0,40],"ValueList":[7,2]}})");
    ASSERT_TRUE(states);
    EXPECT_EQ(ToInt(states->ballState.Get(BallId::Ball0)), 7);
    EXPECT_EQ(ToInt(states->ballState.Get(static_cast<BallId>(40))), 2);
}

TEST_F(DataFixture, ReplacedTextIsKeptAsideWithAWarning) {
    // The stamp is one higher than the expected 10320232 while the rest can be read. A wrong stamp
    // alone is enough to set the whole record aside.
    const std::string wrongStamp =
        WithMember(WithMember(kNewRecordText, "money", "500"), "dataKey", "10320233");
    // The brackets balance, so this is well-formed JSON; it is the 200 levels of nesting that make
    // the load give it up.
    const std::string deep = R"({"money":)" + std::string(200, '[') + std::string(200, ']') + "}";
    const std::string cases[] = {
        wrongStamp,
        "not json at all",
        "[1,2,3]",
        deep,
        WithMember(kNewRecordText, "dataKey", "\"10320232\""),
        WithMember(kNewRecordText, "dataKey", "1.5"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        StartFrom start(text);
        // Binds by the order of the members in StartFrom; the engine, here called fresh, is not
        // used further.
        auto& [fresh, prefs, capture, data] = start;
        EXPECT_EQ(data->gameData, GameData());
        EXPECT_EQ(prefs->GetString("Data.replaced", ""), text);
        EXPECT_EQ(capture.sink().CountLevel(eng::LogLevel::Warning), 1);
        // The old text stays until the next save; the aside copy goes to disk with that save.
        EXPECT_EQ(prefs->GetString("Data", ""), text);
        // The save replaces the main text with the new record, and the copy set aside must come
        // through it unchanged.
        data->SaveData();
        EXPECT_EQ(prefs->GetString("Data", ""), kNewRecordText);
        EXPECT_EQ(prefs->GetString("Data.replaced", ""), text);
    }
}

// A record with one member that cannot be read keeps the rest of the progress: that member
// starts again from its new-record value, one warning names it, and the text as it was is kept
// aside until the player is past it.
TEST_F(DataFixture, OneBadMemberIsRepairedAndTheRestKept) {
    // Each member damaged below is given a value other than its new-record one. Otherwise a member
    // that was reset would look the same as one that was kept.
    GameData progress;
    progress.money = 500;
    progress.level = 7;
    progress.boostLevel = 4;
    progress.bestDist = 31.5f;
    progress.notifyBall = {3};
    progress.itemState.Set(ItemId::B, ItemState::Unlock);
    progress.playerScore = 12;
    progress.isSoundOn = false;
    progress.curBackgroundColor = BackgroundColor::Orange;
    progress.curRandomItem = ItemId::C;
    progress.unlockTarget = BallId::Ball2;
    progress.ballUnlockLevelGap.Set(BallId::Ball4, 5);
    progress.levelCheckpointStart = {0, 1};
    const Json sound = Json::parse(DataConvert::ToText(progress));
    // The bad values cover a wrong type, a fraction for a whole number, and numbers too large:
    // 4294967296 is 2^32 and does not fit 32 bits, and 1e300 is beyond a float. Unknown numbers in
    // these enum members are refused, unlike in the shop fields: 12 is past the last ball, 10. A
    // map fails as a whole if a list is missing or one value is of the wrong type.
    const struct {
        const char* member;
        const char* bad;
    } cases[] = {
        {"money", R"("lots")"},
        {"money", "1.5"},
        {"money", "4294967296"},
        {"playerScore", "null"},
        {"isSoundOn", "1"},
        {"bestDist", R"("far")"},
        {"bestDist", "1e300"},
        {"curBackgroundColor", "9"},
        {"curRandomItem", "-1"},
        {"unlockTarget", "12"},
        {"itemState", R"({"KeyList":[0,1]})"},
        {"itemState", "[2,0,0]"},
        {"ballUnlockLevelGap", R"({"KeyList":[0,1],"ValueList":[2,"x"]})"},
        {"notifyBall", R"([1,"x"])"},
        {"levelCheckpointStart", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.bad);
        Json damaged = sound;
        damaged[c.member] = Json::parse(c.bad);
        const std::string text = damaged.dump();
        // The expected record comes from the same text with the member taken out, since a missing
        // member takes its new-record value. A damaged member must therefore load just like an
        // absent one.
        Json without = sound;
        without.erase(c.member);
        const GameData expected = *DataConvert::FromText(without.dump());
        // Guards the test itself: if this member already had its new-record value, the checks
        // below would pass without any repair being seen.
        ASSERT_NE(expected, progress) << "the member must differ from its new-record value";

        StartFrom start(text);
        auto& [fresh, prefs, capture, data] = start;
        EXPECT_EQ(data->gameData, expected);
        // Turning one side into std::string makes this compare the characters; two plain char
        // pointers would compare addresses. The money is 0 only in the cases that damage it.
        EXPECT_EQ(data->gameData.money, c.member == std::string("money") ? 0 : 500);
        EXPECT_EQ(data->gameData.level, 7);
        // This stops the test on failure, because the next line takes the last captured line and
        // needs one to be there.
        ASSERT_EQ(capture.sink().CountLevel(eng::LogLevel::Warning), 1);
        const std::string warning = capture.sink().Lines().back().text;
        EXPECT_NE(warning.find(std::string("\"") + c.member + "\" could not be read"),
                  std::string::npos)
            << warning;
        EXPECT_EQ(prefs->GetString("Data.replaced", ""), text);
        data->SaveData();
        EXPECT_EQ(prefs->GetString("Data", ""), DataConvert::ToText(data->gameData));
        EXPECT_EQ(prefs->GetString("Data.replaced", ""), text);
    }
}

TEST_F(DataFixture, EmptyTextStartsANewRecordWithNothingAside) {
    // An empty text counts as no record at all, not as a damaged one, so there is nothing worth
    // keeping aside.
    store->SetString("Data", "");
    StartManager();
    EXPECT_FALSE(store->HasKey("Data.replaced"));
}

TEST_F(DataFixture, OldItemTableIsMigrated) {
    GameData old;
    // Version 0 is what makes the load migrate the record; a new record carries 1.
    old.itemDictVer = 0;
    old.itemState.Clear();
    // The 27 old items go in backwards, 26 first and 0 last, so the checks can tell whether
    // migration keeps the stored order or sorts it.
    for (int i = 0; i < 27; ++i) old.itemState.Set(static_cast<ItemId>(26 - i), ItemState::Lock);
    // Squid456 is already in the table at the front, as number 26, so this changes its state and
    // keeps its place.
    old.itemState.Set(ItemId::Squid456, ItemState::Equiped);
    old.ballUnlockLevelGap.Clear();
    old.ballUnlockLevelGap.Set(BallId::Ball0, 9);
    old.ballUnlockLevelGap.Set(BallId::Ball1, 8);
    old.ballUnlockLevelGap.Set(BallId::Ball5, 7);
    const std::string oldText = DataConvert::ToText(old);
    store->SetString("Data", oldText);

    const GameData& record = StartManager()->gameData;
    ASSERT_EQ(record.itemState.Count(), 48u);
    // The missing items 27 to 47 are added locked, in number order, behind the 27 old ones, which
    // makes 48.
    for (int i = 27; i < 48; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record.itemState.Entries()[i].first, static_cast<ItemId>(i));
        EXPECT_EQ(record.itemState.Entries()[i].second, ItemState::Lock);
    }
    EXPECT_EQ(record.itemState.Entries()[0].first, ItemId::Squid456);
    // The item that was worn is still owned after migration but no longer worn.
    EXPECT_EQ(record.itemState.Get(ItemId::Squid456), ItemState::Unlock);
    EXPECT_EQ(record.ballUnlockLevelGap.Get(BallId::Ball0), 9);
    EXPECT_EQ(record.ballUnlockLevelGap.Get(BallId::Ball1), 8);
    // Balls 0 and 1 keep their stored gaps. From ball 2 on every gap becomes 2, whether it was
    // missing or, like the 7 of Ball5, already stored.
    for (int i = 2; i <= 10; ++i)
        EXPECT_EQ(record.ballUnlockLevelGap.Get(static_cast<BallId>(i)), 2);
    EXPECT_EQ(record.itemDictVer, 1);
    EXPECT_EQ(Stored(), oldText);  // not saved until the next save moment
}

TEST_F(DataFixture, CurrentItemTableIsNotTouched) {
    // This record has the current version from its defaults. Its single-entry item table must stay
    // as it is and not be filled up to 48.
    GameData stored;
    stored.itemState.Clear();
    stored.itemState.Set(ItemId::B, ItemState::Equiped);
    store->SetString("Data", DataConvert::ToText(stored));
    EXPECT_EQ(StartManager()->gameData, stored);
}

TEST_F(DataFixture, SaveMoments) {
    DataManager* data = StartManager();
    data->gameData.money = 10;
    // A plain frame must not write anything, so the store is still empty after the change.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Stored(), "");

    engine.SendApplicationPause(true);
    EXPECT_EQ(DataConvert::FromText(Stored())->money, 10);
    // Counted after the pause, so the checks below can tell a save that wrote the same text from
    // no save at all.
    const int saves = store->SaveCount();

    data->gameData.money = 20;
    // Coming back from a pause does not save: memory holds 20 while the store still holds 10.
    engine.SendApplicationPause(false);
    EXPECT_EQ(DataConvert::FromText(Stored())->money, 10);
    EXPECT_EQ(store->SaveCount(), saves);

    engine.SendApplicationQuit();
    EXPECT_EQ(DataConvert::FromText(Stored())->money, 20);
    EXPECT_EQ(store->SaveCount(), saves + 1);
}

TEST_F(DataFixture, DeleteDataStartsOverAtTheNextLoad) {
    DataManager* data = StartManager();
    data->gameData.money = 99;
    data->SaveData();
    data->DeleteData();
    EXPECT_EQ(Stored(), "");
    // With no text left, loading takes the same path as a first start: a new record and nothing
    // put aside.
    data->LoadData();
    EXPECT_EQ(data->gameData.money, 0);
    EXPECT_FALSE(store->HasKey("Data.replaced"));
}
