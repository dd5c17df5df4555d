#pragma once

#include <optional>
#include <string_view>

namespace eng {

// The standard easing set. Unset means "the tween default", which is OutQuad.
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased fraction of a normalised time t (0..1). Every easing maps 0 to 0 and 1 to 1; Back and
// Elastic overshoot in between. Values of t outside 0..1 are clamped.
float EvaluateEase(Ease ease, float t);

// Name as written in data files ("OutQuad"); nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace eng
