/*
 * Builds the service settings in layers: built-in defaults first, then the data folder's file,
 * then the save folder's file. Each file is checked for presence and size, parsed with a depth cap
 * and handed to Overlay, which walks the known sections and writes straight into the fields
 * through a Reader. A member that a layer omits keeps what the earlier layer left, so the order of
 * the layers decides which value wins. Faults found on the way are appended to one shared problem
 * list, and loading carries on with what it has.
 */
#include "platform/api/ServiceSettings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/core/JsonSafety.h"

namespace eng {

namespace {

// Binds one source name and one problem list, so each read below needs only the member and its
// path. Both are held by reference and must outlive the Reader.
class Reader {
public:
    Reader(const std::string& sourceName, std::vector<std::string>& out)
        : source(sourceName), problems(out) {}

    // Null means "skip this section", whether it is absent (no problem added) or of the wrong kind
    // (one added). The pointer refers into the parent, so it is valid only while that JSON value
    // lives unchanged.
    const nlohmann::json* Object(const nlohmann::json& parent, const char* key,
                                 const std::string& path) {
        auto it = parent.find(key);
        if (it == parent.end()) return nullptr;
        if (!it->is_object()) {
            Problem(path, "an object");
            return nullptr;
        }
        return &*it;
    }

    void Text(const nlohmann::json& parent, const char* key, const std::string& path,
              std::string& out) {
        auto it = parent.find(key);
        if (it == parent.end()) return;
        if (!it->is_string()) return Problem(path, "a string");
        out = it->get<std::string>();
    }

    // The field is written only after both the kind and the minimum pass. With a minimum of 0.1, a
    // value of 0.05 leaves the field alone and reports "a number of at least 0.100000"; exactly
    // 0.1 is accepted.
    void Number(const nlohmann::json& parent, const char* key, const std::string& path, double& out,
                double minimum) {
        auto it = parent.find(key);
        if (it == parent.end()) return;
        if (!it->is_number() || it->get<double>() < minimum)
            return Problem(path, "a number of at least " + std::to_string(minimum));
        out = it->get<double>();
    }

    // Replaces the whole list rather than appending to it. One element that is not a string
    // rejects the entire array, while an empty array passes and clears the list.
    void TextList(const nlohmann::json& parent, const char* key, const std::string& path,
                  std::vector<std::string>& out) {
        auto it = parent.find(key);
        if (it == parent.end()) return;
        if (!it->is_array() ||
            !std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_string(); }))
            return Problem(path, "an array of strings");
        out = it->get<std::vector<std::string>>();
    }

    void Problem(const std::string& path, const std::string& expected) {
        problems.push_back(source + ": " + path + ": expected " + expected);
    }

private:
    const std::string& source;
    std::vector<std::string>& problems;
};

bool IsKeyForm(const std::string& s) {
    return s.size() == 86 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_' || c == '-';
           });
}

// Upper-case A to F fails: the form is lower-case only.
bool IsUnitForm(const std::string& s) {
    return s.size() == 16 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

// 11-character publisher prefix, 16 digits, a slash, 10 digits.
bool IsAppOpenUnitForm(const std::string& s) {
    // 11 + 16 puts the slash at index 27, and 10 more digits end at index 37, giving 38
    // characters. The size test comes first so that index 27 exists. The loop starts at 11, so the
    // prefix content is not examined.
    if (s.size() != 38 || s[27] != '/') return false;
    for (size_t i = 11; i < 38; ++i)
        if (i != 27 && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace

void ServiceSettings::Overlay(const nlohmann::json& root, const std::string& source,
                              std::vector<std::string>& problems) {
    Reader r(source, problems);
    if (!root.is_object()) return r.Problem("$", "an object");

    if (const auto* m = r.Object(root, "mediation", "$.mediation")) {
        r.Text(*m, "sdkKey", "$.mediation.sdkKey", sdkKey);
        // The form is tested after the value has been stored, so a badly formed key is reported
        // yet stays in use. The presence test keeps a file that omits the key from being blamed
        // for an empty or earlier value.
        if (m->contains("sdkKey") && !IsKeyForm(sdkKey))
            r.Problem("$.mediation.sdkKey", "86 letters, digits, '_' or '-'");
        if (const auto* u = r.Object(*m, "adUnits", "$.mediation.adUnits")) {
            // Pairs each JSON name with the field it fills, so a further unit needs only a row
            // here to get the same reading, form check and path.
            const std::pair<const char*, std::string*> units[] = {
                {"interstitial", &interstitialAdUnitId},
                {"rewarded", &rewardedAdUnitId},
                {"banner", &bannerAdUnitId},
                {"mrec", &mrecAdUnitId},
                {"interstitialIos", &interstitialAdUnitIdIos},
                {"rewardedIos", &rewardedAdUnitIdIos},
                {"bannerIos", &bannerAdUnitIdIos},
            };
            for (const auto& [key, field] : units) {
                const std::string path = std::string("$.mediation.adUnits.") + key;
                r.Text(*u, key, path, *field);
                if (u->contains(key) && !IsUnitForm(*field))
                    r.Problem(path, "16 lower-case hexadecimal digits");
            }
        }
    }
    if (const auto* a = r.Object(root, "appOpen", "$.appOpen")) {
        r.Text(*a, "adUnitId", "$.appOpen.adUnitId", appOpenAdUnitId);
        if (a->contains("adUnitId") && !IsAppOpenUnitForm(appOpenAdUnitId))
            r.Problem("$.appOpen.adUnitId", "an 11-character prefix, 16 digits, '/', 10 digits");
    }
    if (const auto* a = r.Object(root, "addresses", "$.addresses")) {
        r.Text(*a, "collector", "$.addresses.collector", collectorUrl);
        r.Text(*a, "remoteConfig", "$.addresses.remoteConfig", remoteConfigUrl);
        r.Text(*a, "geolocation", "$.addresses.geolocation", geolocationUrl);
        r.Text(*a, "privacyPolicy", "$.addresses.privacyPolicy", privacyPolicyUrl);
        r.Text(*a, "reachabilityProbe", "$.addresses.reachabilityProbe", reachabilityProbeUrl);
        // A value of 0.5 is reported and the interval stays as it was: 15 seconds unless an
        // earlier layer changed it.
        r.Number(*a, "reachabilityProbeIntervalSeconds",
                 "$.addresses.reachabilityProbeIntervalSeconds", reachabilityProbeIntervalSeconds,
                 1.0);
    }
    if (const auto* h = r.Object(root, "houseAds", "$.houseAds")) {
        // Below a tenth of a second a failing advert would be asked for again almost every frame.
        r.Number(*h, "loadDelaySeconds", "$.houseAds.loadDelaySeconds", houseAds.loadDelaySeconds,
                 0.1);
        r.Number(*h, "interstitialSeconds", "$.houseAds.interstitialSeconds",
                 houseAds.interstitialSeconds, 0.0);
        r.Number(*h, "interstitialClosableAfterSeconds",
                 "$.houseAds.interstitialClosableAfterSeconds",
                 houseAds.interstitialClosableAfterSeconds, 0.0);
        r.Number(*h, "rewardedWatchSeconds", "$.houseAds.rewardedWatchSeconds",
                 houseAds.rewardedWatchSeconds, 0.0);
        r.Number(*h, "revenueUsd", "$.houseAds.revenueUsd", houseAds.revenueUsd, 0.0);
        r.Text(*h, "networkName", "$.houseAds.networkName", houseAds.networkName);
        r.Text(*h, "countryCode", "$.houseAds.countryCode", houseAds.countryCode);
        // Creatives in the save folder's file therefore take the place of those from the data
        // folder.
        r.TextList(*h, "creatives", "$.houseAds.creatives", houseAds.creatives);
    }
}

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxSettingsBytes = 256 * 1024;
constexpr int kMaxSettingsDepth = 16;

// Lays one file over the settings. Each early return leaves them untouched, so a file that is too
// large or does not parse costs only its own layer.
void OverlayFile(ServiceSettings& settings, const fs::path& file, bool required,
                 std::vector<std::string>& problems) {
    std::error_code ec;
    // The error_code overload does not throw; a path whose state cannot be determined counts as
    // missing.
    if (!fs::exists(file, ec)) {
        if (required) problems.push_back(file.string() + ": missing");
        return;
    }
    // Checked before reading, so an oversized file is never pulled into memory. A size that cannot
    // be obtained comes back as the largest possible value and is refused here too.
    if (fs::file_size(file, ec) > kMaxSettingsBytes) {
        problems.push_back(file.string() + ": larger than " + std::to_string(kMaxSettingsBytes) +
                           " bytes");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto parsed = ParseJsonCapped(text.str(), kMaxSettingsDepth, &why);
    if (!parsed) {
        problems.push_back(file.string() + ": " + why);
        return;
    }
    settings.Overlay(nlohmann::json(*parsed), file.string(), problems);
}

}  // namespace

// Returns settings in every one of these cases, so a caller learns of trouble only from the
// problem list.
ServiceSettings LoadServiceSettings(const fs::path& dataFolder, const fs::path& saveFolder,
                                    std::vector<std::string>& problems) {
    ServiceSettings settings;
    OverlayFile(settings, dataFolder / "config" / "services.json", true, problems);
    // With an empty folder the joined path would be a bare "services.json", looked up in the
    // working directory, so the override is skipped.
    if (!saveFolder.empty()) OverlayFile(settings, saveFolder / "services.json", false, problems);
    return settings;
}

}  // namespace eng
