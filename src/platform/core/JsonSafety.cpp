#include "platform/core/JsonSafety.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// The bytes a string holds as they stand: anything but the quote, the backslash, control
// characters and the bytes of longer UTF-8 sequences.
constexpr std::array<bool, 256> kPlainInString = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

// A direct reader for the texts the game reads at every start (its configuration, maps and
// saves): it builds the same tree nlohmann-json's parser builds, in a fraction of the time, and
// gives up on anything unusual (a \u escape, a malformed UTF-8 sequence, a long integer, any
// syntax error, a tree deeper than the cap) so that the full parser decides those, with its
// own messages. Giving up is always safe; a tree it returns must be the full parser's.
class QuickJsonReader {
public:
    QuickJsonReader(std::string_view text, int depthCap)
        : p(text.data()), end(text.data() + text.size()), maxDepth(depthCap) {}

    bool Read(nlohmann::ordered_json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p == end;
    }

private:
    using Json = nlohmann::ordered_json;

    static bool Blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    void SkipSpace() {
        // Most gaps are one blank or none; only a line break starts a run of indentation.
        if (p == end || !Blank(*p)) return;
        ++p;
        if (p != end && Blank(*p)) SkipBlankRun();
    }

#if defined(__SSE2__)
    // Moves p sixteen bytes at a time up to the first byte `stops` marks in its mask (one bit a
    // byte); false when fewer than sixteen bytes are left to look at, for the caller to finish.
    template <typename Stops>
    bool SkipToStop(Stops stops) {
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (const unsigned found = stops(bytes)) {
                p += __builtin_ctz(found);
                return true;
            }
            p += 16;
        }
        return false;
    }
#endif

    [[gnu::noinline]] void SkipBlankRun() {
#if defined(__SSE2__)
        // Our files are indented, so the blanks after a line break come sixteen at a time.
        if (SkipToStop([](__m128i bytes) {
                const __m128i blank =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                 _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))));
                return ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
            }))
            return;
#endif
        while (p != end && Blank(*p)) ++p;
    }

    // Moves p past the bytes a string holds as they stand (see kPlainInString).
    void SkipPlain() {
#if defined(__SSE2__)
        if (SkipToStop([](__m128i bytes) {
                // A signed compare below 0x20 also catches every byte from 0x80 up.
                const __m128i stop =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                                 _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
                return static_cast<unsigned>(_mm_movemask_epi8(stop));
            }))
            return;
#endif
        while (p != end && kPlainInString[static_cast<unsigned char>(*p)]) ++p;
    }

    bool Value(Json& out, int depth) {
        if (p == end) return false;
        switch (*p) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                return Literal("true", 4) && (out = true, true);
            case 'f':
                return Literal("false", 5) && (out = false, true);
            case 'n':
                return Literal("null", 4) && (out = nullptr, true);
            default:
                return Number(out);
        }
    }

    bool Literal(const char* word, size_t length) {
        if (static_cast<size_t>(end - p) < length || std::string_view(p, length) != word)
            return false;
        p += length;
        return true;
    }

    // After a member or an element: a comma (`more` set) or the closing bracket, either taken.
    bool AfterItem(char close, bool& more) {
        SkipSpace();
        if (p == end || (*p != ',' && *p != close)) return false;
        more = *p == ',';
        ++p;
        return true;
    }

    bool Object(Json& out, int depth) {
        if (depth > maxDepth) return false;
        ++p;  // {
        // Members are gathered on a stack shared by every object first: the tree's member list
        // holds constant keys, which a growing list copies at every step.
        const size_t base = members.size();
        SkipSpace();
        if (p != end && *p == '}') {
            ++p;
            out = Json::object();
            return true;
        }
        for (;;) {
            SkipSpace();
            if (p == end || *p != '"') return false;
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (p == end || *p != ':') return false;
            ++p;
            SkipSpace();
            Json value;
            if (!Value(value, depth)) return false;
            members.emplace_back(std::move(key), std::move(value));
            bool more = false;
            if (!AfterItem('}', more)) return false;
            if (!more) break;
        }
        out = Json::object();
        auto& object = out.get_ref<Json::object_t&>();
        object.reserve(members.size() - base);
        for (size_t i = base; i < members.size(); ++i) {
            // Named, not a structured binding: clang 14, which builds the fuzz targets, cannot
            // capture one in a lambda.
            std::string& key = members[i].first;
            Json& value = members[i].second;
            // A repeated key keeps its first place and takes the last value, as the full
            // parser does.
            auto found = std::find_if(object.begin(), object.end(),
                                      [&key](const auto& member) { return member.first == key; });
            if (found != object.end())
                found->second = std::move(value);
            else
                object.emplace_back(std::move(key), std::move(value));
        }
        members.resize(base);
        return true;
    }

    bool Array(Json& out, int depth) {
        if (depth > maxDepth) return false;
        ++p;  // [
        out = Json::array();
        SkipSpace();
        if (p != end && *p == ']') {
            ++p;
            return true;
        }
        // Gathered on a shared stack first, so the array is allocated once, at its size.
        const size_t base = elements.size();
        for (;;) {
            SkipSpace();
            Json value;
            if (!Value(value, depth)) return false;
            elements.push_back(std::move(value));
            bool more = false;
            if (!AfterItem(']', more)) return false;
            if (!more) break;
        }
        auto& array = out.get_ref<Json::array_t&>();
        array.reserve(elements.size() - base);
        for (size_t i = base; i < elements.size(); ++i) array.push_back(std::move(elements[i]));
        elements.resize(base);
        return true;
    }

    static bool Continuation(unsigned char c) {
        return c >= 0x80 && c <= 0xBF;
    }

    // Length of the well-formed UTF-8 sequence at p (lead byte >= 0x80), or 0.
    size_t Utf8Length() const {
        const auto at = [this](size_t i) {
            return p + i < end ? static_cast<unsigned char>(p[i]) : 0;
        };
        const unsigned char lead = at(0);
        if (lead >= 0xC2 && lead <= 0xDF) return Continuation(at(1)) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned char lo = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char hi = lead == 0xED ? 0x9F : 0xBF;
            return at(1) >= lo && at(1) <= hi && Continuation(at(2)) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned char lo = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char hi = lead == 0xF4 ? 0x8F : 0xBF;
            return at(1) >= lo && at(1) <= hi && Continuation(at(2)) && Continuation(at(3)) ? 4 : 0;
        }
        return 0;
    }

    bool String(std::string& out) {
        ++p;  // "
        for (;;) {
            const char* run = p;
            SkipPlain();
            out.append(run, p);
            if (p == end) return false;
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const size_t length = Utf8Length();
                if (length == 0) return false;
                out.append(p, length);
                p += length;
                continue;
            }
            // A backslash.
            if (end - p < 2) return false;
            char escaped;
            switch (p[1]) {
                case '"':
                    escaped = '"';
                    break;
                case '\\':
                    escaped = '\\';
                    break;
                case '/':
                    escaped = '/';
                    break;
                case 'b':
                    escaped = '\b';
                    break;
                case 'f':
                    escaped = '\f';
                    break;
                case 'n':
                    escaped = '\n';
                    break;
                case 'r':
                    escaped = '\r';
                    break;
                case 't':
                    escaped = '\t';
                    break;
                default:
                    return false;  // \u and anything else: the full parser's job
            }
            out.push_back(escaped);
            p += 2;
        }
    }

    static bool Digit(char c) {
        return c >= '0' && c <= '9';
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, typed as the full parser types it: a
    // whole number without a sign is unsigned, with one it is signed, anything else a double.
    bool Number(Json& out) {
        const char* start = p;
        const bool negative = *p == '-';
        if (negative) ++p;
        if (p == end || !Digit(*p)) return false;
        if (*p == '0')
            ++p;
        else
            while (p != end && Digit(*p)) ++p;
        const char* digitsEnd = p;
        bool whole = true;
        if (p != end && *p == '.') {
            ++p;
            if (p == end || !Digit(*p)) return false;
            while (p != end && Digit(*p)) ++p;
            whole = false;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            if (p == end || !Digit(*p)) return false;
            while (p != end && Digit(*p)) ++p;
            whole = false;
        }
        if (whole) {
            const char* digits = start + (negative ? 1 : 0);
            // Eighteen digits never overflow; longer ones are left to the full parser.
            if (digitsEnd - digits > 18) return false;
            uint64_t value = 0;
            for (const char* d = digits; d != digitsEnd; ++d)
                value = value * 10 + static_cast<uint64_t>(*d - '0');
            if (negative)
                out = -static_cast<int64_t>(value);
            else
                out = value;
            return true;
        }
        // Correctly rounded, as the C library's reading the full parser uses; out of range is
        // left to it.
        double value = 0.0;
        const auto [last, ec] = std::from_chars(start, p, value);
        if (ec != std::errc() || last != p) return false;
        out = value;
        return true;
    }

    const char* p;
    const char* end;
    int maxDepth;
    std::vector<std::pair<std::string, Json>> members;
    std::vector<Json> elements;
};

// Deeper caps than any file of ours needs are read by the full parser alone: the quick reader
// descends by recursion.
constexpr int kQuickReaderDepthLimit = 256;

// Deeper than any parse cap of ours: past it, the destructor's own way takes over.
constexpr int kReleaseDepthLimit = 64;

void ReleaseMembers(nlohmann::ordered_json& node, int depth) {
    using Json = nlohmann::ordered_json;
    if (depth > kReleaseDepthLimit) return;
    // Members left as leaves and empty containers: their destructors have nothing to take apart.
    if (node.is_array()) {
        auto& items = node.get_ref<Json::array_t&>();
        for (Json& item : items)
            if (item.is_structured()) ReleaseMembers(item, depth + 1);
        items.clear();
    } else if (node.is_object()) {
        auto& members = node.get_ref<Json::object_t&>();
        for (auto& member : members)
            if (member.second.is_structured()) ReleaseMembers(member.second, depth + 1);
        members.clear();
    }
}

}  // namespace

void ReleaseJsonTree(nlohmann::ordered_json& tree) {
    ReleaseMembers(tree, 0);
    tree = nullptr;
}

int JsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        switch (ch) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                deepest = std::max(deepest, ++depth);
                break;
            case ']':
            case '}':
                // A stray closer must not let a later opener hide under the cap.
                depth = std::max(0, depth - 1);
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::optional<nlohmann::ordered_json> ParseJsonCapped(std::string_view text, int maxDepth,
                                                      std::string* error) {
    if (maxDepth <= kQuickReaderDepthLimit) {
        nlohmann::ordered_json quick;
        if (QuickJsonReader(text, maxDepth).Read(quick)) return quick;
    }
    const int depth = JsonNestingDepth(text);
    if (depth > maxDepth) {
        if (error)
            *error = "nesting depth " + std::to_string(depth) + " exceeds the limit of " +
                     std::to_string(maxDepth);
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace eng
