#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/JsonSafety.h"

namespace eng {
namespace {

TEST(JsonNestingDepth, CountsBracketsOutsideStrings) {
    struct Case {
        const char* text;
        int depth;
    };
    const Case cases[] = {
        {"", 0},
        {"42", 0},
        {"{}", 1},
        {"[[1],[2,[3]]]", 3},
        {R"({"a":{"b":[]}})", 3},
        {R"(["[[[[", "{{{"])", 1},
        {R"(["a\"[[[", "b\\"])", 1},  // escaped quote stays inside, escaped backslash closes
        {R"(["\\\"[[[]"])", 1},
        {"[[[", 3},    // truncated text still reports how deep it went
        {"]]][[", 2},  // stray closers do not hide openers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonNestingDepth(c.text), c.depth);
    }
}

TEST(ParseJsonCapped, RefusesDeepTreesBeforeParsing) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string error;
    EXPECT_FALSE(ParseJsonCapped(deep, 64, &error).has_value());
    EXPECT_NE(error.find("100000"), std::string::npos) << error;

    const std::string atLimit = std::string(64, '[') + std::string(64, ']');
    auto parsed = ParseJsonCapped(atLimit, 64, &error);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_FALSE(parsed->dump().empty());  // copying and dumping a tree at the cap is safe
}

TEST(ParseJsonCapped, ReportsSyntaxErrorsWithoutThrowing) {
    for (const char* text : {"", "{", R"({"a":)", "not json", "{\"a\":1}trailing"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(ParseJsonCapped(text, 8, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    auto ok = ParseJsonCapped(R"({"b":1,"a":"x"})", 8);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->begin().key(), "b");  // members keep their order
}

// The same tree down to each number's kind (unsigned, signed, double), which == does not tell.
::testing::AssertionResult SameTree(const nlohmann::ordered_json& a,
                                    const nlohmann::ordered_json& b) {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << a.type_name() << " " << a.dump() << " against "
                                             << b.type_name() << " " << b.dump();
    if (a.is_object() || a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
        auto ia = a.begin();
        for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib) {
            if (a.is_object() && ia.key() != ib.key())
                return ::testing::AssertionFailure() << ia.key() << " against " << ib.key();
            if (auto same = SameTree(*ia, *ib); !same) return same;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float() && std::signbit(a.get<double>()) != std::signbit(b.get<double>()))
        return ::testing::AssertionFailure() << "signs of zero differ";
    if (a != b) return ::testing::AssertionFailure() << a.dump() << " against " << b.dump();
    return ::testing::AssertionSuccess();
}

// What nlohmann-json's own parser makes of a text the cap lets through, or nothing.
std::optional<nlohmann::ordered_json> FullParse(std::string_view text) {
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void ExpectAsFullParser(std::string_view text, int maxDepth = 32) {
    SCOPED_TRACE(std::string(text.substr(0, 200)));
    std::string error;
    const auto ours = ParseJsonCapped(text, maxDepth, &error);
    const auto full = JsonNestingDepth(text) <= maxDepth ? FullParse(text) : std::nullopt;
    ASSERT_EQ(ours.has_value(), full.has_value()) << error;
    if (ours) {
        EXPECT_TRUE(SameTree(*ours, *full));
        EXPECT_EQ(ours->dump(), full->dump());
    } else {
        EXPECT_FALSE(error.empty());
    }
}

TEST(ParseJsonCapped, BuildsTheTreeTheFullParserBuilds) {
    const char* cases[] = {
        // Numbers and their kinds.
        "0",
        "-0",
        "7",
        "-7",
        "123456789012345678",
        "-123456789012345678",
        "1234567890123456789",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "0.5",
        "-0.0",
        "1e5",
        "1E+5",
        "2.5e-3",
        "0.1",
        "3.14159265358979323846",
        "1e308",
        "1e309",
        "-1e400",
        "4.9e-324",
        "1e-400",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "1e+",
        "0x10",
        "1.5.2",
        "--1",
        "Infinity",
        "NaN",
        // Texts and their escapes.
        R"("")",
        R"("plain")",
        R"("a\"b\\c\/d\be\ff\ng\rh\ti")",
        R"("\u0041\u00e9")",
        R"("\ud83d\ude00")",
        R"("\ud83d")",
        R"("\x")",
        "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2\"",
        "\"\xc3\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xff\"",
        "\"tab\tinside\"",
        "\"line\nbreak\"",
        "\"unterminated",
        "\"a\\",
        // Literals, containers and the space between.
        "true",
        "false",
        "null",
        "tru",
        "nul",
        "True",
        " \t\r\n{ \"a\" : [ 1 , 2.0 , -3 , \"x\" , null , true , false , { } , [ ] ] } \n",
        R"({"b":1,"a":2,"c":{"z":[],"y":{}}})",
        R"({"k":1,"j":2,"k":3})",
        R"([[[[]]],[[{}]]])",
        "{",
        "}",
        "[",
        "]",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\"}",
        "{\"a\" 1}",
        "{1:2}",
        "[1 2]",
        "{\"a\":1}}",
        "[1]]",
        "{}trailing",
        "[] []",
        "",
        "   ",
        // A byte-order mark and a stray NUL.
        "\xef\xbb\xbf{\"a\":1}",
    };
    for (const char* text : cases) ExpectAsFullParser(text);
    // Bytes after a NUL and a NUL inside a text.
    ExpectAsFullParser(std::string_view("{\"a\":1}\0junk", 12));
    ExpectAsFullParser(std::string_view("\"a\0b\"", 5));
    // At, over and far under the cap.
    ExpectAsFullParser(R"({"a":[{"b":[1]}]})", 4);
    ExpectAsFullParser(R"({"a":[{"b":[1]}]})", 3);
    ExpectAsFullParser("[1]", 0);
    ExpectAsFullParser("1", 0);
}

// Texts and gaps long enough to be read many bytes at a time, with whatever ends them at every
// place in and across such a stretch.
TEST(ParseJsonCapped, LongTextsAndGapsEndWhereTheFullParserSays) {
    const std::string stops[] = {
        "\"",       "\\n",          "\\u0041",          "\x1f", "\x01",  "\x7f",
        "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8e\xb2", "\xff", "\xc3(", std::string(1, '\0')};
    const std::string gaps[] = {" ", "\n", "\r", "\t", "x", "\x0b", "\x85"};
    for (size_t at = 0; at < 40; ++at) {
        for (const std::string& stop : stops)
            ExpectAsFullParser("[\"" + std::string(at, 'a') + stop + std::string(20, 'b') + "\"]");
        for (const std::string& gap : gaps) {
            const std::string run = "\n" + std::string(at, ' ') + gap + std::string(20, '\t');
            ExpectAsFullParser("{\"a\":" + run + "1" + run + "}");
        }
    }
}

TEST(ParseJsonCapped, ReadsEveryShippedDataFileAsTheFullParserDoes) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SUMBALL_TEST_DATA_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        ExpectAsFullParser(text);
        ++files;
    }
    EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace eng

namespace {

TEST(ReleaseJsonTree, FreesTreesOfAnyDepthAndLeavesNull) {
    auto shallow = eng::ParseJsonCapped(
        R"({"a":[1,"two",{"b":[[],{}],"c":"a text longer than any short string"}],"d":{}})", 8);
    ASSERT_TRUE(shallow);
    eng::ReleaseJsonTree(*shallow);
    EXPECT_TRUE(shallow->is_null());

    // Far deeper than any cap of ours, built without the parser: freeing it must not recurse
    // all the way down (the stack would not hold it).
    nlohmann::ordered_json deep = "leaf";
    for (int i = 0; i < 200000; ++i) {
        nlohmann::ordered_json outer =
            i % 2 ? nlohmann::ordered_json::array() : nlohmann::ordered_json::object();
        if (i % 2)
            outer.push_back(std::move(deep));
        else
            outer["k"] = std::move(deep);
        deep = std::move(outer);
    }
    eng::ReleaseJsonTree(deep);
    EXPECT_TRUE(deep.is_null());
}

}  // namespace
