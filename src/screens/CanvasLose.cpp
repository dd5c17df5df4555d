#include "screens/CanvasLose.h"

#include "frame/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "screens/CanvasEndGame.h"
#include "screens/ScreenOutside.h"
#include "screens/UiBuild.h"
#include "screens/UiStyle.h"

void CanvasLose::OnOpenCanvas() {
    UICanvas::OnOpenCanvas();
    ScreenOutside::HideBanner();
    ScreenOutside::ShowMRECsAds(eng::AdViewPosition::Centered);
    DataManager* data = DataManager::ins.Get();
    const int level = data ? data->gameData.level : 0;
    // No interstitial on the first level, nor on the second unless the remote switch allows it.
    if (level == 0) return;
    if (level == 1 && !ScreenOutside::IsShowAdsInLv1_2()) return;
    ScreenOutside::Schedule(
        kInterstitialDelay, [] { ScreenOutside::ShowInterstitial("Lose canvas", nullptr); }, this);
}

void CanvasLose::OnClickRetryButton() {
    if (isLeaving) return;
    isLeaving = true;
    ScreenOutside::PlaySound(SoundType::StoreClick);
    // The level index did not advance: the reload plays the lost level again.
    CanvasEndGame::ChangeToHome(true, this);
}

eng::Prefab CanvasLose::Template() {
    return eng::Prefab("CanvasLose", [](eng::GameObject& root) {
        UiBuild::ScreenRoot(root, UiStyle::kOrderEndScreens);
        auto* screen = root.AddComponent<CanvasLose>();
        eng::Ref<CanvasLose> self = screen;
        eng::RectTransform* dim = UiBuild::Fill(root, "Dim");
        UiBuild::Picture(*dim->gameObject(), "", UiStyle::kDim, true);
        UiBuild::LabelNode(root, "Title", "LEVEL FAILED", {0, 640}, {1000, 160},
                           UiStyle::kTextTitle, UiStyle::kAlert);
        // The middle of the screen is kept for the medium-rectangle advert.
        eng::Button* retry = UiBuild::ButtonNode(root, "RetryButton", "button_wide", {0, -560},
                                                 UiStyle::kWideButton, UiStyle::kButtonGreen);
        UiBuild::Label(*retry->gameObject(), "TRY AGAIN", UiStyle::kTextLarge);
        retry->onClick.AddListener([self] {
            if (CanvasLose* s = self.Get()) s->OnClickRetryButton();
        });
        // Screens start hidden; the screen manager opens them.
        root.SetActive(false);
    });
}
