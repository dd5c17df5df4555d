#include "player/Balls.h"

#include "frame/Variables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

// Process-wide, but kept by its entries: every ball takes itself out when it is destroyed, and
// an engine destroys all its objects, so it is empty between engines (ProcessState.h).
Balls::Registry Balls::ballsDict;

Balls* Balls::GetBall(const eng::Collider* volume) {
    if (volume == nullptr) return nullptr;
    auto it = ballsDict.find(volume);
    if (it == ballsDict.end()) return nullptr;
    Balls* ball = it->second.Get();
    // A volume whose ball is gone, or whose address now belongs to another volume, is no key.
    if (ball == nullptr || ball->modelCollider.Get() != volume) return nullptr;
    return ball;
}

size_t Balls::RegisteredCount() {
    return ballsDict.size();
}

void Balls::Awake() {
    Register();
}

void Balls::Register() {
    const eng::Collider* volume = modelCollider.Get();
    if (registeredUnder != nullptr && registeredUnder != volume) {
        auto it = ballsDict.find(registeredUnder);
        if (it != ballsDict.end() && it->second.Get() == this) ballsDict.erase(it);
    }
    registeredUnder = volume;
    if (volume != nullptr) ballsDict[volume] = this;
}

void Balls::OnDestroy() {
    if (registeredUnder == nullptr) return;
    auto it = ballsDict.find(registeredUnder);
    if (it != ballsDict.end() && (it->second.Get() == this || !it->second)) ballsDict.erase(it);
    registeredUnder = nullptr;
}

float Balls::CalculateSize(int value) {
    const float factor = Variables::BALLS_MAX_SIZE - Variables::BALLS_MIN_SIZE;
    return static_cast<float>(value) / static_cast<float>(Variables::BALLS_MAX_SIZE_SCORE) *
               factor +
           Variables::BALLS_MIN_SIZE;
}

void Balls::UpdateScore(int value) {
    const long long sum = static_cast<long long>(score) + value;
    score = sum < 0 ? 0 : (sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum));
    UpdateSize(CalculateSize(score), false);
    if (BallLabelLink* label = Label()) label->UpdateScore(score);
}

void Balls::SetScore(int value) {
    score = value < 0 ? 0 : value;
    UpdateSize(CalculateSize(score), true);
}

void Balls::Setup(int initScore, const std::string& skin) {
    material = skin;
    score = initScore;
    UpdateSize(CalculateSize(score), true);
}

void Balls::ApplySize(float size) {
    if (eng::Transform* pivot = modelPivot.get()) pivot->SetLocalScale({size, size, size});
}

void Balls::UpdateSize(float size, bool isSnapping) {
    curUpsizeTween.Kill();
    size = eng::Clamp(size, Variables::BALLS_MIN_SIZE, Variables::BALLS_MAX_SIZE);
    if (isSnapping) {
        ApplySize(size);
        return;
    }
    eng::Transform* pivot = modelPivot.get();
    if (pivot == nullptr) return;
    PlayerNode pivotNode = modelPivot;
    // The label is found once: a handle only ever reads its own component or null, and a
    // component being destroyed never comes back, so every step of the growth would find the
    // same link (asking the type each step cost more than the step).
    eng::Ref<eng::Component> label = ballDisplayUI;
    BallLabelLink* link = LinkOn<BallLabelLink>(label);
    curUpsizeTween =
        eng::Tweens::To([pivotNode] { return pivotNode ? pivotNode->GetLocalScale().x : 0.0f; },
                        [this, label, link](float x) {
                            ApplySize(x);
                            const eng::Component* c = link ? label.Get() : nullptr;
                            if (c && !c->IsDestroying()) link->UpdateOffset(x);
                        },
                        size, Variables::BALLS_UP_SIZE_DURATION)
            .SetOwner(gameObject());
}

void Balls::PlayAnim(const std::string& targetAnim) {
    if (targetAnim == curAnim) return;
    eng::Animator* animator = anim.Get();
    if (animator != nullptr && !curAnim.empty()) animator->ResetTrigger(curAnim);
    curAnim = targetAnim;
    if (animator != nullptr) animator->SetTrigger(targetAnim);
}

void Balls::PauseAnim(bool isPause) {
    if (eng::Animator* animator = anim.Get()) animator->speed = isPause ? 0.0f : 1.0f;
}
