#pragma once

#include <string>

#include "frame/Enums.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "screens/UICanvas.h"

namespace eng {
class Animator;
class Canvas;
class GameObject;
class RectTransform;
class Text;
}  // namespace eng

// The screen between runs: money and level, the three upgrades (paid, or for a rewarded advert
// when money is short), the one-run +100 start score for an advert, the two shops, the
// settings, and the full-screen tap area that starts the run. Which buttons exist depends on the
// level index (a short tutorial over indices 0 to 2); the power button makes a one-time entrance
// the first time level index 2 is shown in a run of the app.
class CanvasHome : public UICanvas {
public:
    // Offsets of the upgrade buttons (anchored x) and the power button's resting height.
    static constexpr float kPairLeftX = -165.0f;
    static constexpr float kPairRightX = 165.0f;
    static constexpr float kTrioLeftX = -300.0f;
    static constexpr float kTrioMiddleX = 0.0f;
    static constexpr float kUpgradeRowY = 420.0f;
    // The tap area's lower edge at level index 0, where no buttons sit.
    static constexpr float kTapAreaBottomFirstLevel = 200.0f;
    // The character shop notice shows above this much money.
    static constexpr int kAlphaNotifyMoney = 500;

    eng::Ref<eng::Text> moneyText;
    eng::Ref<eng::Text> LevelText;
    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::GameObject> blockPanel;

    eng::Ref<eng::GameObject> InitScoreButtonObject;
    eng::Ref<eng::GameObject> IncomeButtonObject;
    eng::Ref<eng::GameObject> PowerButtonObject;
    eng::Ref<eng::GameObject> AlphaShopObject;
    eng::Ref<eng::GameObject> BallShopObject;
    eng::Ref<eng::GameObject> SettingButtonObject;

    eng::Ref<eng::RectTransform> InitRect;
    eng::Ref<eng::RectTransform> IncomeRect;
    eng::Ref<eng::RectTransform> powerRect;
    eng::Ref<eng::RectTransform> clickRect;

    eng::Ref<eng::Animator> initAnim;
    eng::Ref<eng::Animator> incomeAnim;
    eng::Ref<eng::Animator> powerAnim;
    eng::Ref<eng::Animator> panelAnim;

    eng::Ref<eng::Text> InitScoreLevelText;
    eng::Ref<eng::Text> IncomeLevelText;
    eng::Ref<eng::Text> PowerLevelText;
    eng::Ref<eng::Text> InitScoreCostText;
    eng::Ref<eng::Text> IncomeCostText;
    eng::Ref<eng::Text> PowerCostText;
    eng::Ref<eng::GameObject> initScoreCostGO;
    eng::Ref<eng::GameObject> initScoreOfferGO;
    eng::Ref<eng::GameObject> incomeCostGO;
    eng::Ref<eng::GameObject> incomeOfferGO;
    eng::Ref<eng::GameObject> powerCostGO;
    eng::Ref<eng::GameObject> powerOfferGO;
    eng::Ref<eng::GameObject> initTimeObject;
    eng::Ref<eng::Text> initTimeText;
    eng::Ref<eng::GameObject> incomeTimeObject;
    eng::Ref<eng::Text> incomeTimeText;
    eng::Ref<eng::GameObject> powerTimeObject;
    eng::Ref<eng::Text> powerTimeText;

    eng::Ref<eng::GameObject> plusInitScoreGO;
    eng::Ref<eng::GameObject> plus10InitScoreObject;
    eng::Ref<eng::GameObject> AlphaNotify;
    eng::Ref<eng::GameObject> BallNotify;

    // Prices at the last refresh: a click compares money with these.
    int initScoreCost = 0;
    int incomeCost = 0;
    int powerCost = 0;

    // The HUD, fetched when the screen opens.
    eng::Ref<UICanvas> canvasGameplay;

    // The power entrance has played in this run of the app.
    static bool isShow;

    void OnOpenCanvas() override;
    void OnCloseCanvas() override;

    void OnStartClick();
    void OnClickInitScoreButton();
    void OnClickIncomeButton();
    void OnClickPowerButton();
    void OnClickPlusScoreButton();
    void OnClickAlphabetShopButton();
    void OnClickBallShopButton();
    void OnClickSettingButton();

    void UpdateMoneyText();
    void UpdateLevelText();
    void UpdateInitScoreButton();
    void UpdateIncomeButton();
    void UpdatePowerButton();
    void UpdateAlphaNotify();
    void UpdateBallNotify();
    void SetupButton();
    void FlashOut();

    static eng::Prefab Template();

private:
    enum class Upgrade { InitScore, Income, Power };
    void UpgradeClick(Upgrade kind);
    void GrantUpgrade(Upgrade kind, bool viaAd);
    void RefreshAfterUpgrade(Upgrade kind);
    void PowerAppearProShow();
    void UpgradeGlow();
    void OpenShop(UICanvasID shop);
    // Applies one upgrade button's price / offer state.
    void ShowPriceOrOffer(bool isOffer, const eng::Ref<eng::GameObject>& costGO,
                          const eng::Ref<eng::GameObject>& offerGO,
                          const eng::Ref<eng::GameObject>& timeGO,
                          const eng::Ref<eng::Text>& timeText, int times);
};
