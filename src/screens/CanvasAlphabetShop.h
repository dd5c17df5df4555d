#pragma once

#include <string>
#include <vector>

#include "frame/Enums.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "screens/ButtonData.h"
#include "screens/UICanvas.h"

namespace eng {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace eng
struct GameData;
class ShopModelSpinner;

// The buttons of one page of a shop grid (up to eight).
struct Page {
    std::vector<eng::Ref<ButtonData>> buttonDataList;
};

// One tab of the character shop: its pages, its buttons in order and the character of each.
struct Section {
    int numOfPage = 2;
    std::vector<eng::Ref<ButtonData>> buttonDataList;
    std::vector<Page> pageList;
    std::vector<ItemId> itemIdList;
};

// The character shop: the 26 letters and the 22 costume characters on two tabs of paged grids.
// Tapping an owned character equips it and shows it turning in the preview; locked ones can only
// be won at random, for money or a rewarded advert, after a marker hops between the locked
// characters of the page.
class CanvasAlphabetShop : public UICanvas {
public:
    static constexpr int kButtonsPerPage = 8;
    static constexpr float kPageWidth = 1080.0f;
    // The random unlock's price, and the marker routine's timing.
    static constexpr int kUnlockCost = 500;
    static constexpr float kMarkDelay = 0.14f;
    static constexpr float kMarkMinWait = 0.06f;
    static constexpr int kExtraMarkSteps = 10;

    eng::Ref<eng::GameObject> modelHolder;
    eng::Ref<ShopModelSpinner> spinner;
    eng::Ref<eng::GameObject> model;
    eng::Ref<eng::Text> itemText;
    eng::Ref<eng::ScrollRect> scrollRect;
    eng::Ref<eng::RectTransform> contentRect;
    eng::Ref<eng::RectTransform> selectMark;
    eng::Ref<eng::Text> moneyText;
    std::vector<eng::Ref<ButtonData>> buttonDataList;
    std::vector<Page> pageList;
    eng::Ref<eng::GameObject> RaycastBlockPanel;
    float percent = 1.0f;
    float lerpSpeed = 8.0f;
    int curpage = 0;
    bool isUnlockRandom = false;
    eng::Ref<ButtonData> curRandomButton;
    eng::Ref<ButtonData> lastRandomButton;
    int i1 = 0;
    int i2 = 0;
    eng::Ref<ButtonData> curButtonData;
    eng::Ref<ButtonData> curSelectButtonData;
    eng::Ref<eng::CanvasGroup> canvasGroup1;
    eng::Ref<eng::CanvasGroup> canvasGroup2;
    std::vector<Section> sectionList;
    std::vector<eng::Ref<eng::GameObject>> totalButtonObjects;
    std::vector<eng::Ref<eng::Image>> sectionButtonImage;
    std::vector<eng::Ref<eng::Text>> sectionButtontext;
    std::string sectionSelectedSprite = "rounded";
    std::string sectionUnselectSprite = "rounded";
    eng::Color selectColor{1, 1, 1, 1};
    eng::Color unselectColor{0.6f, 0.64f, 0.74f, 1};
    eng::Ref<eng::GameObject> AlphaNotify;
    float iconWidth = 202.0f;
    float iconHeight = 274.0f;
    // The section on display (an index into sectionList).
    int curSection = 0;
    // The preview's render target, which the preview image shows.
    static constexpr const char* kPreviewTexture = "preview/alphabet";
    std::string previewTexture = kPreviewTexture;

    void Awake() override;
    void OnDestroy() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void Update() override;

    int GetCurrentSection() const;
    void Setup(int section);
    void SetupSectionButton(int selected);
    void OnclickSectionButton(int i);
    void OnClickItemButton(ButtonData* button);
    void OnClickUnlockRandomCash();
    void OnClickUnlockRandomAds();
    void OnClickExitButton();

    void ItemLock(ButtonData* button);
    void ItemUnlock(ButtonData* button);
    void ItemEquiped(ButtonData* button);
    void CheckEquip(ButtonData* button);
    void ChangeModel(ButtonData* button);
    void SetMark(ButtonData* button);
    void SwitchPageToCurrentButton(ButtonData* button);
    void UpdateBuyButtonState();
    bool CheckUnlockable() const;
    void Check();
    void UnlockRandom();
    void ChangeToNextPage();
    void UnlockItem(ButtonData* button);

    // The scroll view's position (0: first page, 1: last).
    float ScrollPosition() const;
    void SetScrollPosition(float value);
    int NumOfPage() const;

    static eng::Prefab Template();

private:
    ItemState StateOf(ItemId item) const;
    void UpdateMoneyText();
    void StartRandomMark(std::vector<eng::Ref<ButtonData>> candidates, int num, float delay);
    int IndexOf(const ButtonData* button) const;
    GameData* record = nullptr;
};
