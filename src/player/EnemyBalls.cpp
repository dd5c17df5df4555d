/*
 * Drives an enemy ball from two signals: the player's score and a trigger contact. Start sets the
 * score and size, then starts a tween along the curve at a reduced time scale, which the first
 * matching contact raises to 1. Every score notification picks the look again and passes the
 * result to Bounce, which swells the ball only when the answer differs from the last one.
 */
#include "player/EnemyBalls.h"

#include "frame/AnimString.h"
#include "frame/DataManager.h"
#include "frame/Tags.h"
#include "frame/Variables.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "player/PlayerBalls.h"
#include "player/PlayerOutside.h"

namespace {

// Without a data manager the score comes from a default-constructed GameData.
int StartScore() {
    DataManager* data = DataManager::ins.Get();
    return data ? data->gameData.playerScore : GameData().playerScore;
}

}  // namespace

void EnemyBalls::Start() {
    scoreListener = PlayerBalls::playerGetScore.Listen([this](int s) { OnPlayerGetScore(s); });
    // Has to be set before OnPlayerGetScore runs, which compares the player's score with it.
    score = initScore;
    if (BallLabelLink* label = Label()) label->UpdateScore(score);
    // Enemy balls keep the plain linear size rule, whatever the player's curve is.
    UpdateSize(Balls::CalculateSize(score), false);
    PlayAnim(AnimString::TRIGGER_BALL_SPIN);
    const int playerScore = StartScore();
    // With both scores at 5 this turns the ball green and swells it, as settle starts false. The
    // line below then puts settle back to false, so a change to 6 swells it again.
    OnPlayerGetScore(playerScore);
    // Strictly less: a ball level with the start score swells once more at the first change.
    settle = score < playerScore;

    const std::vector<eng::Vector3> points = GetPath();
    if (points.size() < 3) return;
    // SetSpeedBased makes runSpeed units per second instead of a duration: at 1.6, an 8-unit curve
    // takes 5 seconds once the time scale is 1.
    curPath = eng::Tweens::Path(transform(), points, runSpeed, eng::PathType::CubicBezier, 10)
                  .SetSpeedBased()
                  .SetEase(eng::Ease::Linear)
                  .SetLookAt(0.01f)
                  .SetOwner(gameObject())
                  .SetTimeScale(Variables::ENEMY_BALL_START_RUN_TIME_SCALE)
                  .OnComplete([this] {
                      // At the end of its curve it stays put, and a still volume costs nothing.
                      if (auto* body = gameObject()->GetComponent<eng::Rigidbody>())
                          eng::Destroy(body);
                  });
}

std::vector<eng::Vector3> EnemyBalls::GetPath() const {
    std::vector<eng::Vector3> points;
    points.reserve(cubeizerPointList.size() * 3);
    for (const CubeizerPoint& p : cubeizerPointList) {
        const eng::Transform* end = p.endPoint.get();
        const eng::Transform* a = p.controlPointStart.get();
        const eng::Transform* b = p.controlPointEnd.get();
        // A segment lacking a node is dropped whole, which keeps the list in groups of three.
        if (end == nullptr || a == nullptr || b == nullptr) continue;
        points.push_back(end->GetPosition());
        points.push_back(a->GetPosition());
        points.push_back(b->GetPosition());
    }
    return points;
}

void EnemyBalls::OnTriggerEnter(eng::Collider& other) {
    // isRunning latches on the first contact, so later ones change nothing.
    if (isRunning || !other.CompareTag(Tags::TAG_ENEMY_TRIGGER)) return;
    isRunning = true;
    curPath.SetTimeScale(1.0f);
}

void EnemyBalls::OnPlayerGetScore(int playerScore) {
    // A tie counts as beatable: against a score of 5, a player at 5 gives green and at 4 red.
    const bool beatable = playerScore >= score;
    isGreen = beatable;
    const eng::MaterialRef& look = beatable ? greenMat : redMat;
    // Every ball on the road hears every change of the player's score: most keep their look.
    if (look && material != look->name) material = look->name;
    if (eng::MeshRenderer* r = renderer.Get()) {
        if (look && r->material != look) r->material = look;
    }
    Bounce(beatable);
}

void EnemyBalls::Bounce(bool value) {
    if (value == settle) return;
    // Finishes any growth from UpdateSize first, so the scale read below as rest is the full size
    // and not a half-grown one.
    if (curUpsizeTween) curUpsizeTween.Complete();
    settle = value;
    // Completing restores the rest scale of the swell that was running.
    if (curBounceTween) curBounceTween.Kill(true);
    eng::Transform* pivot = modelPivot.get();
    if (pivot == nullptr) return;
    rootScale = pivot->GetLocalScale().x;
    const float rest = rootScale;
    PlayerNode node = modelPivot;
    // The getter returns the captured rest scale, so the swell starts there whatever the pivot
    // shows. OnComplete writes rest back, because the ease need not end on it.
    curBounceTween = eng::Tweens::To([rest] { return rest; },
                                     [node](float x) {
                                         if (eng::Transform* t = node.get())
                                             t->SetLocalScale({x, x, x});
                                     },
                                     rest * Variables::ENEMY_BALL_BOUNCE_MULTIPLER,
                                     Variables::ENEMY_BALL_BOUNCE_DURATION)
                         .SetOwner(gameObject())
                         .OnComplete([node, rest] {
                             if (eng::Transform* t = node.get())
                                 t->SetLocalScale({rest, rest, rest});
                         });
    // Without a curve the default ease runs up to the enlarged scale and OnComplete snaps it back.
    if (bounceCurve.Length() > 0) curBounceTween.SetEase(bounceCurve);
}

void EnemyBalls::DelelteBall() {
    const eng::Vector3 at = transform()->GetPosition();
    PlayerOutside::PopEffect(EffectType::EnemyBallCollected, at, eng::IdentityRotation(),
                             transform(), transform());
    PlayerOutside::PlaySound(SoundType::EatEnemy);
    // Destruction also reaches Balls::OnDestroy, which removes the ball from the lookup by volume.
    eng::Destroy(gameObject());
}

void EnemyBalls::EndRunning() {
    // Killed without completing, so the ball does not jump to the end of its curve.
    curPath.Kill();
}
