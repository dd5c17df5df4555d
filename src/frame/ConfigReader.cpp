/*
 * Reads single values out of a parsed JSON file, checks them, and records each misfit in errors
 * instead of stopping. ParseRoot comes first and yields the tree; the typed readers then take an
 * object, its path and a key, find the value through Member and return nullopt when it does not
 * fit. The path serves only the messages, so a caller must extend it as it descends.
 */
#include "frame/ConfigReader.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/JsonSafety.h"

void ConfigReader::Fail(const std::string& path, const std::string& expected) {
    errors.push_back({file, path, expected});
}

std::string ConfigReader::Describe(const Json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return "the number " + value.dump();
    if (value.is_string()) {
        std::string s = value.get<std::string>();
        // Counted in bytes: a text of 41 or more is cut to 40 and gets three dots.
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return "the text \"" + s + "\"";
    }
    if (value.is_array()) return "an array of " + std::to_string(value.size());
    return "an object";
}

// The first failed check ends the parse, so a file of another format gives one message instead of
// many about its keys.
std::optional<ConfigReader::Json> ConfigReader::ParseRoot(const std::string& text, int format) {
    std::string why;
    std::optional<Json> root = eng::ParseJsonCapped(text, kMaxDepth, &why);
    if (!root) {
        Fail("$", "expected valid JSON: " + why);
        return std::nullopt;
    }
    if (!root->is_object()) {
        Fail("$", "expected an object, got " + Describe(*root));
        return std::nullopt;
    }
    auto f = root->find("format");
    // The JSON library keeps 1.0 as a float, so only a number written without a fraction passes.
    if (f == root->end() || !f->is_number_integer() || f->get<int64_t>() != format) {
        Fail("$.format", "expected " + std::to_string(format) + " (the version this game reads)");
        return std::nullopt;
    }
    return root;
}

void ConfigReader::CheckKnownKeys(const Json& object, const std::string& path,
                                  std::initializer_list<const char*> known) {
    if (!object.is_object()) return;
    // Each known key measured once, so that most keys it is not are told apart by their length.
    constexpr size_t kMeasured = 32;
    std::string_view names[kMeasured];
    const size_t count = std::min(known.size(), kMeasured);
    std::transform(known.begin(), known.begin() + count, names,
                   [](const char* k) { return std::string_view(k); });
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string_view key = it.key();
        // A "comment" member is accepted in every object, so authors can annotate a file. Keys
        // beyond the first 32 are compared from the original list, so a longer list still works.
        const bool ok = key == "comment" || std::find(names, names + count, key) != names + count ||
                        std::any_of(known.begin() + count, known.end(),
                                    [&](const char* k) { return key == k; });
        if (!ok) Fail(At(path, it.key().c_str()), "unknown key (check its spelling)");
    }
}

// The result points into the given object, so the tree must outlive it. Null means the problem is
// already recorded, and callers return nullopt without a second message. A non-object is reported
// at the path itself, a missing key at the path plus the key.
const ConfigReader::Json* ConfigReader::Member(const Json& object, const std::string& path,
                                               const char* key) {
    if (!object.is_object()) {
        Fail(path, "expected an object, got " + Describe(object));
        return nullptr;
    }
    auto it = object.find(key);
    if (it == object.end()) {
        Fail(At(path, key), "expected a value, the key is missing");
        return nullptr;
    }
    return &*it;
}

namespace {
bool Has(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key);
}
}  // namespace

std::optional<float> ConfigReader::Float(const Json& object, const std::string& path,
                                         const char* key, std::optional<float> fallback) {
    // The default stands in for an absent key only; a key that is there with null or a wrong type
    // is still an error. With a default, a node that is not an object also counts as lacking the
    // key, without a message. The other readers with a fallback follow the same rule.
    if (fallback && !Has(object, key)) return fallback;
    const Json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        Fail(At(path, key), "expected a number, got " + Describe(*v));
        return std::nullopt;
    }
    return v->get<float>();
}

std::optional<int> ConfigReader::Int(const Json& object, const std::string& path, const char* key,
                                     std::optional<int> fallback) {
    if (fallback && !Has(object, key)) return fallback;
    const Json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    // A 3.0 is refused, being a float to the library. The range is tested before the cast, which
    // would turn 3000000000 into a different number.
    if (!v->is_number_integer() || v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX) {
        Fail(At(path, key), "expected a whole number, got " + Describe(*v));
        return std::nullopt;
    }
    return static_cast<int>(v->get<int64_t>());
}

std::optional<bool> ConfigReader::Bool(const Json& object, const std::string& path, const char* key,
                                       std::optional<bool> fallback) {
    if (fallback && !Has(object, key)) return fallback;
    const Json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
        Fail(At(path, key), "expected true or false, got " + Describe(*v));
        return std::nullopt;
    }
    return v->get<bool>();
}

std::optional<std::string> ConfigReader::String(const Json& object, const std::string& path,
                                                const char* key,
                                                std::optional<std::string> fallback) {
    if (fallback && !Has(object, key)) return fallback;
    const Json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        Fail(At(path, key), "expected a text, got " + Describe(*v));
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::optional<eng::Vector3> ConfigReader::Vector3(const Json& object, const std::string& path,
                                                  const char* key,
                                                  std::optional<eng::Vector3> fallback) {
    if (fallback && !Has(object, key)) return fallback;
    const Json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    // The size is tested here because the indexes 0 to 2 are used below without a check; [0, "7",
    // -10] is refused as a whole.
    const bool ok = v->is_array() && v->size() == 3 &&
                    std::all_of(v->begin(), v->end(), [](const Json& c) { return c.is_number(); });
    if (!ok) {
        Fail(At(path, key), "expected [x, y, z] (three numbers), got " + Describe(*v));
        return std::nullopt;
    }
    return eng::Vector3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
}

std::optional<eng::Color> ConfigReader::Color(const Json& object, const std::string& path,
                                              const char* key, std::optional<eng::Color> fallback) {
    if (fallback && !Has(object, key)) return fallback;
    const Json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    // A value that is no text and a text that TryFromHex rejects both end at the one message
    // below.
    if (v->is_string())
        if (auto c = eng::Color::TryFromHex(v->get<std::string>())) return c;
    Fail(At(path, key), "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Describe(*v));
    return std::nullopt;
}

std::optional<eng::AnimationCurve> ConfigReader::Curve(const Json& object, const std::string& path,
                                                       const char* key) {
    const Json* v = Member(object, path, key);
    if (!v) return std::nullopt;
    // FromJson reports by throwing; catching it here lets the rest of the file still be read.
    try {
        return eng::AnimationCurve::FromJson(*v, At(path, key));
    } catch (const std::exception& e) {
        // The curve reader names the path itself.
        errors.push_back({file, At(path, key), std::string("expected a curve: ") + e.what()});
        return std::nullopt;
    }
}

std::optional<std::string> ConfigReader::DataFile(const Json& object, const std::string& path,
                                                  const char* key) {
    std::optional<std::string> name = String(object, path, key);
    if (!name) return std::nullopt;
    const std::string& n = *name;
    // Spaces, backslashes and colons are outside this set, which also rules out Windows drive
    // paths.
    const bool charsOk = std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == '/';
    });
    // Two dots are refused anywhere, so a..b.ogg fails just like ../a.ogg, while single dots stay
    // allowed for extensions.
    const bool ok = !n.empty() && n.size() <= 200 && charsOk && n.front() != '/' &&
                    n.find("..") == std::string::npos;
    if (!ok) {
        // The find below cannot miss: String was called without a fallback, so having a name means
        // the key exists.
        Fail(At(path, key),
             "expected a file name inside the data folder (letters, digits, _ - . /; "
             "no leading / and no ..), got " +
                 Describe(*object.find(key)));
        return std::nullopt;
    }
    return name;
}
