/*
 * Runs the home screen between runs. Opening it brings up the HUD, lays out the buttons for the
 * level index, fills the texts from the saved record and hands the canvas to the camera. An
 * upgrade click either takes money at once or waits for a rewarded advert, and both paths meet in
 * GrantUpgrade, which changes the record and then refreshes the buttons. The shared state is that
 * record plus the prices cached by the last refresh, so the button updates must run before a click
 * can be judged. Delayed steps and advert callbacks look the screen or its manager up again when
 * they fire, because either may be gone by then.
 */
#include "screens/CanvasHome.h"

#include <cstdio>
#include <string>

#include "frame/AnimString.h"
#include "frame/CalculateUpgradeCost.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "frame/SceneLinks.h"
#include "frame/Variables.h"
#include "platform/core/Animator.h"
#include "platform/core/Ease.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerRunningState.h"
#include "presentation/Effect.h"
#include "presentation/EffectPool.h"
#include "screens/CanvasFlashScreen.h"
#include "screens/ScreenOutside.h"
#include "screens/UIManager.h"

// SetupButton sets this before the entrance starts, so opening home again while it plays, or later
// at the same level, does not start it a second time.
bool CanvasHome::isShow = false;
namespace {
// Process-wide, back to its first value when an engine starts alone (ProcessState.h).
[[maybe_unused]] const bool kIsShowKept =
    eng::ProcessState::RegisterFirstValue("CanvasHome::isShow", CanvasHome::isShow);
}  // namespace

namespace {

// The home screen renders in the camera's space this far in front of it.
constexpr float kHomePlaneDistance = 5.0f;

// Gives the manager's own record, not a copy: a write through this pointer changes the live data.
// It is null when there is no DataManager, and the callers check for that.
GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

// Rounds to a fixed number of decimals and keeps trailing zeros, so 1.2 with two decimals reads
// "1.20". The buffer size bounds the write.
std::string Fixed(float value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}

// An empty reference is skipped, so callers can pass any button or badge without checking it
// first.
void SetActive(const eng::Ref<eng::GameObject>& ref, bool active) {
    if (eng::GameObject* go = ref.Get()) go->SetActive(active);
}

void SetText(const eng::Ref<eng::Text>& ref, const std::string& text) {
    if (eng::Text* t = ref.Get()) t->text = text;
}

// The controller's readings, or the same rules on the record when the scene has no player.
float StartScore(const GameData& record) {
    // The upgrade buttons read their figures through these three helpers, so they show what the
    // player controller reports whenever there is one.
    if (PlayerCon* p = PlayerCon::ins.Get()) return p->StartScore();
    return static_cast<float>(record.playerScore);
}
float Income(const GameData& record) {
    if (PlayerCon* p = PlayerCon::ins.Get()) return p->Income();
    // Each income level adds 0.05 to a base of 1: level 0 gives 1.00 and level 4 gives 1.20.
    return 1.0f + 0.05f * static_cast<float>(record.incomeMoneyValue);
}
float PowerTime(const GameData& record) {
    if (PlayerCon* p = PlayerCon::ins.Get()) return p->PowerTime();
    // Level 0 means no power time at all. The first level jumps to 2.0 seconds and each further
    // one adds 0.2, so level 3 gives 2.4.
    return record.boostLevel == 0 ? 0.0f : 1.8f + 0.2f * static_cast<float>(record.boostLevel);
}

// Null both when there is no player and when the player has no ball, so one check covers the two
// cases.
PlayerBalls* Ball() {
    PlayerCon* p = PlayerCon::ins.Get();
    return p ? p->playerBall.Get() : nullptr;
}

}  // namespace

void CanvasHome::OnOpenCanvas() {
    UICanvas::OnOpenCanvas();
    FlashOut();

    if (UIManager* ui = UIManager::ins.Get()) {
        UICanvas* hud = ui->GetUICanvas(UICanvasID::GamePlay);
        // Stored even when null, so OnCloseCanvas acts on the HUD found at this opening and not on
        // one from an earlier opening.
        canvasGameplay = hud;
        if (hud != nullptr) hud->gameObject()->SetActive(true);
    }

    // Comes before the texts because it decides which buttons are visible. The updates below still
    // fill hidden buttons, which keeps all three cached prices current.
    SetupButton();
    UpdateMoneyText();
    UpdateInitScoreButton();
    UpdateIncomeButton();
    UpdatePowerButton();
    UpdateLevelText();
    UpdateAlphaNotify();
    UpdateBallNotify();

    if (eng::Animator* a = panelAnim.Get()) a->Play(AnimString::HOME_PANEL_NORMAL);

    // Without a camera link the canvas keeps the render mode it already has. The mode, the camera
    // and the distance belong together: camera-space rendering needs a camera to measure the plane
    // distance from.
    if (auto* camera = SceneLink<CameraConLink>()) {
        camera->SetHomeCam(true);
        if (eng::Canvas* c = canvas.Get()) {
            c->renderMode = eng::RenderMode::ScreenSpaceCamera;
            c->worldCamera = camera->MainCamera();
            c->planeDistance = kHomePlaneDistance;
        }
    }
}

void CanvasHome::OnCloseCanvas() {
    UICanvas::OnCloseCanvas();
    if (auto* camera = SceneLink<CameraConLink>()) camera->SetHomeCam(false);
    // A shop or another screen replaced home: the HUD goes too. During a run it stays.
    PlayerCon* player = PlayerCon::ins.Get();
    // A missing player counts as not running, so the HUD is hidden then as well.
    if (player == nullptr || !player->IsInRunningState())
        if (UICanvas* hud = canvasGameplay.Get()) hud->gameObject()->SetActive(false);
}

void CanvasHome::FlashOut() {
    GameManager* gm = GameManager::ins.Get();
    UIManager* ui = UIManager::ins.Get();
    if (ui == nullptr) return;
    // With no flash pending, or no game manager to ask, the flash screen is simply closed, so it
    // cannot stay over home.
    if (gm == nullptr || !gm->isFlashScreen) {
        ui->CloseUI(UICanvasID::FlashScreen);
        return;
    }
    if (auto* flash = ui->OpenUI<CanvasFlashScreen>(UICanvasID::FlashScreen)) flash->FlashOut();
    // Cleared as soon as the fade starts, so the next opening of home takes the short path above.
    gm->isFlashScreen = false;
    ScreenOutside::Schedule(
        Variables::ANIM_KEY_FLASH_SCREEN_OUT_TIME,
        [] {
            if (UIManager* manager = UIManager::ins.Get())
                manager->CloseUI(UICanvasID::FlashScreen);
        },
        this);
}

void CanvasHome::SetupButton() {
    GameData* record = Record();
    const int level = record ? record->level : 0;
    // A missing record is treated as level index 0, which leaves only the tap area and the
    // settings button to use.
    if (level == 0) {
        for (auto* ref : {&InitScoreButtonObject, &IncomeButtonObject, &PowerButtonObject,
                          &AlphaShopObject, &BallShopObject, &plusInitScoreGO})
            SetActive(*ref, false);
        // Only the lower edge moves; the x offset is read back and written unchanged.
        if (eng::RectTransform* tap = clickRect.Get())
            tap->SetOffsetMin({tap->GetOffsetMin().x, kTapAreaBottomFirstLevel});
    } else if (level == 1) {
        for (auto* ref : {&InitScoreButtonObject, &IncomeButtonObject, &AlphaShopObject,
                          &BallShopObject, &plusInitScoreGO})
            SetActive(*ref, true);
        // With power hidden, the other two upgrades move from their three-button places to a
        // centred pair at -165 and 165.
        SetActive(PowerButtonObject, false);
        if (eng::RectTransform* r = InitRect.Get()) r->SetAnchoredPositionX(kPairLeftX);
        if (eng::RectTransform* r = IncomeRect.Get()) r->SetAnchoredPositionX(kPairRightX);
    } else {
        for (auto* ref : {&InitScoreButtonObject, &IncomeButtonObject, &PowerButtonObject,
                          &AlphaShopObject, &BallShopObject, &plusInitScoreGO})
            SetActive(*ref, true);
        // Levels above 2 never play the entrance, even if it has not been seen in this run of the
        // app.
        if (level == 2 && !isShow) {
            isShow = true;
            PowerAppearProShow();
        }
    }
}

// Plays the entrance as a chain in which each step starts the next: wait 0.92 s, slide the pair
// left over 0.82 s, raise the power button over 0.83 s, wait 0.32 s, pull in the power bar, wait
// 0.94 s, then give control back. That is about 3.83 s in all. The block panel is on throughout,
// and only the last step removes it and enables the panel's animator again.
void CanvasHome::PowerAppearProShow() {
    SetActive(blockPanel, true);
    // The panel's own animation would fight the positions below.
    if (eng::Animator* a = panelAnim.Get()) a->SetEnabled(false);
    // Starts from the two-button layout of the previous level, so the slide to the three-button
    // places is visible.
    if (eng::RectTransform* r = InitRect.Get()) r->SetAnchoredPositionX(kPairLeftX);
    if (eng::RectTransform* r = IncomeRect.Get()) r->SetAnchoredPositionX(kPairRightX);
    // The power button hangs from the bottom edge, so a negative height parks it below the screen
    // until its turn comes.
    if (eng::RectTransform* r = powerRect.Get()) r->SetAnchoredPositionY(-500.0f);
    auto* hud = SceneLink<CanvasGameplayLink>();
    if (hud != nullptr)
        if (eng::RectTransform* bar = hud->PowerBarRect()) bar->SetAnchoredPositionX(500.0f);

    eng::Ref<CanvasHome> self = this;
    ScreenOutside::Schedule(
        0.92f,
        [self] {
            CanvasHome* home = self.Get();
            if (home == nullptr) return;
            // Both slides last equally long, so it is enough for the second one to carry the
            // completion step.
            eng::Tweens::AnchorPosX(home->InitRect.Get(), kTrioLeftX, 0.82f)
                .SetEase(eng::Ease::OutSine);
            eng::Tweens::AnchorPosX(home->IncomeRect.Get(), kTrioMiddleX, 0.82f)
                .SetEase(eng::Ease::OutSine)
                .OnComplete([self] {
                    CanvasHome* h = self.Get();
                    if (h == nullptr) return;
                    eng::RectTransform* power = h->powerRect.Get();
                    // Moved closer before the rise, so the tween covers 720 units, from -300 to
                    // 420, and not the full 920 from its parking place.
                    if (power != nullptr) power->SetAnchoredPositionY(-300.0f);
                    eng::Tweens::AnchorPosY(power, kUpgradeRowY, 0.83f)
                        .SetEase(eng::Ease::OutSine)
                        .OnComplete([self] {
                            ScreenOutside::Schedule(
                                0.32f,
                                [self] {
                                    // The HUD is looked up again here, since more than two seconds
                                    // have passed since the entrance began.
                                    if (auto* bar = SceneLink<CanvasGameplayLink>())
                                        bar->PullPowerBar();
                                    ScreenOutside::Schedule(
                                        0.94f,
                                        [self] {
                                            CanvasHome* last = self.Get();
                                            if (last == nullptr) return;
                                            SetActive(last->blockPanel, false);
                                            if (eng::Animator* a = last->panelAnim.Get())
                                                a->SetEnabled(true);
                                        },
                                        self.Get());
                                },
                                self.Get());
                        });
                });
        },
        this);
}

// Price and offer share one place on the button, so exactly one of them is shown. The count badge
// goes with the price, because it tells how many upgrades the money buys; the times argument is
// ignored for an offer.
void CanvasHome::ShowPriceOrOffer(bool isOffer, const eng::Ref<eng::GameObject>& costGO,
                                  const eng::Ref<eng::GameObject>& offerGO,
                                  const eng::Ref<eng::GameObject>& timeGO,
                                  const eng::Ref<eng::Text>& timeText, int times) {
    SetActive(costGO, !isOffer);
    SetActive(offerGO, isOffer);
    SetActive(timeGO, !isOffer);
    if (!isOffer) SetText(timeText, "x" + std::to_string(times));
}

void CanvasHome::UpdateInitScoreButton() {
    GameData* record = Record();
    if (record == nullptr) return;
    SetText(InitScoreLevelText,
            "+ " + std::to_string(static_cast<int>(StartScore(*record))) + " 分");
    initScoreCost = CalculateUpgradeCost::GetInitScoreCost(record->playerScore);
    // Strictly less, so money equal to the price still buys. UpgradeClick uses the same
    // comparison, which keeps the button's look and its effect in step.
    const bool isOffer = record->money < initScoreCost;
    if (!isOffer) SetText(InitScoreCostText, std::to_string(initScoreCost) + " $");
    ShowPriceOrOffer(isOffer, initScoreCostGO, initScoreOfferGO, initTimeObject, initTimeText,
                     isOffer ? 0 : CalculateUpgradeCost::GetInitUpgradeTimes());
    // The badge promises the two levels that GrantUpgrade gives for an advert, so it appears only
    // with the offer.
    SetActive(plus10InitScoreObject, isOffer);
}

void CanvasHome::UpdateIncomeButton() {
    GameData* record = Record();
    if (record == nullptr) return;
    const float factor = Income(*record);
    // Shows the present factor and the next one: at income level 3 the record's rule gives "x1.15
    // -> x1.20". The 0.05 here must match the step used in Income.
    SetText(IncomeLevelText, "x" + Fixed(factor, 2) + " -> x" + Fixed(factor + 0.05f, 2));
    incomeCost = CalculateUpgradeCost::GetIncomeCost(record->incomeMoneyValue);
    const bool isOffer = record->money < incomeCost;
    if (!isOffer) SetText(IncomeCostText, std::to_string(incomeCost) + "$");
    ShowPriceOrOffer(isOffer, incomeCostGO, incomeOfferGO, incomeTimeObject, incomeTimeText,
                     isOffer ? 0 : CalculateUpgradeCost::GetIncomeUpgradeTimes());
}

void CanvasHome::UpdatePowerButton() {
    GameData* record = Record();
    if (record == nullptr) return;
    SetText(PowerLevelText, Fixed(PowerTime(*record), 1) + " 秒");
    powerCost = CalculateUpgradeCost::GetBoosterCost(record->boostLevel);
    const bool isOffer = record->money < powerCost;
    if (!isOffer) SetText(PowerCostText, std::to_string(powerCost) + "$");
    ShowPriceOrOffer(isOffer, powerCostGO, powerOfferGO, powerTimeObject, powerTimeText,
                     isOffer ? 0 : CalculateUpgradeCost::GetPowerUpgradeTimes());
}

void CanvasHome::UpdateMoneyText() {
    if (GameData* record = Record()) SetText(moneyText, std::to_string(record->money));
}

void CanvasHome::UpdateLevelText() {
    // The stored level counts from zero, so index 0 is shown as "Lv.1".
    if (GameData* record = Record()) SetText(LevelText, "Lv." + std::to_string(record->level + 1));
}

void CanvasHome::UpdateAlphaNotify() {
    GameData* record = Record();
    // Exactly 500 does not raise the notice; 501 does.
    SetActive(AlphaNotify, record != nullptr && record->money > kAlphaNotifyMoney);
}

void CanvasHome::UpdateBallNotify() {
    GameData* record = Record();
    SetActive(BallNotify, record != nullptr && !record->notifyBall.empty());
}

void CanvasHome::OnClickInitScoreButton() {
    UpgradeClick(Upgrade::InitScore);
}
void CanvasHome::OnClickIncomeButton() {
    UpgradeClick(Upgrade::Income);
}
void CanvasHome::OnClickPowerButton() {
    UpgradeClick(Upgrade::Power);
}

// Sound and vibration come first, so a click is felt whether it leads to a purchase or to an
// advert.
void CanvasHome::UpgradeClick(Upgrade kind) {
    GameData* record = Record();
    if (record == nullptr) return;
    ScreenOutside::PlaySound(SoundType::NewItemUnlock);
    ScreenOutside::MakeVibrate(eng::HapticTypes::HeavyImpact);
    // The price is the one shown at the last refresh.
    const int price = kind == Upgrade::InitScore ? initScoreCost
                      : kind == Upgrade::Income  ? incomeCost
                                                 : powerCost;
    if (record->money < price) {
        // Indexed by the enum's value, so the names must stay in the order InitScore, Income,
        // Power.
        static constexpr const char* kAdNames[] = {"Upgrade Init score", "Upgrade income",
                                                   "Upgrade power"};
        eng::Ref<CanvasHome> self = this;
        ScreenOutside::ShowRewardedAd(
            kAdNames[static_cast<int>(kind)],
            [self, kind] {
                // The advert may close after the scene has gone; then there is nothing to grant to.
                if (CanvasHome* home = self.Get()) home->GrantUpgrade(kind, true);
            },
            nullptr);
        return;
    }
    // Money is taken before the grant, because the refresh inside GrantUpgrade prices the buttons
    // from what is left.
    record->money -= price;
    GrantUpgrade(kind, false);
}

// Takes no money itself: a purchase has already paid and an advert costs nothing. The type string
// and the new level are gathered along the way for the event sent at the end.
void CanvasHome::GrantUpgrade(Upgrade kind, bool viaAd) {
    GameData* record = Record();
    if (record == nullptr) return;
    int newLevel = 0;
    std::string type;
    switch (kind) {
        case Upgrade::InitScore: {
            const int step = viaAd ? 2 : 1;
            record->playerScore += step;
            newLevel = record->playerScore;
            type = viaAd ? "start_level_ads" : "start_level";
            UpgradeGlow();
            // The ball already on the scene receives the same step as the record, so its score
            // follows without reloading home.
            if (PlayerBalls* ball = Ball()) ball->UpdateScore(step);
            break;
        }
        case Upgrade::Income:
            record->incomeMoneyValue += 1;
            newLevel = record->incomeMoneyValue;
            type = viaAd ? "income_ads" : "income";
            break;
        case Upgrade::Power:
            record->boostLevel += viaAd ? 2 : 1;
            newLevel = record->boostLevel;
            type = viaAd ? "power_ads" : "power";
            break;
    }
    RefreshAfterUpgrade(kind);
    ScreenOutside::UpgradeEvent(type, newLevel);
}

void CanvasHome::RefreshAfterUpgrade(Upgrade kind) {
    // All three buttons are refreshed because they share one purse. With 120 in hand and prices of
    // 100 and 50, buying the first leaves 20 and turns the second into an offer.
    UpdateInitScoreButton();
    UpdateIncomeButton();
    UpdatePowerButton();
    UpdateMoneyText();
    UpdateAlphaNotify();
    const eng::Ref<eng::Animator>& anim = kind == Upgrade::InitScore ? initAnim
                                          : kind == Upgrade::Income  ? incomeAnim
                                                                     : powerAnim;
    if (eng::Animator* a = anim.Get()) a->SetTrigger(AnimString::BUTTON_CLICK);
}

// Purely visual: with no ball, no pool or no effect to be had it quietly does nothing, and the
// upgrade itself still counts.
void CanvasHome::UpgradeGlow() {
    PlayerBalls* ball = Ball();
    EffectPool* pool = EffectPool::ins.Get();
    if (ball == nullptr || pool == nullptr) return;
    Effect* effect = pool->Pop(EffectType::UpgradeGlowUp, ball->transform()->GetPosition(),
                               eng::IdentityRotation());
    if (effect == nullptr) return;
    // Placed by the glow's own offset and grown with the ball; it stays the pool's, so the pool
    // takes it back when its time is up.
    eng::Transform* pivot = ball->modelPivot.get();
    if (pivot == nullptr) pivot = ball->transform();
    effect->SetupEffect(pivot, pivot);
}

void CanvasHome::OnClickPlusScoreButton() {
    eng::Ref<CanvasHome> self = this;
    ScreenOutside::ShowRewardedAd(
        "Plus init score temp",
        [self] {
            CanvasHome* home = self.Get();
            if (home == nullptr) return;
            // For this run only: the stored start score does not change.
            if (PlayerBalls* ball = Ball()) {
                // The bonus is set, not added to, while UpdateScore adds the same 100 to the ball
                // already on the scene.
                ball->plusInitScore = 100;
                ball->UpdateScore(100);
            }
            home->UpgradeGlow();
            // One bonus per visit: the button stays hidden until SetupButton shows it again at
            // level index 1 or above.
            SetActive(home->plusInitScoreGO, false);
        },
        nullptr);
}

void CanvasHome::OnStartClick() {
    // The player starts running before home closes. OnCloseCanvas then finds a run in progress and
    // leaves the HUD up.
    if (PlayerCon* player = PlayerCon::ins.Get()) player->SwitchState(player->runningState.get());
    ScreenOutside::Schedule(
        Variables::ANIM_KEY_HOME_PANEL_OUT,
        [] {
            if (UIManager* ui = UIManager::ins.Get()) ui->CloseUI(UICanvasID::Home);
        },
        this);
    // The delay above gives this exit animation its time before the screen is closed.
    if (eng::Animator* a = panelAnim.Get()) a->Play(AnimString::HOME_PANEL_OUT);
}

void CanvasHome::OpenShop(UICanvasID shop) {
    if (UIManager* ui = UIManager::ins.Get()) ui->OpenUI(shop);
    ScreenOutside::PlaySound(SoundType::StoreClick);
    Close();
}

void CanvasHome::OnClickAlphabetShopButton() {
    OpenShop(UICanvasID::AlphabetShop);
}
void CanvasHome::OnClickBallShopButton() {
    OpenShop(UICanvasID::BallShop);
}

void CanvasHome::OnClickSettingButton() {
    // Home is not closed here, so it is still open beneath the settings.
    if (GameManager* gm = GameManager::ins.Get()) gm->PauseGame();
    if (UIManager* ui = UIManager::ins.Get()) ui->OpenUI(UICanvasID::Setting);
}
