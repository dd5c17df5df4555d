#include <gtest/gtest.h>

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

}  // namespace
}  // namespace eng
