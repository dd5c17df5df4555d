#include "track/RoadItemReach.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "track/RoadItemLinks.h"

namespace {

int CellOf(float coordinate) {
    const float f = std::floor(coordinate / RoadItemReach::kCellSize);
    // Far beyond any road: clamped so the cell arithmetic cannot overflow.
    constexpr float kLimit = 1 << 24;
    return static_cast<int>(f < -kLimit ? -kLimit : (f > kLimit ? kLimit : f));
}

// The square over what an eye at `eye` heading along `forward` sees out to `far` with a
// vertical field of view `fov`: centred half the far plane ahead on the ground, wide enough for
// the view's spread there (a portrait screen sees less across).
// `spread` keeps the tangent of the last field of view it was asked for: a camera keeps its
// field of view for a whole run, and the tangent is the dearest step of the frame's placement.
void ViewSquare(const eng::Vector3& eye, eng::Vector3 forward, float far, float fov,
                RoadItemReach::ViewSpread& spread, eng::Vector3& center, float& reach) {
    forward.y = 0.0f;
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (length < 1e-4f) {  // looking straight down: all round it
        center = eye;
        reach = far;
        return;
    }
    center = eye + forward * (0.5f * far / length);
    if (std::memcmp(&fov, &spread.fov, sizeof fov) != 0) {
        spread.fov = fov;
        spread.tangent = std::tan(std::clamp(fov, 1.0f, 179.0f) * 0.5f * eng::kDeg2Rad);
    }
    reach = std::max(0.5f * far, far * spread.tangent);
}

}  // namespace

void RoadItemReach::Collect(eng::Transform& node, Entry& entry) {
    eng::GameObject* o = node.gameObject();
    entry.objects.emplace_back(o);
    for (const auto& c : o->Components())
        if (c->HasFrameHooks()) entry.hooked.emplace_back(c.get());
    for (int i = 0; i < node.ChildCount(); ++i) Collect(*node.GetChild(i), entry);
}

void RoadItemReach::Track(eng::GameObject& item) {
    Entry entry;
    entry.item = &item;
    Collect(*item.transform(), entry);
    pending.push_back(entries.size());
    entries.push_back(std::move(entry));
}

void RoadItemReach::TrackChildren(const eng::Transform& parent) {
    for (int i = 0; i < parent.ChildCount(); ++i) Track(*parent.GetChild(i)->gameObject());
}

size_t RoadItemReach::DormantCount() const {
    size_t n = 0;
    for (const Entry& e : entries)
        for (const eng::Ref<eng::Component>& ref : e.hooked)
            if (const eng::Component* c = ref.Get(); c && c->IsDormant()) ++n;
    return n;
}

void RoadItemReach::SetEntry(Entry& entry, bool sleep) {
    for (const eng::Ref<eng::GameObject>& ref : entry.objects)
        if (eng::GameObject* o = ref.Get()) o->SetDormant(sleep);
    for (const eng::Ref<eng::Component>& ref : entry.hooked)
        if (eng::Component* c = ref.Get()) c->SetDormant(sleep);
}

void RoadItemReach::SetCell(int x, int z, bool sleep) {
    auto it = cells.find(Key(x, z));
    if (it == cells.end()) return;
    for (size_t index : it->second) SetEntry(entries[index], sleep);
}

void RoadItemReach::SetAll(bool sleep) {
    for (Entry& e : entries)
        if (e.filed) SetEntry(e, sleep);
}

void RoadItemReach::FilePending() {
    for (size_t index : pending) {
        Entry& e = entries[index];
        const eng::GameObject* item = e.item.Get();
        if (item == nullptr) continue;
        // Filed where the item stands on its first frame in the scene, after the map has placed it.
        const eng::Vector3 p = item->transform()->GetPosition();
        const int x = CellOf(p.x), z = CellOf(p.z);
        cells[Key(x, z)].push_back(index);
        e.filed = true;
        if (!everythingAwake && !awake.Contains(x, z)) SetEntry(e, true);
    }
    pending.clear();
}

bool RoadItemReach::FindCenter(eng::Vector3& center, float& reach) {
    if (const eng::Camera* kept = eng::Camera::Main(camera)) {
        ViewSquare(kept->transform()->GetPosition(), kept->transform()->Forward(),
                   kept->farClipPlane, kept->fieldOfView, spread, center, reach);
        return true;
    }
    // No camera (headless tools and tests): where the game camera would look from the ball.
    if (const PlayerBalls* ball = RoadItems::PlayerBall()) {
        const PlayerCon* rig = RoadItems::Player();
        const eng::Vector3 heading = rig ? rig->transform()->Forward() : eng::Vector3(0, 0, 1);
        ViewSquare(ball->transform()->GetPosition(), heading, kReachWithoutCamera,
                   kFieldOfViewWithoutCamera, spread, center, reach);
        return true;
    }
    return false;
}

void RoadItemReach::Update() {
    FilePending();
    eng::Vector3 center;
    float reach = 0.0f;
    if (!FindCenter(center, reach) || !std::isfinite(reach) || !std::isfinite(center.x) ||
        !std::isfinite(center.z)) {
        if (!everythingAwake) SetAll(false);
        everythingAwake = true;
        return;
    }
    const float r = std::max(reach, 0.0f) + kMargin;
    Square next{CellOf(center.x - r), CellOf(center.z - r), CellOf(center.x + r),
                CellOf(center.z + r)};
    if (!everythingAwake && next == awake) return;

    if (everythingAwake) {
        // First placement: every filed item sleeps but those in the square.
        SetAll(true);
        for (int x = next.x0; x <= next.x1; ++x)
            for (int z = next.z0; z <= next.z1; ++z) SetCell(x, z, false);
    } else if (static_cast<size_t>(awake.Area() + next.Area()) <= cells.size()) {
        // The square moved: only the cells that left it or came into it change.
        for (int x = awake.x0; x <= awake.x1; ++x)
            for (int z = awake.z0; z <= awake.z1; ++z)
                if (!next.Contains(x, z)) SetCell(x, z, true);
        for (int x = next.x0; x <= next.x1; ++x)
            for (int z = next.z0; z <= next.z1; ++z)
                if (!awake.Contains(x, z)) SetCell(x, z, false);
    } else {
        // A square larger than the map (a far plane pushed out): cheaper to go over the cells.
        for (auto& [key, list] : cells) {
            const int x = static_cast<int>(key >> 32),
                      z = static_cast<int>(static_cast<uint32_t>(key));
            const bool was = awake.Contains(x, z), now = next.Contains(x, z);
            if (was != now)
                for (size_t index : list) SetEntry(entries[index], !now);
        }
    }
    awake = next;
    everythingAwake = false;
}

void RoadItemReach::OnDestroy() {
    // Items that outlive the map (moved elsewhere) must not stay asleep.
    SetAll(false);
}
