#include "track/RoadBotSense.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/Tags.h"
#include "frame/Variables.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "player/EnemyBalls.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerRunningState.h"
#include "track/Bumper.h"
#include "track/DamageObstacle.h"
#include "track/PlusMinusMultipleDivide.h"
#include "track/SubPath.h"
#include "track/TripathStart.h"

namespace {

constexpr float AVOID = 1000.0f;  // a hurt is never worth a handful of orbs
constexpr float BALL_REACH = 0.65f;

float HalfWidthOf(const eng::GameObject& o) {
    float widest = 0.0f;
    const float scale = std::fabs(o.transform()->GetLossyScale().x);
    for (const eng::Collider* c : o.GetComponents<eng::Collider>()) {
        if (c->GetShape() == eng::Collider::Shape::Box)
            widest = std::max(widest,
                              static_cast<const eng::BoxCollider*>(c)->GetSize().x * 0.5f * scale +
                                  std::fabs(c->GetCenter().x) * scale);
        else
            widest =
                std::max(widest, static_cast<const eng::SphereCollider*>(c)->GetRadius() * scale);
    }
    return widest > 0.0f ? widest : 0.6f;
}

// The score a ball of `score` leaves a gate half with.
long long AfterHalf(ScoreHandleType type, int operand, int score) {
    return std::max<long long>(
        0, static_cast<long long>(score) + PlusMinusMultipleDivide::DeltaOf(type, operand, score));
}

int BotCellOf(float coordinate, float size) {
    const float f = std::floor(coordinate / size);
    constexpr float kLimit = 1 << 24;
    return static_cast<int>(std::clamp(f, -kLimit, kLimit));
}

}  // namespace

void RoadBotSense::Scan(eng::Engine& engine) {
    items.clear();
    filed.clear();
    rollers.clear();
    nearby.clear();
    nearbyKnown = false;
    seen.clear();
    seenKnown = false;
    auto add = [this](Kind kind, eng::GameObject* o, float halfWidth, float value) {
        items.push_back({kind, o, halfWidth, value});
    };
    // Every item the ball can meet has a trigger volume.
    eng::GameObject* last = nullptr;
    for (eng::Collider* volume : engine.FindObjectsOfType<eng::Collider>()) {
        eng::GameObject* o = volume->gameObject();
        if (o == last) continue;
        last = o;
        const std::string& tag = o->GetTag();
        if (tag == Tags::TAG_ORB_BLUE)
            add(Kind::Orb, o, 0.5f, 1.0f);
        else if (tag == Tags::TAG_ORB_YELLOW)
            add(Kind::Orb, o, 0.5f, 2.0f);
        else if (tag == Tags::TAG_ORB_RED)
            add(Kind::Orb, o, 0.5f, -1.0f);
        // value 1: a hurt (knock-back); 0: a bumper, which only takes a little and slows the run.
        if (o->GetComponent<DamageObstacle>())
            add(Kind::Obstacle, o, HalfWidthOf(*o), 1.0f);
        else if (o->GetComponent<Bumper>())
            add(Kind::Obstacle, o, HalfWidthOf(*o), 0.0f);
        else if (o->GetComponent<EnemyBalls>())
            add(Kind::Enemy, o, 0.65f, 0.0f);
        else if (o->GetComponent<PlusMinusMultipleDivide>())
            add(Kind::Gate, o, 0.0f, 0.0f);
        else if (o->GetComponent<SubPath>())
            add(Kind::SideRoad, o, 0.0f, 0.0f);
        else if (o->GetComponent<TripathStart>())
            add(Kind::TripathStart, o, 0.0f, 0.0f);
    }
    for (uint32_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == Kind::Enemy) {
            rollers.push_back(i);
            continue;
        }
        const eng::Vector3 p = items[i].object.Get()->transform()->GetPosition();
        filed.push_back({BotCellOf(p.x, kCellSize), BotCellOf(p.z, kCellSize), i});
    }
    std::sort(filed.begin(), filed.end(), [](const Filed& a, const Filed& b) {
        return a.x != b.x ? a.x < b.x : a.z != b.z ? a.z < b.z : a.item < b.item;
    });
}

float RoadBotSense::WantedSide() const {
    PlayerCon* con = PlayerCon::ins.Get();
    PlayerBalls* ball = con ? con->playerBall.Get() : nullptr;
    if (ball == nullptr) return 0.0f;
    PlayerRunningState& running = *con->runningState;
    const eng::Transform* rig = con->transform();
    const eng::Vector3 origin = rig->GetPosition();
    // The rig's heading once for both axes (each of Forward and Right walks the hierarchy).
    const eng::Quaternion heading = rig->GetRotation();
    const eng::Vector3 forward = glm::normalize(heading * eng::Vec3::forward);
    const eng::Vector3 right = glm::normalize(heading * eng::Vec3::right);
    const float current = ball->transform()->GetLocalPosition().x;
    const float limit = running.maxSideMove - 0.1f;
    const bool boosting = con->PowerTimeLeft > 0.01f;
    const int score = ball->Score();
    const float unit = static_cast<float>(std::max(1, ball->OrbUnit()));
    // A hurt outweighs whatever the window can pay: a gate half is worth up to some tens of
    // times the score, and a bot that takes a knock-back for it is knocked back into the same
    // obstacle again and again.
    const float avoid = AVOID * unit + 100.0f * static_cast<float>(std::max(score, 0));

    // The lanes only move when the road's limit does, which a run seldom changes.
    if (std::memcmp(&limit, &laneLimit, sizeof limit) != 0) {
        for (int i = 0; i < LANES; ++i)
            lanes[i] =
                -limit + 2.0f * limit * static_cast<float>(i) / static_cast<float>(LANES - 1);
        laneLimit = limit;
    }
    const float* lane = lanes;
    float worth[LANES];
    for (int i = 0; i < LANES; ++i) {
        // Staying put is worth a little, so the ball does not wander for nothing.
        worth[i] = -0.2f * std::fabs(lane[i] - current);
    }
    if (running.isTripath) {
        for (int i = 0; i < LANES; ++i) {
            const bool onTrue = (lane[i] < 0.0f ? 1 : 2) == running.truePath;
            worth[i] += onTrue ? 50.0f * unit : -50.0f * unit;
            if (std::fabs(lane[i]) < 0.4f) worth[i] -= 10.0f * unit;  // not on the dividing line
        }
    }
    // The items of the cells around the ball, in scan order so that equal lanes are decided the
    // same way whichever cells they came from.
    const float reach = lookAhead + kMoveMargin;
    const int x0 = BotCellOf(origin.x - reach, kCellSize),
              x1 = BotCellOf(origin.x + reach, kCellSize);
    const int z0 = BotCellOf(origin.z - reach, kCellSize),
              z1 = BotCellOf(origin.z + reach, kCellSize);
    if (!nearbyKnown || x0 != nearX0 || x1 != nearX1 || z0 != nearZ0 || z1 != nearZ1) {
        nearby.assign(rollers.begin(), rollers.end());
        for (int x = x0; x <= x1; ++x) {
            auto it = std::lower_bound(
                filed.begin(), filed.end(), Filed{x, z0, 0},
                [](const Filed& a, const Filed& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
            for (; it != filed.end() && it->x == x && it->z <= z1; ++it) nearby.push_back(it->item);
        }
        std::sort(nearby.begin(), nearby.end());
        nearX0 = x0;
        nearX1 = x1;
        nearZ0 = z0;
        nearZ1 = z1;
        nearbyKnown = true;
        seenKnown = false;
    }
    // Most frames neither make nor remove an object: while the registry holds the same objects,
    // the gathered items are the very objects found last frame.
    const eng::ObjectRegistry* registry = eng::ObjectRegistry::Current();
    if (!seenKnown || registry != seenRegistry ||
        (registry && (registry->Epoch() != seenEpoch || registry->AddCount() != seenAdded ||
                      registry->LiveCount() != seenLive))) {
        seen.resize(nearby.size());
        for (size_t k = 0; k < nearby.size(); ++k) seen[k] = items[nearby[k]].object.Get();
        seenRegistry = registry;
        seenEpoch = registry ? registry->Epoch() : 0;
        seenAdded = registry ? registry->AddCount() : 0;
        seenLive = registry ? registry->LiveCount() : 0;
        seenKnown = true;
    }
    for (size_t k = 0; k < nearby.size(); ++k) {
        const Item& item = items[nearby[k]];
        const eng::GameObject* o = seen[k];
        if (o == nullptr || o->IsDestroying()) continue;
        const eng::Vector3 d = o->transform()->GetPosition() - origin;
        const float ahead = glm::dot(d, forward);
        // Out of the window first: on a long road that turns away almost every item before its
        // walk up the hierarchy.
        if (ahead < -1.0f || ahead > lookAhead || !o->IsActiveInHierarchy()) continue;
        const float side = glm::dot(d, right);
        const float nearness = 1.0f + 0.02f * (lookAhead - std::max(ahead, 0.0f));
        switch (item.kind) {
            case Kind::Orb:
                for (int i = 0; i < LANES; ++i) {
                    const float gap = std::fabs(lane[i] - side);
                    if (item.value < 0.0f) {
                        if (gap < item.halfWidth + BALL_REACH + 0.25f)
                            worth[i] -= 30.0f * unit * nearness;
                    } else if (gap < item.halfWidth + BALL_REACH) {
                        worth[i] += item.value * unit * nearness;
                    }
                }
                break;
            case Kind::Obstacle: {
                if (boosting) break;
                // A bumper is worth going round, never worth running into a hurt for.
                const float penalty = item.value > 0.0f ? avoid : AVOID * unit;
                for (int i = 0; i < LANES; ++i)
                    if (std::fabs(lane[i] - side) < item.halfWidth + BALL_REACH + 0.3f)
                        worth[i] -= penalty * nearness;
                break;
            }
            case Kind::Enemy: {
                const auto* enemy = o->GetComponent<EnemyBalls>();
                const bool eat = boosting || score >= enemy->Score();
                for (int i = 0; i < LANES; ++i) {
                    const float gap = std::fabs(lane[i] - side);
                    if (eat && gap < 1.0f)
                        worth[i] += static_cast<float>(enemy->Score()) * nearness;
                    if (!eat && gap < 1.3f + BALL_REACH) worth[i] -= avoid * nearness;
                }
                break;
            }
            case Kind::Gate: {
                const auto* gate = o->GetComponent<PlusMinusMultipleDivide>();
                if (gate->isTrigger) break;
                const float left =
                    static_cast<float>(AfterHalf(gate->leftType, gate->leftScore, score) - score);
                const float rightGain =
                    static_cast<float>(AfterHalf(gate->rightType, gate->rightScore, score) - score);
                for (int i = 0; i < LANES; ++i) {
                    const float rel = lane[i] - side;
                    // Clear of the middle, so the half is certain.
                    if (std::fabs(rel) < 0.3f) worth[i] -= 5.0f * unit;
                    worth[i] +=
                        3.0f * (rel < 0.0f ? left : rightGain) + (rel < 0.0f ? 0.0f : 0.01f);
                }
                break;
            }
            case Kind::SideRoad: {
                const auto* sub = o->GetComponent<SubPath>();
                if (sub->isTrigger) break;
                for (int i = 0; i < LANES; ++i)
                    if (std::fabs(lane[i] - side) < sub->colliderWidth * 0.5f)
                        worth[i] += 40.0f * unit;
                break;
            }
            case Kind::TripathStart: {
                const int truePath = o->GetComponent<TripathStart>()->truePath;
                for (int i = 0; i < LANES; ++i)
                    worth[i] += ((lane[i] < 0.0f ? 1 : 2) == truePath ? 20.0f : -20.0f) * unit;
                break;
            }
        }
    }
    int best = 0;
    for (int i = 1; i < LANES; ++i)
        if (worth[i] > worth[best]) best = i;
    return lane[best];
}
