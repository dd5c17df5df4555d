// The data files, saves and remote answers are read by a quick reader that hands anything
// unusual to the full JSON parser. Whatever the text, the answer must be the full parser's:
// refused alike with the same message, or the same tree (kinds of number, member order and
// repeated keys included).
//
// The whole input is the text, so the seed files are read as they stand; its length picks the
// nesting cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/JsonSafety.h"

namespace {

std::optional<nlohmann::ordered_json> FullParser(std::string_view text, int maxDepth,
                                                 std::string& error) {
    const int depth = eng::JsonNestingDepth(text);
    if (depth > maxDepth) {
        error = "nesting depth " + std::to_string(depth) + " exceeds the limit of " +
                std::to_string(maxDepth);
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

// operator== takes 1 and 1u and 1.0 for one another; the readers of these trees do not.
bool SameTree(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        auto i = a.items().begin();
        auto j = b.items().begin();
        for (; i != a.items().end(); ++i, ++j)
            if (i.key() != j.key() || !SameTree(i.value(), j.value())) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (!SameTree(a[k], b[k])) return false;
        return true;
    }
    return a.dump() == b.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kCaps[] = {1, 4, 32, 64, 256, 300};
    const int cap = kCaps[size % (sizeof(kCaps) / sizeof(kCaps[0]))];
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string quickError, fullError;
    const auto quick = eng::ParseJsonCapped(text, cap, &quickError);
    const auto full = FullParser(text, cap, fullError);
    if (quick.has_value() != full.has_value()) std::abort();
    if (!quick) {
        if (quickError != fullError) std::abort();
        return 0;
    }
    if (!SameTree(*quick, *full)) std::abort();
    return 0;
}
