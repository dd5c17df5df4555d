#pragma once

#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "platform/ui/Text.h"

class PopTextDisplayer;

// One floating score number: rises and fades in and out, then goes back to its pool.
class PopText : public eng::Component {
public:
    eng::Ref<eng::Text> text;
    // Dark copies drawn under the number so it reads over the road; they take its words and
    // font at each pop and its alpha throughout.
    std::vector<eng::Ref<eng::Text>> outlines;

    void Pop(PopTextDisplayer& popTextDisplayer, float height, float duration,
             const eng::AnimationCurve& upCurve, const eng::AnimationCurve& alphaCurve);
    void SetAlpha(float alpha);
    bool IsFlying() const { return curMoveTween.IsActive(); }

private:
    eng::TweenHandle curAlphaTween;
    eng::TweenHandle curMoveTween;
};
