#pragma once

#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Tween.h"
#include "screens/UICanvas.h"

namespace eng {
class Animator;
class Image;
}  // namespace eng

// The white flash that hides the scene reload between runs: it covers the screen before the
// reload and clears after it.
class CanvasFlashScreen : public UICanvas {
public:
    eng::Ref<eng::Animator> anim;
    // The full-screen flash the animation fades.
    eng::Ref<eng::Image> flashImage;

    // Covers the screen (ANIM_KEY_FLASH_SCREEN_IN_TIME).
    void FlashIn();
    // Clears (ANIM_KEY_FLASH_SCREEN_OUT_TIME).
    void FlashOut();

    static eng::Prefab Template();

private:
    void Fade(float alpha, float duration);
    eng::TweenHandle curFadeTween;
};
