// Side roads: leaving the main road at an entrance, driving the narrower and faster branch, and
// rejoining the main road, with no visible jump of the ball, the runner or the camera.

#include <cmath>
#include <string>

#include "frame/Variables.h"
#include "platform/core/Log.h"
#include "platform/core/render/Camera.h"
#include "player/Human.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerRunningState.h"
#include "track/SubPath.h"

namespace {

// Multiplied by subRoadSide, so a branch on the right moves the rig by 1.25 and one on the left by
// 0. Leaving the branch takes back the same product, so both ends have to share this constant.
constexpr float SUB_ROAD_SHIFT = 1.25f;

// The lateral target for a ball `d` away from a reference, measured across the rig: the length of
// the projection, signed by the side `sideAxis` gives.
float SignedLateral(const eng::Vector3& d, const eng::Vector3& rigRight,
                    const eng::Vector3& sideAxis) {
    // The rig's right is normalized, so the length comes out in world units; sideAxis lends only
    // its sign and may have any length. With -1.5 across the rig and 0.3 along sideAxis the result
    // is +1.5. A ball exactly level with the reference takes the negative branch.
    const float length = std::fabs(glm::dot(d, glm::normalize(rigRight)));
    return glm::dot(d, sideAxis) > 0.0f ? length : -length;
}

eng::Transform* CameraNode() {
    eng::Camera* cam = eng::Camera::Main();
    return cam ? cam->transform() : nullptr;
}

// Only the yaw is kept, so a rig climbing a slope does not tip the camera offset that is turned by
// this.
eng::Quaternion Heading(const eng::Transform& rig) {
    return eng::EulerToQuaternion({0.0f, rig.GetEulerAngles().y, 0.0f});
}

// Falls back both when the reference is empty and when its object is gone; the result is null only
// if the fallback is.
const eng::Transform* NodeOr(const eng::Ref<eng::GameObject>& ref, const eng::Transform* fallback) {
    const eng::GameObject* o = ref.Get();
    return o ? o->transform() : fallback;
}

// Where the rig is about to be, the camera should stay: its sideways follow shift picks up the
// camera's saved place across the rig.
void HandOverCamera(PlayerCon& con, const eng::Vector3& savedCam, const eng::Quaternion& heading) {
    // Call this after the rig has moved: the saved point is converted with the rig's new place,
    // and that difference is what the follow shift has to absorb.
    PlayerCameraLink* cam = con.Camera();
    if (cam == nullptr) return;
    const eng::Transform* rig = con.transform();
    // The rig-local point is turned back by the heading so that it can be measured along the rig's
    // world right. The dot product then drops height and distance along the road, leaving only the
    // sideways part.
    const eng::Vector3 local = heading * rig->InverseTransformPoint(savedCam);
    const eng::Vector3 right = glm::normalize(rig->Right());
    cam->SetCurFollowPos(right * glm::dot(local, right));
}

}  // namespace

// Measures the steering target from the entrance instead of the main road's middle. The result is
// not limited here; MoveSideWay clamps it to maxSideMove on its next call.
void PlayerRunningState::ConvertMoveSideWayOnSubRoad(SubPath& subPath) {
    PlayerCon* con = Con();
    PlayerBalls* ball = con ? con->playerBall.Get() : nullptr;
    if (ball == nullptr) return;
    const eng::Transform* node = NodeOr(subPath.entrance, subPath.transform());
    const eng::Vector3 d = ball->transform()->GetPosition() - node->GetPosition();
    targetSidePos = SignedLateral(d, con->transform()->Right(), node->Right());
}

// The counterpart for rejoining, measured from the branch's end. The rig's right gives both length
// and sign here, so this is a plain signed projection. Without an end point the old target stays.
void PlayerRunningState::ConvertMoveSideWayOutSubRoad(SubPath& subPath) {
    PlayerCon* con = Con();
    PlayerBalls* ball = con ? con->playerBall.Get() : nullptr;
    const eng::Transform* end = NodeOr(subPath.endPoint, nullptr);
    if (ball == nullptr || end == nullptr) return;
    const eng::Vector3 d = ball->transform()->GetPosition() - end->GetPosition();
    const eng::Vector3 right = con->transform()->Right();
    targetSidePos = SignedLateral(d, right, right);
}

// Both paths are fetched and checked before anything is changed, so an early return leaves the
// current tweens, speed and side limit as they were.
void PlayerRunningState::EnterSubRoadHanle(SubPath& subPath) {
    PlayerCon* con = Con();
    PlayerBalls* ball = con ? con->playerBall.Get() : nullptr;
    if (ball == nullptr || isEndGame) return;
    const std::vector<eng::Vector3> points = subPath.GetPath(0, 0);
    PlayerMapLink* map = con->CurMap();
    std::vector<eng::Vector3> after =
        map ? map->GetPath(subPath.endRoadItem, subPath.endRoadItemPoint)
            : std::vector<eng::Vector3>{};
    // A branch with no road, or one that rejoins nowhere, would strand the rig: stay on the main
    // road.
    if (points.empty() || after.empty()) {
        eng::Log::Error("The side road has no points to drive or to rejoin (piece " +
                        std::to_string(subPath.endRoadItem) + ", point " +
                        std::to_string(subPath.endRoadItemPoint) + ")");
        return;
    }
    ConvertMoveSideWayOnSubRoad(subPath);
    // The speed has to be set before the tweens below are built, because they take it as an
    // argument and would not notice a later change.
    moveForwardSpeed = Variables::SUB_ROAD_MOVE_FORWARD_SPEED;
    maxSideMove = Variables::SUB_ROAD_MAX_SIDE_MOVE;

    eng::Transform* rig = con->transform();
    eng::Transform* ballNode = ball->transform();
    const eng::Transform* node = NodeOr(subPath.entrance, subPath.transform());
    // A branch on the left gets no shift.
    subRoadSide = glm::dot(node->GetPosition() - rig->GetPosition(), rig->Right()) > 0.0f ? 1 : 0;

    // World places are read before the rig moves and written back afterwards. Otherwise whatever
    // hangs from the rig would be carried along by the shift and visibly jump.
    const eng::Vector3 savedBall = ballNode->GetPosition();
    const eng::Transform* camNode = CameraNode();
    const eng::Vector3 savedCam = camNode ? camNode->GetPosition() : eng::Vec3::zero;
    const eng::Quaternion heading = Heading(*rig);
    rig->SetPosition(rig->GetPosition() +
                     rig->Right() * (static_cast<float>(subRoadSide) * SUB_ROAD_SHIFT));
    ballNode->SetPosition(savedBall);
    if (camNode != nullptr) HandOverCamera(*con, savedCam, heading);

    Human* runner = con->human.Get();
    eng::Transform* holder = con->humanHolder.get();
    if (holder != nullptr) {
        const eng::Vector3 savedRunner =
            runner ? runner->transform()->GetPosition() : eng::Vec3::zero;
        const eng::Vector3 offset =
            runner ? rig->InverseTransformDirection(runner->rootOffset()) : eng::Vec3::zero;
        holder->SetPosition(holder->GetPosition() + holder->Right() + offset);
        // The holder has just moved, so the runner's saved world place is written back for the
        // same reason as the ball's.
        if (runner != nullptr) runner->transform()->SetPosition(savedRunner);
    }

    // Kept for ExitSubRoadHandle, which runs only when the branch tween completes, long after this
    // local is gone.
    pathAfterSubRoad = std::move(after);
    curSubPath = &subPath;

    // The old road tween has to go first, or two path tweens would write the rig's position at
    // once.
    curRunningTween.Kill();
    // Being speed-based, the tween reads moveForwardSpeed as units per second, so a longer branch
    // simply takes longer to drive.
    curRunningTween =
        eng::Tweens::Path(rig, points, moveForwardSpeed, eng::PathType::CatmullRom, 10)
            .SetSpeedBased()
            .SetEase(eng::Ease::Linear)
            .SetLookAt(0.01f)
            .OnUpdate([rig] {
                // Turning along the curve may bank the rig; pitch and yaw are kept and the roll is
                // put back to zero after each step.
                const eng::Vector3 e = rig->GetEulerAngles();
                rig->SetEulerAngles({e.x, e.y, 0.0f});
            })
            .OnComplete([this] { ExitSubRoadHandle(); });
    // The runner's holder drives the same points on its own tween. It has no completion callback:
    // the rig's tween alone decides when the branch ends.
    curHumanFollowTween.Kill();
    if (holder != nullptr)
        curHumanFollowTween =
            eng::Tweens::Path(holder, points, moveForwardSpeed, eng::PathType::CatmullRom, 10)
                .SetSpeedBased()
                .SetEase(eng::Ease::Linear)
                .SetLookAt(0.01f);
}

// Undoes the entry in the same order: convert the target, shift the rig back, restore the limits,
// then start new tweens. It relies on pathAfterSubRoad being filled, which EnterSubRoadHanle
// ensures by refusing a branch without it.
void PlayerRunningState::ExitSubRoadHandle() {
    PlayerCon* con = Con();
    PlayerBalls* ball = con ? con->playerBall.Get() : nullptr;
    if (ball == nullptr) return;
    // Has to come before the reset, since the end point is read through the branch. If the branch
    // object is already gone, the target is left unconverted.
    if (SubPath* sub = curSubPath.Get()) ConvertMoveSideWayOutSubRoad(*sub);
    curSubPath.Reset();

    eng::Transform* rig = con->transform();
    eng::Transform* ballNode = ball->transform();
    const float shift = static_cast<float>(subRoadSide) * SUB_ROAD_SHIFT;
    const eng::Vector3 savedBall = ballNode->GetPosition();
    const eng::Transform* camNode = CameraNode();
    const eng::Vector3 savedCam = camNode ? camNode->GetPosition() : eng::Vec3::zero;
    const eng::Quaternion heading = Heading(*rig);
    rig->SetPosition(rig->GetPosition() - rig->Right() * shift);
    ballNode->SetPosition(savedBall);
    if (camNode != nullptr) HandOverCamera(*con, savedCam, heading);
    maxSideMove = Variables::ROAD_MAX_SIDE_MOVE;
    moveForwardSpeed = Variables::ROAD_MOVE_FORWARD_SPEED;

    // Both tweens below need these points, so they are moved to a local. A moved-from vector has
    // unspecified contents, hence the explicit clear of the member.
    const std::vector<eng::Vector3> points = std::move(pathAfterSubRoad);
    pathAfterSubRoad.clear();
    curRunningTween.Kill();
    curRunningTween =
        eng::Tweens::Path(rig, points, moveForwardSpeed, eng::PathType::CatmullRom, 10)
            .SetSpeedBased()
            .SetEase(eng::Ease::Linear)
            .SetLookAt(0.01f)
            .OnComplete([this] { EndRunningHandle(); });

    eng::Transform* holder = con->humanHolder.get();
    // Checked only after the rig's tween has started, so a run without a holder still goes on to
    // the end of the road.
    if (holder == nullptr) return;
    Human* runner = con->human.Get();
    const eng::Vector3 savedRunner = runner ? runner->transform()->GetPosition() : eng::Vec3::zero;
    holder->SetPosition(holder->GetPosition() - holder->Right() * shift);
    if (runner != nullptr) runner->transform()->SetPosition(savedRunner);
    curHumanFollowTween.Kill();
    curHumanFollowTween =
        eng::Tweens::Path(holder, points, moveForwardSpeed, eng::PathType::CatmullRom, 10)
            .SetSpeedBased()
            .SetEase(eng::Ease::Linear)
            .SetLookAt(0.01f);
}
