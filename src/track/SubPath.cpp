#include "track/SubPath.h"

#include <cmath>

#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "player/PlayerBalls.h"
#include "player/PlayerRunningState.h"
#include "track/RoadGeometry.h"
#include "track/RoadItemLinks.h"

std::vector<eng::Vector3> SubPath::GetPath(int roadIndex, int pointIndex) const {
    return ::GetPath(roadList, roadIndex, pointIndex);
}

void SubPath::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag(Tags::TAG_PLAYER_BALL)) PlayerCollideHandle(other);
}

void SubPath::PlayerCollideHandle(eng::Collider&) {
    // Decided once: a ball that brushes the entrance without being let in never takes it.
    if (isTrigger) return;
    isTrigger = true;
    PlayerBalls* ball = RoadItems::PlayerBall();
    if (ball == nullptr) return;
    const eng::GameObject* node = entrance.Get();
    const eng::Transform* gate = node ? node->transform() : transform();
    const eng::Vector3 d = ball->transform()->GetPosition() - gate->GetPosition();
    const float lateral = std::fabs(glm::dot(d, gate->Right()));
    const bool isBeside =
        lateral > colliderWidth * 0.5f + ball->transform()->GetLocalScale().x * 0.5f * 0.7f;
    eng::Log::Debug(std::string("AAA  ") + (isBeside ? "True" : "False"));
    // Past the entrance line: the angle between the offset and the way in is under 90 degrees.
    const bool isAhead = glm::dot(d, gate->Forward()) > 0.0f;
    eng::Log::Debug(std::string("BBB   ") + (isAhead ? "True" : "False"));
    if (isBeside || isAhead) return;
    if (PlayerRunningState* running = RoadItems::RunningState()) running->EnterSubRoadHanle(*this);
}
