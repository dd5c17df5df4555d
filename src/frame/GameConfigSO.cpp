/*
 * Turns the parsed game configuration into one GameConfigSO. Read first checks the root's keys,
 * then fills the fields in turn through small helpers for curves, templates, sprite names and
 * lists indexed by an enumeration. A value the helpers reject does not end the pass: a default or
 * the value itself goes into the field and the problem goes to the shared reader. Callers must
 * therefore judge success by the reader, not by the returned pointer.
 */
#include "frame/GameConfigSO.h"

namespace {

using Json = nlohmann::ordered_json;

// Entries are objects that carry their E member under "id"; a template that cannot be read is
// handed back to EnumList as nothing.
template <class E>
std::vector<TemplateDesc> Templates(ConfigReader& reader, const Json& root, const char* key) {
    return reader.EnumList<E, TemplateDesc>(
        root, "$", key, "id", [&reader](const Json& entry, const std::string& path, E) {
            return TemplateDesc::Read(reader, entry, path);
        });
}

template <class E>
std::vector<std::string> Sprites(ConfigReader& reader, const Json& root, const char* key) {
    // nullptr stands where Templates passes "id": these entries are bare strings, with no member
    // to hold one.
    return reader.EnumList<E, std::string>(
        root, "$", key, nullptr,
        [&reader](const Json& entry, const std::string& path, E) -> std::optional<std::string> {
            // The type test must come first, since get<std::string>() throws on a JSON value that
            // is not a string.
            if (!entry.is_string() || entry.get<std::string>().empty()) {
                reader.Fail(path, "expected a sprite name, got " + ConfigReader::Describe(entry));
                return std::nullopt;
            }
            return entry.get<std::string>();
        });
}

std::string Sprite(ConfigReader& reader, const Json& root, const char* key) {
    auto name = reader.String(root, "$", key);
    // Only a present but empty name is failed here; an absent result adds no second message and
    // also ends as "".
    if (name && name->empty()) reader.Fail(ConfigReader::At("$", key), "expected a sprite name");
    return name.value_or("");
}

TemplateDesc Template(ConfigReader& reader, const Json& root, const char* key) {
    const Json* entry = reader.Member(root, "$", key);
    if (!entry) return {};
    // A missing member and an unreadable one both end as a default TemplateDesc, so Read can
    // assign the result unconditionally.
    return TemplateDesc::Read(reader, *entry, ConfigReader::At("$", key), false)
        .value_or(TemplateDesc{});
}

// A curve that must be authored: missing or without keys is an error, since a tween left with
// no curve would fall back to an easing of a different shape.
eng::AnimationCurve KeyedCurve(ConfigReader& reader, const Json& root, const char* key) {
    std::optional<eng::AnimationCurve> curve = reader.Curve(root, "$", key);
    if (!curve) return {};
    // An empty curve is reported yet still returned, so Read goes on to the remaining fields.
    if (curve->Length() == 0) reader.Fail(ConfigReader::At("$", key), "expected at least one key");
    return *curve;
}

}  // namespace

std::shared_ptr<GameConfigSO> GameConfigSO::Read(ConfigReader& reader, const Json& root) {
    // Keep this list in step with the reads below when adding a field; "format" is accepted
    // although nothing below reads it.
    reader.CheckKnownKeys(root, "$",
                          {"format",
                           "glassAlphaCurve",
                           "playerBallBounceCurve",
                           "enemyBallBounceCurve",
                           "breakBlockPrefabs",
                           "tallBreakBlockPrefabs",
                           "buttonLockBackground",
                           "buttonUnlockBackground",
                           "buttonBallHarLockBG",
                           "buttonBallLockBG",
                           "buttonBallUnlockBG",
                           "buttonBallEquipedBG",
                           "alphabetList",
                           "alphabetUIList",
                           "playerBallList",
                           "playerBallUIList",
                           "alphabetLockIconList",
                           "alphabetUnlockIconList",
                           "ballLockIconList",
                           "ballUnlockIconList",
                           "trailList"});
    auto so = std::make_shared<GameConfigSO>();
    // Unlike the bounce curves, this one gets no key count check here, and an absent result leaves
    // the field's default curve.
    if (auto curve = reader.Curve(root, "$", "glassAlphaCurve")) so->glassAlphaCurve = *curve;
    so->playerBallBounceCurve = KeyedCurve(reader, root, "playerBallBounceCurve");
    so->enemyBallBounceCurve = KeyedCurve(reader, root, "enemyBallBounceCurve");
    so->breakBlockPrefabs = Template(reader, root, "breakBlockPrefabs");
    so->tallBreakBlockPrefabs = Template(reader, root, "tallBreakBlockPrefabs");
    so->buttonLockBackground = Sprite(reader, root, "buttonLockBackground");
    so->buttonUnlockBackground = Sprite(reader, root, "buttonUnlockBackground");
    so->buttonBallHarLockBG = Sprite(reader, root, "buttonBallHarLockBG");
    so->buttonBallLockBG = Sprite(reader, root, "buttonBallLockBG");
    so->buttonBallUnlockBG = Sprite(reader, root, "buttonBallUnlockBG");
    so->buttonBallEquipedBG = Sprite(reader, root, "buttonBallEquipedBG");
    // The type argument must match the index used later: ItemId for characters, BallId for balls
    // and trails.
    so->alphabetList = Templates<ItemId>(reader, root, "alphabetList");
    so->alphabetUIList = Templates<ItemId>(reader, root, "alphabetUIList");
    so->playerBallList = Templates<BallId>(reader, root, "playerBallList");
    so->playerBallUIList = Templates<BallId>(reader, root, "playerBallUIList");
    so->alphabetLockIconList = Sprites<ItemId>(reader, root, "alphabetLockIconList");
    so->alphabetUnlockIconList = Sprites<ItemId>(reader, root, "alphabetUnlockIconList");
    so->ballLockIconList = Sprites<BallId>(reader, root, "ballLockIconList");
    so->ballUnlockIconList = Sprites<BallId>(reader, root, "ballUnlockIconList");
    so->trailList = Templates<BallId>(reader, root, "trailList");
    return so;
}
