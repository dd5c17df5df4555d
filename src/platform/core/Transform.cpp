#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/TriggerWorld.h"

namespace eng {

namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Below this size a rotation's matrix entries and the products with them stay finite.
constexpr float kFiniteRotationBound = 1e18f;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Bounded(const Quaternion& q) {
    // NaN fails every comparison, so it is not bounded.
    return std::fabs(q.w) <= kFiniteRotationBound && std::fabs(q.x) <= kFiniteRotationBound &&
           std::fabs(q.y) <= kFiniteRotationBound && std::fabs(q.z) <= kFiniteRotationBound;
}

}  // namespace

void Transform::BumpVersion() {
    version = ++ProcessCounters::transformVersion;
    positionKnown = false;
    if (triggerWatch != kNoTriggerWatch) owner->GetEngine().Triggers().TransformMoved(triggerWatch);
}

void Transform::MarkDirty() {
    // A node already dirty has a dirty subtree (working a matrix out cleans every ancestor
    // first), and every node in it heard of the change that made it so: nothing below has kept
    // a position or been placed in the trigger world since. The walk stops there; the node's
    // own new version reaches its subtree through WorldVersion's look up the chain. A presented
    // node moved several times a frame with nobody reading it in between costs one step.
    BumpVersion();
    if (worldDirty) return;
    worldDirty = true;
    for (Transform* c : children) c->MarkDirty();
}

uint64_t Transform::WorldVersion() const {
    // Every change of a placement gives the changed node a version above all earlier ones, so
    // the highest version up the chain moves on with every change of this node or an ancestor,
    // read or not.
    uint64_t highest = version;
    for (const Transform* t = parent; t; t = t->parent) highest = std::max(highest, t->version);
    return highest;
}
uint64_t Transform::ParentChangeCount() {
    return ProcessCounters::parentChanges;
}

// Frame hooks set many placements every frame to what they already are (a heading held, a
// height at rest). Such a set changes nothing the world placement is made of, so it leaves the
// cached matrices, the versions and the trigger world alone. Compared bit for bit: -0 and +0, or
// two NaNs, are told apart, so a value that differs in any way still counts as a change.
void Transform::SetLocalPosition(const Vector3& p) {
    if (SameBits(localPosition, p)) return;
    localPosition = p;
    localStale = true;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    const Quaternion n = glm::normalize(q);
    if (SameBits(localRotation, n)) return;
    localRotation = n;
    localStale = true;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    if (SameBits(localScale, s)) return;
    localScale = s;
    localStale = true;
    MarkDirty();
}
Vector3 Transform::GetLocalEulerAngles() const {
    return QuaternionToEuler(localRotation);
}
void Transform::SetLocalEulerAngles(const Vector3& d) {
    SetLocalRotation(EulerToQuaternion(d));
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    if (worldDirty) {
        if (localStale) {
            localMatrix = glm::translate(Matrix4(1.0f), localPosition) *
                          glm::mat4_cast(localRotation) * glm::scale(Matrix4(1.0f), localScale);
            localStale = false;
        }
        worldMatrix = parent ? parent->LocalToWorldMatrix() * localMatrix : localMatrix;
        worldDirty = false;
        inverseStale = true;
    }
    return worldMatrix;
}

Matrix4 Transform::WorldToLocalMatrix() const {
    const Matrix4& world = LocalToWorldMatrix();
    if (inverseStale) {
        worldInverse = glm::inverse(world);
        inverseStale = false;
    }
    return worldInverse;
}

Vector3 Transform::GetPosition() const {
    if (!worldDirty) return Vector3(worldMatrix[3]);
    if (positionKnown) return positionOf;
    // The matrix's last column, worked out on its own with the very float operations the whole
    // matrix would take, so the answer is the same to the bit. With a finite position and
    // rotation, the local matrix's last column is the translation's: (p + 0, 1), where adding
    // +0 turns a -0 into +0 as the identity's zeros do; the rotation's and the scale's columns
    // add only zeros to it. A non-finite value spreads NaNs through those zeros, so it takes the
    // whole matrix.
    if (!Finite(localPosition) || !Bounded(localRotation)) return Vector3(LocalToWorldMatrix()[3]);
    const Vector3 local = localPosition + 0.0f;
    if (parent) {
        const Matrix4& p = parent->LocalToWorldMatrix();
        positionOf = Vector3(p[0] * local.x + p[1] * local.y + p[2] * local.z + p[3]);
    } else {
        positionOf = local;
    }
    positionKnown = true;
    return positionOf;
}

void Transform::SetPosition(const Vector3& p) {
    if (parent)
        SetLocalPosition(parent->InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}

Quaternion Transform::GetRotation() const {
    // Until some rotation on the chain (or the chain itself) may have changed, the product
    // worked out last time is the answer.
    const uint64_t stamp = WorldVersion();
    if (stamp != rotationStamp) {
        Quaternion q = localRotation;
        for (Transform* t = parent; t; t = t->parent) q = t->localRotation * q;
        rotationOf = q;
        rotationStamp = stamp;
    }
    return rotationOf;
}

void Transform::SetRotation(const Quaternion& q) {
    if (parent)
        SetLocalRotation(glm::inverse(parent->GetRotation()) * q);
    else
        SetLocalRotation(q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // The same local values SetPosition and SetRotation would work out one after the other: both
    // read only the parent, which this node's change leaves as it is.
    if (parent)
        SetLocalPositionAndRotation(parent->InverseTransformPoint(p),
                                    glm::inverse(parent->GetRotation()) * q);
    else
        SetLocalPositionAndRotation(p, q);
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    const Quaternion n = glm::normalize(q);
    if (SameBits(localPosition, p) && SameBits(localRotation, n)) return;
    localPosition = p;
    localRotation = n;
    localStale = true;
    MarkDirty();
}

Vector3 Transform::GetEulerAngles() const {
    // Frame hooks read the same heading several times a frame, and mostly unchanged from the
    // last frame: the angles are worked out again only for another rotation (compared bit for
    // bit, so the answer is exactly the one the conversion gives).
    const Quaternion q = GetRotation();
    if (std::memcmp(&q, &eulerFrom, sizeof q) != 0) {
        eulerFrom = q;
        eulerOf = QuaternionToEuler(q);
    }
    return eulerOf;
}
void Transform::SetEulerAngles(const Vector3& d) {
    SetRotation(EulerToQuaternion(d));
}

Vector3 Transform::GetLossyScale() const {
    Vector3 s = localScale;
    for (Transform* t = parent; t; t = t->parent) s *= t->localScale;
    return s;
}

Vector3 Transform::Forward() const {
    return GetRotation() * Vec3::forward;
}
Vector3 Transform::Right() const {
    return GetRotation() * Vec3::right;
}
Vector3 Transform::Up() const {
    return GetRotation() * Vec3::up;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // The node's own origin (a trigger volume's centre, mostly) is its world position whenever
    // the matrix would give exactly that. The product adds each of the first three columns times
    // +0 (signed zeros while those columns are finite) to the last column, and that column is
    // never -0 (a translation adds +0 to each value, and every level adds its parent's column
    // last), so the sum is the last column to the bit unless that is NaN. The position is worked
    // out without the node's own matrix (a ball's volume is read every pass, and nothing else
    // reads its matrix), and bounds on what the columns are made of show them finite.
    if (worldDirty && SameBits(p, Vector3(0.0f))) {
        const Vector3 at = GetPosition();
        if (worldDirty && at == at && ColumnsSurelyFinite()) return at;
    }
    return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f));
}

bool Transform::ColumnsSurelyFinite() const {
    // With every entry of the parent's matrix and the node's scale at most 1e18, a rotation of
    // components at most 2 (matrix entries at most 17) and a finite position, each entry of the
    // world matrix is below 4 * 1e18 * 17e18 ~ 7e37. Every bound is tested whatever the others
    // say (NaN fails each), so the tests are a few vector compares rather than a chain of branches.
    constexpr float kBound = 1e18f;
    bool tame = true;
    for (int k = 0; k < 3; ++k) {
        tame &= std::fabs(localPosition[k]) <= std::numeric_limits<float>::max();
        tame &= std::fabs(localScale[k]) <= kBound;
    }
    for (int k = 0; k < 4; ++k) tame &= std::fabs(localRotation[k]) <= 2.0f;
    if (parent) {
        // Clean: GetPosition has just worked it out.
        const float* entries = &parent->worldMatrix[0][0];
        for (int k = 0; k < 16; ++k) tame &= std::fabs(entries[k]) <= kBound;
    }
    return tame;
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return GetRotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(GetRotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(LocalToWorldMatrix() * Vector4(v, 0.0f));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 dir = target - GetPosition();
    if (glm::length(dir) < 1e-9f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(GetPosition() + delta);
    else
        SetPosition(GetPosition() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion r = EulerToQuaternion(eulerDegrees);
    if (worldSpace)
        SetRotation(r * GetRotation());
    else
        SetLocalRotation(localRotation * r);
}

void Transform::DetachFromParent() {
    if (!parent) return;
    ++ProcessCounters::parentChanges;
    auto& sib = parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;
    const Vector3 wp = GetPosition();
    const Quaternion wr = GetRotation();
    const Vector3 ws = GetLossyScale();
    const bool wasActive = owner->IsActiveInHierarchy();
    DetachFromParent();
    ++ProcessCounters::parentChanges;
    parent = newParent;
    if (parent) parent->children.push_back(this);
    if (worldPositionStays) {
        if (parent) {
            localPosition = parent->InverseTransformPoint(wp);
            localRotation = glm::normalize(glm::inverse(parent->GetRotation()) * wr);
            const Vector3 ps = parent->GetLossyScale();
            localScale = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                                 ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition = wp;
            localRotation = wr;
            localScale = ws;
        }
        localStale = true;
    }
    worldDirty = false;  // force a full subtree walk
    MarkDirty();
    owner->OnParentChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[index];
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : children)
        if (c->owner->GetName() == childName) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent) return;
    ++ProcessCounters::parentChanges;
    auto& sib = parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent) SetSiblingIndex(static_cast<int>(parent->children.size()));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == other) return true;
    return false;
}

}  // namespace eng
