#include "screens/CanvasFlashScreen.h"

#include "frame/AnimString.h"
#include "frame/Variables.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"

void CanvasFlashScreen::FlashIn() {
    if (eng::Animator* a = anim.Get()) a->SetTrigger(AnimString::TRIGGER_FLASH_SCREEN_IN);
    Fade(1.0f, Variables::ANIM_KEY_FLASH_SCREEN_IN_TIME);
}

void CanvasFlashScreen::FlashOut() {
    if (eng::Animator* a = anim.Get()) a->SetTrigger(AnimString::TRIGGER_FLASH_SCREEN_OUT);
    // The flash-out runs on the first home of a freshly loaded scene, whose flash starts clear:
    // it must cover the screen first, or the reload shows as a hard cut.
    curFadeTween.Kill();
    if (eng::Image* image = flashImage.Get()) image->SetAlpha(1.0f);
    Fade(0.0f, Variables::ANIM_KEY_FLASH_SCREEN_OUT_TIME);
}

void CanvasFlashScreen::Fade(float alpha, float duration) {
    curFadeTween.Kill();
    eng::Image* image = flashImage.Get();
    if (image == nullptr) return;
    curFadeTween = eng::Tweens::FadeGraphic(image, alpha, duration).SetEase(eng::Ease::Linear);
}

eng::Prefab CanvasFlashScreen::Template() {
    return eng::Prefab("CanvasFlashScreen", [](eng::GameObject& root) {
        UiBuild::ScreenRoot(root, UiStyle::kOrderFlash);
        eng::RectTransform* flash = UiBuild::Fill(root, "Flash");
        eng::Color clear = UiStyle::kFlash;
        clear.a = 0.0f;
        // It swallows touches while it is up: nothing may be pressed during the reload.
        eng::Image* image = UiBuild::Picture(*flash->gameObject(), "", clear, true);
        auto* screen = root.AddComponent<CanvasFlashScreen>();
        screen->anim = root.AddComponent<eng::Animator>();
        screen->flashImage = image;
        // Screens start hidden; the screen manager opens them.
        root.SetActive(false);
    });
}
