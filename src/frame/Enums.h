#pragma once

// Every enumeration of the game's vocabulary lives in this one header. The numbers are stored in
// the progress record and index authored lists (entry N belongs to value N), so they must never
// be renumbered; append new members at the end only.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class UICanvasID : int32_t {
    Home = 0,
    GamePlay = 1,
    Setting = 2,
    EndGame = 3,
    AlphabetShop = 4,
    BallShop = 5,
    UpgradePopup = 6,
    Lose = 7,
    FlashScreen = 8,
    Popup = 9,
    Inet = 10,
};

enum class EffectType : int32_t {
    None = 0,
    BallTrail = 1,
    DeathExplode = 2,
    OrbBlueCollected = 3,
    OrbRedCollected = 4,
    OrbYellowCollected = 5,
    EnemyBallCollected = 6,
    UpgradeGlowUp = 7,
    WallImpact = 8,
    GlassBreak = 9,
    ButtonClick = 10,
    GlassGreen = 11,
    GlassRed = 12,
    Smoke = 13,
    GlassPurple = 14,
    BreakObstacle = 15,
    BreakBumper = 16,
    TallBreakBolckDestroyed = 17,
};

enum class CameraPositionType : int32_t {
    CamFollowPos = 0,
    CamBonusPos = 1,
    CamZoomInPos = 2,
    CamFollowNewPos = 3,
    CamFolloowOldPPos = 4,
    CamStartPos = 5,
    CamEndingPos = 6,
};

// Index into the sound clip list of the audio configuration.
enum class SoundType : int32_t {
    GlassBreak = 0,
    BonusWall = 1,
    CollectOrb = 2,
    Crash = 3,
    EatEnemy = 4,
    Fall = 5,
    GlassShatter = 6,
    Jump = 7,
    Landing = 8,
    ObstacleBump = 9,
    SelectItem = 10,
    SpeedBoost = 11,
    Purchase = 12,
    StoreClick = 13,
    NewItemUnlock = 14,
    StoreItemClick = 15,
    Winning = 16,
};

enum class MusicType : int32_t {
    Casual = 0,
};

// Runner characters: the 26 letters (value = letter position) and 22 costume characters.
enum class ItemId : int32_t {
    A = 0,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Squid456 = 26,
    squid = 27,
    pikachu = 28,
    doremon = 29,
    Zombie = 30,
    harley = 31,
    luffy = 32,
    wolverine = 33,
    blackpanther = 34,
    mabu = 35,
    jinx = 36,
    flash = 37,
    spiderman = 38,
    ironman = 39,
    joker = 40,
    batman = 41,
    captain = 42,
    naruto = 43,
    songoku = 44,
    thanos = 45,
    squidsoilder = 46,
    witch = 47,
};

enum class ItemState : int32_t {
    Lock = 0,
    Unlock = 1,
    Equiped = 2,
};

enum class BallId : int32_t {
    Ball0 = 0,
    Ball1,
    Ball2,
    Ball3,
    Ball4,
    Ball5,
    Ball6,
    Ball7,
    Ball8,
    Ball9,
    Ball10,
};

enum class BallState : int32_t {
    HardLock = 0,  // not yet reached by level progress
    Lock = 1,      // reached, waiting to be claimed
    Unlock = 2,    // owned
    Equiped = 3,   // owned and in use
};

enum class PlayerBallEffectBonus : int32_t {
    Normal = 0,
    Shield = 1,
    Booster = 2,
};

// Sky and fog scheme; indexes the camera's sky material and fog gradient lists.
enum class BackgroundColor : int32_t {
    Bright = 0,
    Dark = 1,
    Gray = 2,
    Purple = 3,
    Orange = 4,
};

// Kinds of objects a map places; indexes the map object template list.
enum class MapObjectType : int32_t {
    Ban_le = 0,
    Bay_xoay = 1,
    Bumper = 2,
    Chuy_gai = 3,
    Dinh = 4,
    End_Of_Road = 5,
    gay_xoay = 6,
    go_1 = 7,
    jump = 8,
    khung_kinh = 9,
    speed = 10,
    tripath_start = 11,
    tripath_end = 12,
    tripath_switch = 13,
    tru_bua_quay_clockwise = 14,
    tru_bua_quay_counter_clockwise = 15,
    tru_can_dynamic = 16,
    tru_can_static = 17,
    Tru_zoay = 18,
    Orb_blue = 19,
    Orb_yellow = 20,
    Orb_Red = 21,
    Vang_do_xanh = 22,
    vang_xanh_do = 23,
    xanh_do_vang = 24,
    ba_xanh = 25,
    red_green = 26,
    green_red = 27,
};

enum class ScoreHandleType : int32_t {
    Plus = 0,
    Minus = 1,
    Multiple = 2,
    Divide = 3,
};

// Member names by number, for every enumeration above: authored data and log lines name members,
// and loaders check list lengths against the member count.
template <class E>
struct EnumNames;

#define SUMBALL_ENUM_NAMES(E, ...)                                                     \
    template <>                                                                        \
    struct EnumNames<E> {                                                              \
        static constexpr std::array<std::string_view, std::size({__VA_ARGS__})> names{ \
            __VA_ARGS__};                                                              \
    };

SUMBALL_ENUM_NAMES(UICanvasID, "Home", "GamePlay", "Setting", "EndGame", "AlphabetShop", "BallShop",
                   "UpgradePopup", "Lose", "FlashScreen", "Popup", "Inet")
SUMBALL_ENUM_NAMES(EffectType, "None", "BallTrail", "DeathExplode", "OrbBlueCollected",
                   "OrbRedCollected", "OrbYellowCollected", "EnemyBallCollected", "UpgradeGlowUp",
                   "WallImpact", "GlassBreak", "ButtonClick", "GlassGreen", "GlassRed", "Smoke",
                   "GlassPurple", "BreakObstacle", "BreakBumper", "TallBreakBolckDestroyed")
SUMBALL_ENUM_NAMES(CameraPositionType, "CamFollowPos", "CamBonusPos", "CamZoomInPos",
                   "CamFollowNewPos", "CamFolloowOldPPos", "CamStartPos", "CamEndingPos")
SUMBALL_ENUM_NAMES(SoundType, "GlassBreak", "BonusWall", "CollectOrb", "Crash", "EatEnemy", "Fall",
                   "GlassShatter", "Jump", "Landing", "ObstacleBump", "SelectItem", "SpeedBoost",
                   "Purchase", "StoreClick", "NewItemUnlock", "StoreItemClick", "Winning")
SUMBALL_ENUM_NAMES(MusicType, "Casual")
SUMBALL_ENUM_NAMES(ItemId, "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
                   "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Squid456", "squid",
                   "pikachu", "doremon", "Zombie", "harley", "luffy", "wolverine", "blackpanther",
                   "mabu", "jinx", "flash", "spiderman", "ironman", "joker", "batman", "captain",
                   "naruto", "songoku", "thanos", "squidsoilder", "witch")
SUMBALL_ENUM_NAMES(ItemState, "Lock", "Unlock", "Equiped")
SUMBALL_ENUM_NAMES(BallId, "Ball0", "Ball1", "Ball2", "Ball3", "Ball4", "Ball5", "Ball6", "Ball7",
                   "Ball8", "Ball9", "Ball10")
SUMBALL_ENUM_NAMES(BallState, "HardLock", "Lock", "Unlock", "Equiped")
SUMBALL_ENUM_NAMES(PlayerBallEffectBonus, "Normal", "Shield", "Booster")
SUMBALL_ENUM_NAMES(BackgroundColor, "Bright", "Dark", "Gray", "Purple", "Orange")
SUMBALL_ENUM_NAMES(MapObjectType, "Ban_le", "Bay_xoay", "Bumper", "Chuy_gai", "Dinh", "End_Of_Road",
                   "gay_xoay", "go_1", "jump", "khung_kinh", "speed", "tripath_start",
                   "tripath_end", "tripath_switch", "tru_bua_quay_clockwise",
                   "tru_bua_quay_counter_clockwise", "tru_can_dynamic", "tru_can_static",
                   "Tru_zoay", "Orb_blue", "Orb_yellow", "Orb_Red", "Vang_do_xanh", "vang_xanh_do",
                   "xanh_do_vang", "ba_xanh", "red_green", "green_red")
SUMBALL_ENUM_NAMES(ScoreHandleType, "Plus", "Minus", "Multiple", "Divide")

#undef SUMBALL_ENUM_NAMES

// Number of members (the length every list indexed by E must have).
template <class E>
constexpr int EnumCount() {
    return static_cast<int>(EnumNames<E>::names.size());
}

template <class E>
constexpr int ToInt(E value) {
    return static_cast<int>(value);
}

// The member name, or "" for a number outside the enumeration.
template <class E>
constexpr std::string_view EnumName(E value) {
    const int i = static_cast<int>(value);
    return i >= 0 && i < EnumCount<E>() ? EnumNames<E>::names[i] : std::string_view();
}

// The member with that stored number, or nothing for a number outside the enumeration.
template <class E>
constexpr std::optional<E> EnumFromInt(int64_t number) {
    if (number < 0 || number >= EnumCount<E>()) return std::nullopt;
    return static_cast<E>(number);
}

template <class E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (int i = 0; i < EnumCount<E>(); ++i)
        if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

static_assert(EnumCount<UICanvasID>() == 11);
static_assert(EnumCount<EffectType>() == 18);
static_assert(EnumCount<CameraPositionType>() == 7);
static_assert(EnumCount<SoundType>() == 17 && ToInt(SoundType::Winning) == 16);
static_assert(EnumCount<ItemId>() == 48 && ToInt(ItemId::Z) == 25 && ToInt(ItemId::witch) == 47);
static_assert(EnumCount<BallId>() == 11 && ToInt(BallId::Ball10) == 10);
static_assert(EnumCount<BackgroundColor>() == 5);
static_assert(EnumCount<MapObjectType>() == 28 && ToInt(MapObjectType::green_red) == 27);
static_assert(EnumCount<ScoreHandleType>() == 4);
