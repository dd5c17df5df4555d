// Steering, lean, the upright height nodes, the enemy label fade and the camera zoom of a run.

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "player/Balls.h"
#include "player/Human.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerRunningState.h"

void PlayerRunningState::MoveSideWay(PlayerCon& playerCon) {
    targetSidePos = eng::Clamp(targetSidePos + PlayerInput::moveDist, -maxSideMove, maxSideMove);
    PlayerBalls* ball = playerCon.playerBall.Get();
    if (ball == nullptr) return;
    eng::Transform* node = ball->transform();
    eng::Vector3 p = node->GetLocalPosition();
    p.x = eng::Lerp(p.x, targetSidePos, eng::Time::DeltaTime() * sideMoveSpeed);
    sidePos = p.x;
    node->SetLocalPosition(p);
}

void PlayerRunningState::HumanFollow(PlayerCon& playerCon) {
    Human* runner = playerCon.human.Get();
    PlayerBalls* ball = playerCon.playerBall.Get();
    if (runner == nullptr || ball == nullptr) return;
    eng::Transform* node = runner->transform();
    eng::Vector3 p = node->GetLocalPosition();
    p.x = eng::Lerp(p.x, ball->transform()->GetLocalPosition().x,
                    eng::Time::DeltaTime() * sideMoveSpeed);
    // The camera follows the runner sideways, so this is the position it reads.
    sidePos = p.x;
    node->SetLocalPosition(p);
}

void PlayerRunningState::RotateHandler(PlayerCon& playerCon) {
    if (PlayerBalls* ball = playerCon.playerBall.Get()) {
        if (playerCon.PowerTimeLeft > 0.01f) {
            ball->transform()->SetLocalRotation(eng::IdentityRotation());
        } else {
            const float s =
                eng::Clamp((targetSidePos - sidePos) / sideRotateSensitive, -1.0f, 1.0f);
            ball->transform()->SetLocalRotation(eng::EulerToQuaternion({0, s * maxRotateAngle, 0}));
        }
    }
    eng::Transform* top = playerCon.ballHeightControlTop.get();
    eng::Transform* bottom = playerCon.ballHeightControlRoot.get();
    if (top != nullptr && bottom != nullptr)
        curHeight = top->GetPosition().y - bottom->GetPosition().y;
    curLerp = eng::Lerp(curLerp, curHeight, eng::Time::DeltaTime() * 4.99f);
    // Nothing hangs under the effect's node and nothing reads where it points: a headless run
    // keeps the lean's inputs above and leaves the node alone.
    if (playerCon.gameObject()->GetEngine().PresentationPaused()) return;
    if (eng::Transform* effect = playerCon.powerUpEffectTrans.get()) {
        const eng::Vector3 rig = playerCon.transform()->GetEulerAngles();
        // The effect tips while the climb changes and settles back once it holds.
        effect->SetEulerAngles({rig.x + (curHeight - curLerp) * -18.4f, rig.y, rig.z});
    }
}

void PlayerRunningState::OnHeightControlHandle(PlayerCon& playerCon) {
    const eng::Vector3 rig = playerCon.transform()->GetEulerAngles();
    if (eng::Transform* t = playerCon.ballHeightControlRoot.get())
        t->SetRotation(playerCon.heading.Of(rig.y));
    // The top keeps its own heading: only that angle of it is worked out.
    if (eng::Transform* t = playerCon.ballHeightControlTop.get())
        t->SetEulerAngles({rig.x, eng::QuaternionToEulerY(t->GetRotation()), 0});
    // The ball's nodes carry its volume, so they are set on every run. The runner's only stand
    // the drawn figure upright: it has no volume, the root's place (read while it waits to set
    // off) and the holder's do not turn with them, and a new figure reads where it stands only
    // from the home screen, before any run has tipped them. A headless run leaves them be.
    if (playerCon.gameObject()->GetEngine().PresentationPaused()) return;
    if (eng::Transform* t = playerCon.humanHeightControlRoot.get()) {
        const float heading =
            playerCon.humanHolder ? playerCon.humanHolder->GetEulerAngles().y : 0.0f;
        t->SetEulerAngles({0, heading, 0});
    }
    if (eng::Transform* t = playerCon.humanHeightControlTop.get())
        t->SetEulerAngles({rig.x, eng::QuaternionToEulerY(t->GetRotation()), 0});
}

void PlayerRunningState::BallTextAlphaHandle(PlayerCon& playerCon) {
    // Only the labels' look depends on it: a headless run leaves them as they are.
    if (playerCon.gameObject()->GetEngine().PresentationPaused()) return;
    PlayerBalls* ball = playerCon.playerBall.Get();
    if (ball == nullptr) return;
    const eng::Vector3 ballPos = ball->transform()->GetPosition();
    for (const eng::Ref<Balls>& ref : enemyBalls) {
        Balls* enemy = ref.Get();
        if (enemy == nullptr || enemy->IsDestroying()) continue;
        BallLabelLink* label = enemy->Label();
        if (label == nullptr) continue;
        const float d = eng::Distance(ballPos, enemy->transform()->GetPosition());
        label->SetTextAlpha(DistanceFadeAlpha(ballAlphaCurve, d, 32.0f, 68.0f));
    }
}

int PlayerRunningState::CheckBallPos(PlayerCon& playerCon) const {
    const PlayerBalls* ball = playerCon.playerBall.Get();
    return ball != nullptr && ball->transform()->GetLocalPosition().x < 0.0f ? 1 : 2;
}

void PlayerRunningState::ZoomHandle(float multipler) {
    PlayerCon* con = Con();
    PlayerCameraLink* cam = con ? con->Camera() : nullptr;
    if (cam == nullptr) return;
    if (multipler < 1.0f)
        cam->ZoomInOnSlowDown(multipler);
    else
        cam->ZoomourOnSpeedUp(multipler);
}
