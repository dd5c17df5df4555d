#pragma once

#include <string>
#include <string_view>

#include "frame/Enums.h"

// Display text of enumeration members for the screens.
class EnumString {
public:
    // Each ball's display name is blank, so this returns "" for every ball; the ball shop shows
    // that as the ball's name.
    static std::string ToFormattedText(BallId value);
    // A blank before every upper-case letter, then trimmed: "GlassBreak" -> "Glass Break".
    static std::string ToFormattedText(std::string_view memberName);
    // The display name of a ball: a run of blanks.
    static std::string_view DisplayName(BallId value);
};
