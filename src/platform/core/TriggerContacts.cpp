/*
 * Turns candidate pairs of volumes into enter and exit calls, one pass at a time. Begin empties
 * the current list, Test and Keep fill it in any order, and Dispatch sorts it, compares it with
 * the last pass's contacts and makes it the new set. Pairs are keys built from two slot indices
 * into the shared volume vector. Handlers can change that vector's contents while events are still
 * being sent, so each event carries its slots' generations and is checked again before each call.
 */
#include "platform/core/TriggerContacts.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"

namespace eng {

namespace {

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool SpheresTouch(const Vector3& a, float ra, const Vector3& b, float rb) {
    const Vector3 d = a - b;
    const float r = ra + rb;
    // Squared lengths avoid a root, and exact contact counts: radii 1 and 2 at distance 3 give 9
    // <= 9.
    return Dot(d, d) <= r * r;
}

bool SphereTouchesBox(const Vector3& c, float r, const Vector3& boxCenter, const Vector3 axes[3],
                      const Vector3& half) {
    const Vector3 d = c - boxCenter;
    Vector3 closest = boxCenter;
    // Clamping the offset along each axis gives the box's nearest point, provided the axes are
    // perpendicular unit vectors. With a half size of 1, an offset of 3 along one axis clamps to 1
    // and leaves a gap of 2. A centre inside the box is its own nearest point, so the gap is about
    // 0.
    for (int i = 0; i < 3; ++i) closest += std::clamp(Dot(d, axes[i]), -half[i], half[i]) * axes[i];
    const Vector3 gap = c - closest;
    return Dot(gap, gap) <= r * r;
}

// Separating-axis test of two oriented boxes: the 3 + 3 face axes and the 9 edge cross products.
bool BoxesTouch(const Vector3& ca, const Vector3 aAxes[3], const Vector3& ha, const Vector3& cb,
                const Vector3 bAxes[3], const Vector3& hb) {
    // Near-parallel edges give near-zero cross products; the epsilon keeps them from
    // reporting a false gap.
    constexpr float kEpsilon = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The dot products give b's axes in a's frame, so all 15 tests below reuse them
            // instead of projecting corners.
            r[i][j] = Dot(aAxes[i], bAxes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    const Vector3 d = cb - ca;
    const float t[3] = {Dot(d, aAxes[0]), Dot(d, aAxes[1]), Dot(d, aAxes[2])};

    // Face axes of a: its reach is just ha[i], and b's is the sum over its three axes. Aligned
    // boxes with half sizes of 1 whose centres are 2.5 apart on an axis are separated, as 2.5 > 1
    // + 1.
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + hb[j]) return false;
    }
    // The axis is the cross product of edge i of a and edge j of b. Each edge is perpendicular to
    // it and adds no reach, so only the other two axes of each box count. It is not normalised:
    // both sides of the comparison scale with its length.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

bool TriggerDoomed(const Collider& c) {
    return c.IsDestroying() || c.gameObject()->IsDestroying();
}

// The search needs sorted contacts: Dispatch sorts them before the swap, and Forget removes keys
// without reordering the rest.
bool TriggerContacts::Has(uint64_t pairKey) const {
    return std::binary_search(contacts.begin(), contacts.end(), pairKey);
}

void TriggerContacts::Forget(uint32_t index) {
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                  [index](uint64_t key) {
                                      return TriggerPairFirst(key) == index ||
                                             TriggerPairSecond(key) == index;
                                  }),
                   contacts.end());
}

void TriggerContacts::Test(uint32_t a, uint32_t b) {
    const TriggerVolume& va = volumes[a];
    const TriggerVolume& vb = volumes[b];
    // Two moving volumes of one body never touch each other; a volume that is not dynamic skips
    // this comparison.
    if (va.dynamic && vb.dynamic && va.body == vb.body) return;
    const Collider& ca = *va.collider;
    const Collider& cb = *vb.collider;
    if (!ca.isTrigger && !cb.isTrigger) return;
    if (TriggerDoomed(ca) || TriggerDoomed(cb)) return;

    const bool sphereA = ca.GetShape() == Collider::Shape::Sphere;
    const bool sphereB = cb.GetShape() == Collider::Shape::Sphere;
    bool touching;
    if (sphereA && sphereB)
        touching = SpheresTouch(va.center, va.radius, vb.center, vb.radius);
    else if (sphereA)
        touching = SphereTouchesBox(va.center, va.radius, vb.center, vb.axes, vb.half);
    else if (sphereB)
        touching = SphereTouchesBox(vb.center, vb.radius, va.center, va.axes, va.half);
    else
        touching = BoxesTouch(va.center, va.axes, va.half, vb.center, vb.axes, vb.half);
    if (touching) current.push_back(TriggerPairKey(a, b));
}

void TriggerContacts::Dispatch() {
    std::sort(current.begin(), current.end());
    // A pair added twice must go: with 5 in contacts and 5, 5 in current, the second 5 would be
    // reported as a new enter.
    current.erase(std::unique(current.begin(), current.end()), current.end());

    events.clear();
    size_t i = 0, j = 0;
    // Walks both sorted lists together. Contacts 3, 5 against current 5, 8 give an exit for 3,
    // nothing for 5 and an enter for 8.
    while (i < contacts.size() || j < current.size()) {
        if (j == current.size() || (i < contacts.size() && contacts[i] < current[j])) {
            const uint64_t key = contacts[i++];
            const uint32_t a = TriggerPairFirst(key), b = TriggerPairSecond(key);
            // A volume on its way out ends its contacts without a word.
            if (TriggerDoomed(*volumes[a].collider) || TriggerDoomed(*volumes[b].collider))
                continue;
            events.push_back({a, b, volumes[a].generation, volumes[b].generation, false});
        } else if (i == contacts.size() || current[j] < contacts[i]) {
            const uint64_t key = current[j++];
            const uint32_t a = TriggerPairFirst(key), b = TriggerPairSecond(key);
            events.push_back({a, b, volumes[a].generation, volumes[b].generation, true});
        } else {
            ++i;
            ++j;
        }
    }
    // Swapped before any handler runs, so Has and Last already answer with the new set, and a
    // Forget made by a handler edits that set.
    contacts.swap(current);
    // Exits before enters, so a handler never sees a volume inside two places that exclude each
    // other; each group in volume order.
    std::stable_partition(events.begin(), events.end(), [](const Event& e) { return !e.enter; });

    // Handlers must not start another Dispatch: it would clear the events this loop is walking.
    dispatching = true;
    for (const Event& e : events) Send(e);
    dispatching = false;
}

bool TriggerContacts::Alive(uint32_t index, uint32_t generation) const {
    return index < volumes.size() && volumes[index].collider &&
           volumes[index].generation == generation;
}

void TriggerContacts::Send(const Event& e) {
    // An earlier handler of this Dispatch may have removed either volume; the event is then
    // dropped for both sides.
    if (!Alive(e.a, e.genA) || !Alive(e.b, e.genB)) return;
    Collider& a = *volumes[e.a].collider;
    Collider& b = *volumes[e.b].collider;
    // Each side: the volume's own object, then the object holding its Rigidbody.
    GameObject* sides[2][2] = {{a.gameObject(), nullptr}, {b.gameObject(), nullptr}};
    // A body on the volume's own object adds no second entry, or that object would hear the event
    // twice.
    if (const Rigidbody* body = a.AttachedRigidbody(); body && body->gameObject() != sides[0][0])
        sides[0][1] = body->gameObject();
    if (const Rigidbody* body = b.AttachedRigidbody(); body && body->gameObject() != sides[1][0])
        sides[1][1] = body->gameObject();
    for (GameObject* go : sides[0]) Notify(go, b, e.enter, e);
    for (GameObject* go : sides[1]) Notify(go, a, e.enter, e);
}

void TriggerContacts::Notify(GameObject* side, Collider& other, bool enter, const Event& e) {
    if (!side) return;
    // Handlers may add components (they wait for the next contact) or take either volume out of
    // the world (the contact then ends here, unreported).
    const size_t count = side->Components().size();
    // The count is fixed up front so added components are not called, and the live size is checked
    // too in case the list shrinks. The list is fetched again each turn, since growth can move its
    // storage.
    for (size_t i = 0; i < count && i < side->Components().size(); ++i) {
        if (!Alive(e.a, e.genA) || !Alive(e.b, e.genB) || side->IsDestroying()) return;
        Component* c = side->Components()[i].get();
        if (c->IsDestroying()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

}  // namespace eng
