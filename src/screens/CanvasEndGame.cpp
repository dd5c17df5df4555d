/*
 * Runs the win screen from its opening to the scene reload. OnOpenCanvas pays finalBonus into the
 * shared game record at once; while balls remain, CalculatePercent animates the progress and the
 * end of the fill starts the money count, otherwise the count starts straight away. Update keeps
 * turning the pointer's position into moneyBonus, which the claim button adds on top of the pay
 * already made. Progress has to be worked out before the record's level advances. Delayed
 * callbacks hold a Ref and test it again, and isLeaving lets just one exit go through.
 */
#include "screens/CanvasEndGame.h"

#include <charconv>
#include <cmath>
#include <string>

#include "frame/AssetHolder.h"
#include "frame/DataManager.h"
#include "frame/GameConfigSO.h"
#include "frame/GameManager.h"
#include "frame/SceneLinks.h"
#include "frame/Variables.h"
#include "platform/core/Ease.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "player/PlayerCon.h"
#include "screens/CanvasFlashScreen.h"
#include "screens/ScreenOutside.h"
#include "screens/UIManager.h"

namespace {

// Points into the DataManager's own data, not at a copy, so writes through it change the game's
// record. It is null without a manager, and delayed callbacks fetch it again rather than keep it.
GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

void SetActive(const eng::Ref<eng::GameObject>& ref, bool active) {
    if (eng::GameObject* go = ref.Get()) go->SetActive(active);
}

void SetText(const eng::Ref<eng::Text>& ref, const std::string& text) {
    if (eng::Text* t = ref.Get()) t->text = text;
}

// The shortest text that reads back as the same float (1.05, not 1.0499999).
std::string ShortFloat(float value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the range up to result.ptr.
    // The shortest form of a float takes far fewer than 32 characters.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

int CanvasEndGame::EarnedMoney() const {
    auto* level = SceneLink<LevelManagerLink>();
    return level ? level->GetEarnedMoney() : 0;
}

// The player's own figure wins; the record is the fallback when there is no player. There each
// income step adds 5%: incomeMoneyValue 10 gives 1.0 + 0.05 * 10 = 1.5.
float CanvasEndGame::IncomeFactor() const {
    if (PlayerCon* p = PlayerCon::ins.Get()) return p->Income();
    const GameData* record = Record();
    return 1.0f + 0.05f * static_cast<float>(record ? record->incomeMoneyValue : 0);
}

void CanvasEndGame::OnOpenCanvas() {
    UICanvas::OnOpenCanvas();
    eng::Time::SetTimeScale(1.0f);
    StartPointer();
    SetActive(nothanksButton, false);
    SetActive(moneyMultipleObject, false);
    SetText(moneyEarnedText, "0");

    GameData* record = Record();
    if (record == nullptr) return;
    // Rounded down to whole money: 120 earned at a factor of 1.5 gives 180. This is paid on
    // opening, so leaving by either button, or not at all, can't lose it. The button text below
    // must be set after this.
    finalBonus = static_cast<int>(std::floor(IncomeFactor() * static_cast<float>(EarnedMoney())));
    record->money += finalBonus;
    UpdateNothanksButton();

    eng::Ref<CanvasEndGame> self = this;
    auto showNoThanks = [self] {
        if (CanvasEndGame* s = self.Get()) SetActive(s->nothanksButton, true);
    };
    if (ToInt(record->unlockTarget) < EnumCount<BallId>()) {
        // The images must be chosen before CalculatePercent, because that may move unlockTarget on
        // to the next ball while this screen still shows the one just finished.
        ShowBallImages(*record);
        CalculatePercent();
        SetActive(BlockPanel, true);
        noThanksTask = ScreenOutside::Schedule(Variables::TIMER_DELAY_NO_THANK_BUTTON_APPEAR,
                                               showNoThanks, this);
    } else {
        // Every ball is earned: no progress to show.
        SetActive(ImageObject, false);
        SetActive(ShadowObject, false);
        SetActive(ProgressText, false);
        ScreenOutside::Schedule(
            kBlockPanelDelayNoProgress,
            [self] {
                if (CanvasEndGame* s = self.Get()) SetActive(s->BlockPanel, false);
            },
            this);
        noThanksTask = ScreenOutside::Schedule(kNoThanksDelayNoProgress, showNoThanks, this);
        UpdateMoneyEarned();
    }

    // The progress above read the level just won; the level advances only now.
    record->level += 1;
    if (auto* level = SceneLink<LevelManagerLink>()) record->curLevelPrefabs = level->GetLevel();

    // Only an item still in the Lock state is changed, so one that has already moved past it keeps
    // its state.
    if (ScreenOutside::IsUnlockItemOnTrial() &&
        record->itemState.Get(record->curRandomItem, ItemState::Lock) == ItemState::Lock)
        record->itemState.Set(record->curRandomItem, ItemState::Unlock);

    if (auto* blocks = SceneLink<BreakBlockBuilderLink>()) blocks->RetrieveBlock();
    ScreenOutside::ReShowBanner();
}

void CanvasEndGame::OnCloseCanvas() {
    UICanvas::OnCloseCanvas();
    // Stops a pending task from showing the button on a closed screen. The cleared handle makes a
    // second close do nothing here.
    if (noThanksTask) {
        ScreenOutside::StopTask(noThanksTask, this);
        noThanksTask = {};
    }
}

void CanvasEndGame::ShowBallImages(const GameData& record) {
    AssetHolder* assets = AssetHolder::ins.Get();
    if (assets == nullptr || !assets->gameConfigSO) return;
    const GameConfigSO& config = *assets->gameConfigSO;
    // The ball's number is the index into both icon lists. Each list is checked by itself, so a
    // list that is too short leaves its image with the sprite it had.
    const size_t target = static_cast<size_t>(ToInt(record.unlockTarget));
    if (eng::Image* image = ballImage.Get(); image && target < config.ballUnlockIconList.size())
        image->sprite = config.ballUnlockIconList[target];
    if (eng::Image* image = shadowImage.Get(); image && target < config.ballLockIconList.size())
        image->sprite = config.ballLockIconList[target];
}

void CanvasEndGame::CalculatePercent() {
    GameData* record = Record();
    if (record == nullptr) return;
    const BallId target = record->unlockTarget;
    const int gap = record->ballUnlockLevelGap.Get(target, 0);
    // The first three balls use their own gap alone; later ones add the extra gap from
    // ScreenOutside.
    const bool isFirstBalls =
        target == BallId::Ball0 || target == BallId::Ball1 || target == BallId::Ball2;
    const int extra =
        isFirstBalls ? 0 : static_cast<int32_t>(ScreenOutside::BaseBallAddictionUnlockGap());
    // A gap of zero levels (bad data) would divide by zero: such a ball counts as one level away.
    const int total = std::max(gap + extra, 1);

    // Single-precision throughout, so that 24 of 25 levels gives exactly 96.
    const float x = static_cast<float>(record->level - record->baseUnlockLevel + 1);
    const float t = static_cast<float>(total);
    // Progress after this win, capped at 100. With total 4, level 5 and baseUnlockLevel 4, x is 2,
    // so the display runs from 25 to 50.
    const int per = std::min(static_cast<int>(std::floor(x / t * 100.0f)), 100);
    // Progress before this win, which is where the animation starts; the first win towards a ball
    // gives x = 1 and so starts from 0.
    const int from = std::min(static_cast<int>(std::floor((x - 1.0f) / t * 100.0f)), 100);

    eng::Ref<CanvasEndGame> self = this;
    // The tween outlives this call and its getter and setter need the same number, so they share
    // ownership of it.
    auto shown = std::make_shared<float>(static_cast<float>(from));
    SetText(percentage, std::to_string(from) + "%");
    eng::Tweens::To([shown] { return *shown; },
                    [self, shown](float v) {
                        *shown = v;
                        if (CanvasEndGame* s = self.Get())
                            SetText(s->percentage, std::to_string(static_cast<int>(v)) + "%");
                    },
                    static_cast<float>(per), kProgressSeconds)
        .SetEase(eng::Ease::OutQuad)
        .SetOwner(gameObject())
        .OnComplete([self] {
            if (CanvasEndGame* s = self.Get()) SetActive(s->BlockPanel, false);
        });

    if (eng::Image* image = ballImage.Get())
        image->SetFillAmount(static_cast<float>(from) / 100.0f);
    // The fill runs beside the percentage text for the same time, but their ends do different
    // jobs: the text's end lifts BlockPanel, the fill's end starts the money count and, for a
    // finished ball, schedules the popup. The captured per decides that, since the record already
    // points at the next ball by then.
    eng::Tweens::FillAmount(ballImage.Get(), static_cast<float>(per) / 100.0f, kProgressSeconds)
        .OnComplete([self, per] {
            CanvasEndGame* s = self.Get();
            if (s == nullptr) return;
            if (per >= kUnlockPercent) {
                ScreenOutside::Schedule(
                    kPopupDelay,
                    [] {
                        if (UIManager* ui = UIManager::ins.Get()) ui->OpenUI(UICanvasID::Popup);
                    },
                    s);
            }
            s->UpdateMoneyEarned();
        });

    // Done now rather than when the animation ends: UnlockHandle counts on the level not having
    // advanced yet.
    if (per >= kUnlockPercent) UnlockHandle();
}

void CanvasEndGame::UnlockHandle() {
    GameData* record = Record();
    if (record == nullptr) return;
    // The caller raises the level by one afterwards, so this equals the next level to be played.
    // Finishing a ball at level 7 stores 8; the next win, at level 8, gives 8 - 8 + 1 = 1 level of
    // progress.
    record->baseUnlockLevel = record->level + 1;
    const BallId target = record->unlockTarget;
    if (ToInt(target) >= EnumCount<BallId>()) return;
    record->ballState.Set(target, BallState::Lock);
    record->notifyBall.push_back(ToInt(target));
    if (GameManager* gm = GameManager::ins.Get()) {
        gm->targetUnlockBall = target;
        gm->isSpecialOffer = true;
    }
    // Moves on last, after the finished ball has been noted everywhere. After the last ball the
    // value equals EnumCount<BallId>(), which OnOpenCanvas reads as no ball left.
    record->unlockTarget = static_cast<BallId>(ToInt(target) + 1);
}

void CanvasEndGame::CountMoney(float from, float to, eng::Ease ease) {
    // Two counts running together would both write moneyEarnedText, so the earlier one ends first.
    curCountTween.Kill();
    eng::Ref<CanvasEndGame> self = this;
    auto shown = std::make_shared<float>(from);
    curCountTween =
        eng::Tweens::To([shown] { return *shown; },
                        [self, shown](float v) {
                            *shown = v;
                            if (CanvasEndGame* s = self.Get())
                                SetText(s->moneyEarnedText, std::to_string(static_cast<int>(v)));
                        },
                        to, kCountSeconds)
            .SetEase(ease)
            .SetOwner(gameObject());
}

void CanvasEndGame::UpdateMoneyEarned() {
    SetText(moneyMultipleText, "x " + ShortFloat(IncomeFactor()));
    const int earned = EarnedMoney();
    CountMoney(0.0f, static_cast<float>(earned), eng::Ease::OutSine);
    eng::Ref<CanvasEndGame> self = this;
    // Attached to the tween that CountMoney has just stored, so it must come after that call. With
    // 120 earned and a finalBonus of 180, the text counts 0 to 120, the factor appears, and
    // kCountSeconds later it counts 120 to 180. With incomeMoneyValue 0 it stops after the first
    // count.
    curCountTween.OnComplete([self, earned] {
        CanvasEndGame* s = self.Get();
        GameData* record = Record();
        if (s == nullptr || record == nullptr || record->incomeMoneyValue == 0) return;
        SetActive(s->moneyMultipleObject, true);
        ScreenOutside::Schedule(
            kCountSeconds,
            [self, earned] {
                if (CanvasEndGame* e = self.Get())
                    e->CountMoney(static_cast<float>(earned), static_cast<float>(e->finalBonus),
                                  eng::Ease::OutQuad);
            },
            s);
    });
}

void CanvasEndGame::UpdateNothanksButton() {
    SetText(nothanksText, "take " + std::to_string(finalBonus) + "$");
}

int CanvasEndGame::Multiplier(float distance) const {
    // The limits belong to the outer band: with 110 and 260, a distance of 109 gives 5, 110 gives
    // 3 and 260 gives 2.
    if (distance < static_cast<float>(maxX1)) return 5;
    if (distance < static_cast<float>(maxX2)) return 3;
    return 2;
}

void CanvasEndGame::Update() {
    eng::RectTransform* p = pointer.Get();
    if (p == nullptr) return;
    // The meter is symmetrical, so only the distance from the centre matters. At x = -150 with a
    // finalBonus of 180, the bonus is 3 * 180 = 540.
    pos = std::fabs(p->GetAnchoredPosition().x);
    moneyBonus = Multiplier(pos) * finalBonus;
    SetText(moneyClaimText, std::to_string(moneyBonus));
}

void CanvasEndGame::StartPointer() {
    pointerAnim.Kill();
    eng::RectTransform* p = pointer.Get();
    if (p == nullptr) return;
    // The yoyo swings between the starting position and the target, so starting at the left end
    // makes it cover the whole meter. It loops without end until StopPointer or a new StartPointer
    // kills it.
    p->SetAnchoredPositionX(-kPointerSwing);
    pointerAnim = eng::Tweens::AnchorPosX(p, kPointerSwing, kPointerHalfSwing)
                      .SetEase(eng::Ease::InOutSine)
                      .SetLoops(-1, eng::LoopType::Yoyo);
}

void CanvasEndGame::StopPointer() {
    pointerAnim.Kill();
}

void CanvasEndGame::OnClickClaimButton() {
    if (isLeaving) return;
    ScreenOutside::PlaySound(SoundType::StoreItemClick);
    StopPointer();
    // The band where the pointer stopped is what the advert pays.
    Update();
    eng::Ref<CanvasEndGame> self = this;
    ScreenOutside::ShowRewardedAd(
        "Claim more money endgame",
        [self] {
            CanvasEndGame* s = self.Get();
            // Tested again because the other button may have started the way home since the click;
            // the bonus must not be paid after that.
            if (s == nullptr || s->isLeaving) return;
            eng::Log::Debug("Receive   " + std::to_string(s->moneyBonus));
            if (GameData* record = Record()) record->money += s->moneyBonus;
            s->isLeaving = true;
            ChangeToHome(false, s);
        },
        [self] {
            CanvasEndGame* s = self.Get();
            if (s == nullptr || s->isLeaving) return;
            s->isLeaving = true;
            ChangeToHome(false, s);
        });
}

void CanvasEndGame::OnClickNoThanksButton() {
    if (isLeaving) return;
    isLeaving = true;
    ScreenOutside::PlaySound(SoundType::StoreClick);
    ChangeToHome(false, this);
}

// The win screen passes isLose as false, having already brought the banner back in OnOpenCanvas.
void CanvasEndGame::ChangeToHome(bool isLose, eng::Component* fallbackHost) {
    if (UIManager* ui = UIManager::ins.Get())
        if (auto* flash = ui->OpenUI<CanvasFlashScreen>(UICanvasID::FlashScreen)) flash->FlashIn();
    GameManager* gm = GameManager::ins.Get();
    if (gm != nullptr) gm->isFlashScreen = true;
    if (isLose) ScreenOutside::ReShowBanner();
    // The delay is the same constant that FlashIn fades over, so the reload comes as the flash
    // reaches full cover. The callback captures nothing and so doesn't need the calling screen to
    // be alive.
    ScreenOutside::Schedule(
        Variables::ANIM_KEY_FLASH_SCREEN_IN_TIME,
        [] {
            if (GameManager* manager = GameManager::ins.Get()) manager->ReloadLevel();
        },
        fallbackHost);
}
