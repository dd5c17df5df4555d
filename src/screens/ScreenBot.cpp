#include "screens/ScreenBot.h"

#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerCon.h"
#include "screens/CanvasEndGame.h"
#include "screens/UIManager.h"

namespace {

bool Pressable(eng::GameObject* go) {
    if (go == nullptr || !go->IsActiveInHierarchy()) return false;
    eng::Button* button = go->GetComponent<eng::Button>();
    return button != nullptr && button->IsInteractable();
}

}  // namespace

void ScreenBot::Update() {
    if (engine.SceneLoadCount() != sceneLoads) {
        // A new scene: its screens are all new.
        sceneLoads = engine.SceneLoadCount();
        started = false;
        lastTapAt = -1e9;
        leftEndScreen = false;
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
