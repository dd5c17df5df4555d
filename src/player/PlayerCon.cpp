/*
 * Builds the player's models from the saved record and runs one state at a time. Start enters the
 * idle state, creates the models and fades the enemy labels by distance; after that, Update passes
 * each unpaused frame to the current state. SwitchState is the one place that changes the state.
 * Reset returns the existing rig to its start, while ResetModel replaces the models themselves.
 */
#include "player/PlayerCon.h"

#include <string>

#include "frame/AnimString.h"
#include "frame/DataManager.h"
#include "frame/GameData.h"
#include "frame/SceneLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/render/TrailRenderer.h"
#include "player/Balls.h"
#include "player/Human.h"
#include "player/PlayerBalls.h"
#include "player/PlayerBonusState.h"
#include "player/PlayerIdleState.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"

namespace {

// Falls back to default settings without a DataManager; they are static so that the returned
// reference stays valid.
const GameData& Record() {
    static const GameData defaults;
    DataManager* data = DataManager::ins.Get();
    return data ? data->gameData : defaults;
}

// The template at `index`, or null (with a log line) when the list has none there: a skin index
// the configuration does not cover leaves the slot empty instead of taking the game down.
const eng::Prefab* TemplateAt(const std::vector<eng::Prefab>& list, int index, const char* what) {
    if (index >= 0 && index < static_cast<int>(list.size()) && list[index]) return &list[index];
    eng::Log::Error(std::string("No ") + what + " template for index " + std::to_string(index));
    return nullptr;
}

}  // namespace

// With nearDist 25 and span 75, a distance of 62.5 reads the curve at 0.5, and 100 or more reads
// it at 0. The span is a divisor, so it must not be 0.
float DistanceFadeAlpha(const eng::AnimationCurve& curve, float distance, float nearDist,
                        float span) {
    return curve.Evaluate(1.0f - eng::Clamp01((distance - nearDist) / span));
}

PlayerCon::PlayerCon()
    : idleState(std::make_unique<PlayerIdleState>()),
      runningState(std::make_unique<PlayerRunningState>()),
      bonusState(std::make_unique<PlayerBonusState>()) {}

// Defined here because deleting through unique_ptr needs the complete state classes, which the
// header only forward-declares.
PlayerCon::~PlayerCon() = default;

void PlayerCon::Start() {
    SwitchState(idleState.get());
    ResetModel();
    PlayerBalls* ball = playerBall.Get();
    PlayerMapLink* map = CurMap();
    if (ball == nullptr || map == nullptr) return;
    const eng::Vector3 ballPos = ball->transform()->GetPosition();
    for (Balls* enemy : map->EnemyBallList()) {
        if (enemy == nullptr) continue;
        if (BallLabelLink* label = enemy->Label()) {
            const float d = eng::Distance(ballPos, enemy->transform()->GetPosition());
            label->SetTextAlpha(DistanceFadeAlpha(ballAlphaCurve, d, 25.0f, 75.0f));
        }
    }
}

void PlayerCon::Update() {
    if (PlayerOutside::IsPause()) return;
    if (current != nullptr) current->UpdateState(*this);
}

// The old state's ExitState runs while current still names it; current changes before EnterState,
// so code called from there sees the new state. Passing the current state does nothing: it is not
// left and entered again.
void PlayerCon::SwitchState(PlayerState* targetState) {
    if (targetState == current) return;
    if (current != nullptr) current->ExitState(*this);
    current = targetState;
    if (targetState != nullptr) targetState->EnterState(*this);
}

// The order matters: the state is left while the rig is still where the run ended, and the rig is
// back at the origin before the ball's Reset puts its height nodes there.
void PlayerCon::Reset() {
    SwitchState(idleState.get());
    transform()->SetPositionAndRotation(eng::Vec3::zero, eng::IdentityRotation());
    if (PlayerBalls* ball = playerBall.Get()) ball->Reset();
    if (Human* runner = human.Get()) runner->Reset();
    if (eng::GameObject* t = trail.object()) {
        t->SetActive(true);
        // Showing a trail that is already shown keeps its points: the tail of the last run
        // would be drawn from where the ball used to be.
        for (eng::TrailRenderer* renderer : t->GetComponentsInChildren<eng::TrailRenderer>(true))
            renderer->Clear();
    }
}

// Each slot is blanked before its template is looked up, so an index without a template leaves it
// empty instead of naming the destroyed copy. curBall picks both the ball model and the trail.
void PlayerCon::ResetModel() {
    const GameData& record = Record();
    if (eng::GameObject* old = ballModel.object()) eng::Destroy(old);
    ballModel = PlayerNode();
    if (const eng::Prefab* p = TemplateAt(playerBallList, ToInt(record.curBall), "ball model"))
        ballModel = p->Instantiate(ballHolder.get());
    if (eng::GameObject* old = trail.object()) eng::Destroy(old);
    trail = PlayerNode();
    if (const eng::Prefab* p = TemplateAt(trailList, ToInt(record.curBall), "trail"))
        trail = p->Instantiate(trailHolder.get());
    if (Human* runner = human.Get()) eng::Destroy(runner->gameObject());
    human = nullptr;
    if (const eng::Prefab* p = TemplateAt(alphabetList, ToInt(record.curAplhabet), "character"))
        if (eng::GameObject* copy = p->Instantiate(humanModelHolder.get()))
            human = copy->GetComponent<Human>();
}

// Swaps the runner during a run. The smoke, vibration and sound come before the template lookup,
// so they play even when none is found, and the old runner then stays.
void PlayerCon::UpdateHumanModle(ItemId humanId) {
    Human* old = human.Get();
    if (old == nullptr) return;
    PlayerOutside::PopEffect(EffectType::Smoke, old->transform()->GetPosition(),
                             eng::IdentityRotation());
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::MediumImpact);
    PlayerOutside::PlaySound(SoundType::NewItemUnlock);
    // Position and delay are read before the old runner is destroyed, for the new one to take
    // over.
    const eng::Vector3 localPos = old->transform()->GetLocalPosition();
    const float delay = old->GetDelayTime();
    const eng::Prefab* p = TemplateAt(alphabetList, ToInt(humanId), "character");
    if (p == nullptr) return;
    eng::Destroy(old->gameObject());
    human = nullptr;
    eng::GameObject* copy = p->Instantiate(humanModelHolder.get());
    Human* runner = copy ? copy->GetComponent<Human>() : nullptr;
    if (runner == nullptr) return;
    human = runner;
    runner->transform()->SetLocalPosition(localPos);
    runner->PlayAnim(AnimString::TRIGGER_HUMAN_RUN);
    runner->SetDelayTime(delay);
    runner->SetNotDefault();
}

bool PlayerCon::IsInRunningState() const {
    return current != nullptr && current == runningState.get();
}

// Level 0 gives no boost, level 1 gives 2.0 s and level 6 gives 3.0 s.
float PlayerCon::PowerTime() const {
    const int level = Record().boostLevel;
    return level == 0 ? 0.0f : 1.8f + 0.2f * static_cast<float>(level);
}

float PlayerCon::StartScore() const {
    return static_cast<float>(Record().playerScore);
}

// An incomeMoneyValue of 4 gives 1.2.
float PlayerCon::Income() const {
    return 1.0f + 0.05f * static_cast<float>(Record().incomeMoneyValue);
}

PlayerMapLink* PlayerCon::CurMap() {
    return SceneLink<PlayerMapLink>();
}
PlayerCameraLink* PlayerCon::Camera() {
    return SceneLink<PlayerCameraLink>();
}
PlayerHudLink* PlayerCon::Hud() {
    return SceneLink<PlayerHudLink>();
}
