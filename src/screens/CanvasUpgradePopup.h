#pragma once

#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "screens/UICanvas.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

// The upgrade offer between a finished level and its end screen: one more level of the shield
// and of the power booster, free the first time, for money when the player can pay, and worth
// two levels for a rewarded advert when the player cannot. Its no-thanks button shows up after a
// short delay and leads, through an interstitial, to the end screen. No flow of the game opens
// it (the shield changes nothing in a run, so offering it after a level would sell nothing); it
// is opened by its screen id, from the tester panel.
class CanvasUpgradePopup : public UICanvas {
public:
    eng::Ref<eng::Text> shieldLevelText;
    eng::Ref<eng::Text> shieldCostText;
    eng::Ref<eng::GameObject> shieldCostObject;
    eng::Ref<eng::GameObject> shieldFreeObject;
    eng::Ref<eng::Text> powerLevelText;
    eng::Ref<eng::Text> powerCostText;
    eng::Ref<eng::GameObject> powerCostObject;
    eng::Ref<eng::GameObject> powerFreeObject;
    eng::Ref<eng::Text> moneyText;
    eng::Ref<eng::GameObject> noThanksButton;

    // The level being shown (working value) and the current prices.
    int i = 0;
    int shieldCost = 0;
    int powerCost = 0;

    void OnOpenCanvas() override;
    void Setup();

    void OnClickShieldButton();
    void OnClickPowerButton();
    void OnClickNoThanksButton();

    // Escape: the no-thanks button, once it shows.
    void Update() override;

    static eng::Prefab Template();

private:
    enum class Offer { Shield, Power };
    void SetupOffer(Offer offer);
    void OfferClick(Offer offer);
    void GoToEndScreen();
    bool isLeaving = false;
};
