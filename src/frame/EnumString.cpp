#include "frame/EnumString.h"

#include <cctype>

namespace {
// Ball skins are shown by their models, not by name, so every display name is blank.
constexpr std::string_view kBlankBallName = "     ";
}  // namespace

std::string EnumString::ToFormattedText(BallId value) {
    return ToFormattedText(DisplayName(value));
}

std::string_view EnumString::DisplayName(BallId /*value*/) {
    return kBlankBallName;
}

std::string EnumString::ToFormattedText(std::string_view memberName) {
    std::string out;
    out.reserve(memberName.size() * 2);
    for (char c : memberName) {
        // Member names are ASCII identifiers; bytes of other scripts are copied unchanged.
        if (std::isupper(static_cast<unsigned char>(c))) out.push_back(' ');
        out.push_back(c);
    }
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t begin = 0;
    while (begin < out.size() && isSpace(out[begin])) ++begin;
    size_t end = out.size();
    while (end > begin && isSpace(out[end - 1])) --end;
    return out.substr(begin, end - begin);
}
