#include "screens/ScreenBot.h"

#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerCon.h"
#include "screens/CanvasAlphabetShop.h"
#include "screens/CanvasBallShop.h"
#include "screens/CanvasEndGame.h"
#include "screens/CanvasHome.h"
#include "screens/CanvasPopup.h"
#include "screens/UIManager.h"

namespace {

bool Pressable(eng::GameObject* go) {
    if (go == nullptr || !go->IsActiveInHierarchy()) return false;
    eng::Button* button = go->GetComponent<eng::Button>();
    return button != nullptr && button->IsInteractable();
}

bool Press(eng::GameObject* go) {
    if (!Pressable(go)) return false;
    go->GetComponent<eng::Button>()->Press();
    return true;
}

eng::GameObject* Child(UICanvas& screen, const char* parent, const char* child = nullptr) {
    eng::Transform* t = screen.gameObject()->transform()->Find(parent);
    if (t != nullptr && child != nullptr) t = t->Find(child);
    return t ? t->gameObject() : nullptr;
}

GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

// The ball the saving player wants in use: the newest one reached or owned, when it is newer
// than the one in use.
int WantedBall(const GameData& record) {
    for (int i = EnumCount<BallId>() - 1; i > ToInt(record.curBall); --i) {
        const BallState state = record.ballState.Get(static_cast<BallId>(i), BallState::HardLock);
        if (state == BallState::Lock || state == BallState::Unlock) return i;
    }
    return -1;
}

}  // namespace

void ScreenBot::Update() {
    if (engine.SceneLoadCount() != sceneLoads) {
        // A new scene: its screens are all new.
        sceneLoads = engine.SceneLoadCount();
        started = false;
        lastTapAt = -1e9;
        leftEndScreen = false;
        triedBallShop = false;
        for (bool& open : wasOpen) open = false;
    }
    NoteOpenings();
    UIManager* ui = UIManager::ins.Get();
    if (ui == nullptr) return;
    // Nothing can be pressed through the flash or the offline screen.
    if (ui->IsUICanvasOpened(UICanvasID::FlashScreen) || ui->IsUICanvasOpened(UICanvasID::Inet))
        return;

    PlayerCon* player = PlayerCon::ins.Get();
    if (player != nullptr && player->IsInRunningState()) started = true;
    if (spend && !started) {
        if (ui->IsUICanvasOpened(UICanvasID::AlphabetShop)) {
            if (Waited(UICanvasID::AlphabetShop)) PlayAlphabetShop();
            return;
        }
        if (ui->IsUICanvasOpened(UICanvasID::BallShop)) {
            if (Waited(UICanvasID::BallShop)) PlayBallShop();
            return;
        }
        if (ui->IsUICanvasOpened(UICanvasID::Home) && Waited(UICanvasID::Home) && SpendAtHome())
            return;
    }
    if (!started && ui->IsUICanvasOpened(UICanvasID::Home) && Waited(UICanvasID::Home)) {
        // The middle of the screen belongs to the tap area at every level: the buttons sit
        // along the edges. A touch can be swallowed (the power button's entrance blocks input
        // for a few seconds), so the bot taps again after a pause, as a player would.
        const double now = engine.GetTime().unscaledTime;
        if (now - lastTapAt < readSeconds) return;
        lastTapAt = now;
        const eng::ScreenState& screen = engine.GetScreen();
        TapAt(screen.width * 0.5f, screen.height * 0.5f);
        return;
    }
    if (leftEndScreen) return;
    if (spend && PlayPopup()) return;
    if (ui->IsUICanvasOpened(UICanvasID::EndGame) && Waited(UICanvasID::EndGame)) {
        auto* win = ui->GetUICanvas<CanvasEndGame>(UICanvasID::EndGame);
        if (win == nullptr || !Pressable(win->nothanksButton.Get())) return;
        eng::Transform* claimNode = win->gameObject()->transform()->Find("ClaimButton");
        eng::GameObject* claimButton = claimNode ? claimNode->gameObject() : nullptr;
        if (claim && Pressable(claimButton)) {
            claimButton->GetComponent<eng::Button>()->Press();
        } else {
            win->nothanksButton.Get()->GetComponent<eng::Button>()->Press();
        }
        leftEndScreen = true;
        outcome = Outcome::Won;
        return;
    }
    if (ui->IsUICanvasOpened(UICanvasID::Lose) && Waited(UICanvasID::Lose)) {
        UICanvas* lose = ui->GetUICanvas(UICanvasID::Lose);
        eng::Transform* retryNode =
            lose ? lose->gameObject()->transform()->Find("RetryButton") : nullptr;
        eng::GameObject* retry = retryNode ? retryNode->gameObject() : nullptr;
        if (!Pressable(retry)) return;
        retry->GetComponent<eng::Button>()->Press();
        leftEndScreen = true;
        outcome = Outcome::Lost;
    }
}

void ScreenBot::NoteOpenings() {
    UIManager* ui = UIManager::ins.Get();
    for (int i = 0; i < EnumCount<UICanvasID>(); ++i) {
        const auto id = static_cast<UICanvasID>(i);
        const bool open = ui != nullptr && ui->IsUICanvasOpened(id);
        if (open && !wasOpen[i]) {
            screens.emplace_back(EnumName(id));
            openedAt[i] = engine.GetTime().unscaledTime;
        }
        wasOpen[i] = open;
    }
}

bool ScreenBot::Waited(UICanvasID id) {
    return engine.GetTime().unscaledTime - openedAt[ToInt(id)] >= readSeconds;
}

void ScreenBot::TapAt(float x, float y) {
    using T = eng::PointerEvent::Type;
    engine.GetInput().Queue({T::Down, {x, y}, 0});
    engine.GetInput().Queue({T::Up, {x, y}, 0});
}

std::vector<std::string> ScreenBot::TakeScreens() {
    std::vector<std::string> out;
    out.swap(screens);
    return out;
}

ScreenBot::Outcome ScreenBot::TakeOutcome() {
    const Outcome o = outcome;
    outcome = Outcome::None;
    return o;
}

bool ScreenBot::Ready() {
    const double now = engine.GetTime().unscaledTime;
    if (now - lastPressAt < readSeconds) return false;
    lastPressAt = now;
    return true;
}

bool ScreenBot::SpendAtHome() {
    UIManager* ui = UIManager::ins.Get();
    auto* home = ui ? ui->GetUICanvas<CanvasHome>(UICanvasID::Home) : nullptr;
    GameData* record = Record();
    if (home == nullptr || record == nullptr) return false;
    // A character first, once the money beats its price and one is left to win.
    if (home->AlphaNotify.Get() && home->AlphaNotify.Get()->IsActiveSelf()) {
        const GameData& r = *record;
        bool locked = false;
        for (int i = 0; i < EnumCount<ItemId>() && !locked; ++i)
            locked = r.itemState.Get(static_cast<ItemId>(i), ItemState::Lock) == ItemState::Lock;
        if (locked && Pressable(home->AlphaShopObject.Get())) {
            if (!Ready()) return true;
            boughtCharacter = false;
            Press(home->AlphaShopObject.Get());
            return true;
        }
    }
    if (!triedBallShop && WantedBall(*record) >= 0 && Pressable(home->BallShopObject.Get())) {
        if (!Ready()) return true;
        // Once per scene: a ball that cannot be unlocked now waits for the next visit.
        triedBallShop = true;
        Press(home->BallShopObject.Get());
        return true;
    }
    // Then the upgrades that cost at most half of the money: the rest is saved.
    struct Offer {
        eng::GameObject* button;
        eng::GameObject* priceGroup;
        int price;
    } offers[] = {
        {home->InitScoreButtonObject.Get(), home->initScoreCostGO.Get(), home->initScoreCost},
        {home->IncomeButtonObject.Get(), home->incomeCostGO.Get(), home->incomeCost},
        {home->PowerButtonObject.Get(), home->powerCostGO.Get(), home->powerCost},
    };
    for (const Offer& o : offers) {
        const bool paid = o.priceGroup != nullptr && o.priceGroup->IsActiveSelf();
        if (!paid || !Pressable(o.button) || o.price * 2 > record->money) continue;
        if (!Ready()) return true;
        const int before = record->money;
        Press(o.button);
        if (record->money < before) ++upgradesBought;
        return true;
    }
    return false;
}

void ScreenBot::PlayAlphabetShop() {
    UIManager* ui = UIManager::ins.Get();
    auto* shop = ui ? ui->GetUICanvas<CanvasAlphabetShop>(UICanvasID::AlphabetShop) : nullptr;
    if (shop == nullptr || shop->isUnlockRandom || !Ready()) return;
    eng::CanvasGroup* cash = shop->canvasGroup1.Get();
    if (!boughtCharacter && cash != nullptr && cash->interactable) {
        boughtCharacter = Press(Child(*shop, "UnlockCash", "UnlockCashButton"));
        if (boughtCharacter) return;
    }
    // The letters are all won: the costumes, on the other tab.
    if (!boughtCharacter && shop->curSection == 0 && !shop->CheckUnlockable()) {
        Press(Child(*shop, "SectionButton1"));
        return;
    }
    Press(Child(*shop, "ExitButton"));
}

void ScreenBot::PlayBallShop() {
    UIManager* ui = UIManager::ins.Get();
    auto* shop = ui ? ui->GetUICanvas<CanvasBallShop>(UICanvasID::BallShop) : nullptr;
    GameData* record = Record();
    if (shop == nullptr || record == nullptr || !Ready()) return;
    const int wanted = WantedBall(*record);
    // Stuck (no advert to unlock it with): leave after a while, as a player would.
    const bool tooLong =
        engine.GetTime().unscaledTime - openedAt[ToInt(UICanvasID::BallShop)] > 8.0;
    if (wanted >= 0 && !tooLong) {
        ButtonData* target = shop->buttonDataList[static_cast<size_t>(wanted)].Get();
        if (shop->curButtonData.Get() != target) {
            Press(target ? target->gameObject() : nullptr);
            return;
        }
        if (Press(shop->EquipButton.Get()) || Press(shop->UnlockButton.Get())) return;
        // The advert button waits for an advert to be ready.
        if (shop->UnlockButton.Get() && shop->UnlockButton.Get()->IsActiveSelf()) return;
    }
    Press(Child(*shop, "ExitButton"));
}

bool ScreenBot::PlayPopup() {
    UIManager* ui = UIManager::ins.Get();
    GameManager* gm = GameManager::ins.Get();
    if (ui == nullptr) return false;
    if (ui->IsUICanvasOpened(UICanvasID::Popup)) {
        auto* popup = ui->GetUICanvas<CanvasPopup>(UICanvasID::Popup);
        if (popup == nullptr || !Waited(UICanvasID::Popup) || !Ready()) return true;
        if (Press(Child(*popup, "Panel", "KeepItButton"))) return true;
        // No advert to keep it with: decline once that button shows; the shop still has it.
        if (engine.GetTime().unscaledTime - openedAt[ToInt(UICanvasID::Popup)] > 4.0)
            Press(popup->nothanksButton.Get());
        return true;
    }
    // The win screen has just made a ball reachable: stay for its popup.
    return gm != nullptr && gm->isSpecialOffer && ui->IsUICanvasOpened(UICanvasID::EndGame);
}
