#pragma once

#include <string>
#include <vector>

#include "frame/Enums.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "screens/ButtonData.h"
#include "screens/UICanvas.h"

namespace eng {
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace eng
struct GameData;
class ShopModelSpinner;

// The ball shop: the eleven balls on paged grids, each not yet reachable (the hint says at which
// level it will be), reachable (unlocked for a rewarded advert), owned or in use. Selecting a
// ball shows it turning in the preview; the one action button fits its state.
class CanvasBallShop : public UICanvas {
public:
    static constexpr int kButtonsPerPage = 8;
    static constexpr float kPageWidth = 1080.0f;
    // The hint's text before the level number (two blanks at its end).
    static constexpr const char* kUnlockHint = "解锁在关卡  ";

    eng::Ref<eng::GameObject> modelHolder;
    eng::Ref<ShopModelSpinner> spinner;
    eng::Ref<eng::GameObject> model;
    eng::Ref<eng::Text> itemText;
    eng::Ref<eng::Text> quoteText;
    eng::Ref<eng::ScrollRect> scrollRect;
    eng::Ref<eng::GameObject> EquipedButton;
    eng::Ref<eng::GameObject> EquipButton;
    eng::Ref<eng::GameObject> UnlockButton;
    std::vector<eng::Ref<ButtonData>> buttonDataList;
    eng::Ref<ButtonData> curButtonData;
    eng::Ref<ButtonData> curEquipButtonData;
    int i1 = 0;
    int i2 = 0;
    int curpage = 0;
    float percent = 1.0f;
    float lerpSpeed = 8.0f;
    int numOfPage = 2;
    // A "new" badge on each ball button, by ball.
    std::vector<eng::Ref<eng::GameObject>> notiList;
    eng::Ref<eng::GameObject> unlockNotiGO;
    static constexpr const char* kPreviewTexture = "preview/ball";
    std::string previewTexture = kPreviewTexture;

    void Awake() override;
    void OnDestroy() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void Update() override;

    void Setup();
    void SetupItemButton(ButtonData* button);
    void SetupButton(ButtonData* button);
    void OnClickBallButton(ButtonData* button);
    void OnClickEquipButton();
    void OnClickUnlockButton();
    void OnCLickExitButton();
    // The level (1-based) at which a ball not yet reachable becomes reachable.
    int GetUnlockLevel(BallId ballId) const;
    void Check();

    float ScrollPosition() const;
    void SetScrollPosition(float value);

    static eng::Prefab Template();

private:
    BallState StateOf(BallId ball) const;
    bool IsNotified(BallId ball) const;
    void ChangeModel(ButtonData* button);
    GameData* record = nullptr;
};
