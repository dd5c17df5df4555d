#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class GameObject;

// Position, rotation and scale of a GameObject, local to its parent, with world getters and
// setters. World matrices are cached and recomputed lazily after a change of this node or of
// any ancestor.
class Transform {
public:
    explicit Transform(GameObject* ownerObject) : owner(ownerObject) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner; }

    // Local placement.
    const Vector3& GetLocalPosition() const { return localPosition; }
    const Quaternion& GetLocalRotation() const { return localRotation; }
    const Vector3& GetLocalScale() const { return localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World placement.
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& p);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 GetEulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 GetLossyScale() const;
    // Both at once: the node and its subtree hear of one change rather than two (a path step
    // moves a node and turns it to face ahead every frame).
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;

    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vec3::up);
    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);

    // Hierarchy.
    Transform* GetParent() const { return parent; }
    // worldPositionStays keeps the world placement (the engine's default); false keeps the
    // local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(const std::string& childName) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    Transform* Root();
    bool IsChildOf(const Transform* other) const;

    // Bumped whenever this node's world placement may have changed.
    uint64_t WorldVersion() const;
    // Bumped by every change of parent anywhere, so callers that cache something read from the
    // chain of ancestors know when to look again.
    static uint64_t ParentChangeCount();

    // The trigger world's entry for this transform while it holds still trigger volumes
    // (kNoTriggerWatch otherwise): every change of its world placement is then passed on, so the
    // world never looks over every still volume for the few that moved. Only the world sets it.
    static constexpr uint32_t kNoTriggerWatch = ~uint32_t{0};
    uint32_t TriggerWatch() const { return triggerWatch; }
    class TriggerWatchKey {
        friend class TriggerWorld;
        TriggerWatchKey() = default;
    };
    void SetTriggerWatch(TriggerWatchKey, uint32_t entry) { triggerWatch = entry; }

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    // A new version; a watched transform tells the trigger world.
    void BumpVersion();
    void DetachFromParent();
    // True when the world matrix's columns are surely finite, so that the node's origin in the
    // world is its position to the bit (see TransformPoint).
    bool ColumnsSurelyFinite() const;

    GameObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};
    mutable Matrix4 worldMatrix{1.0f};
    mutable bool worldDirty = true;
    // The node's own matrix (position, rotation, scale), kept while those hold: when only an
    // ancestor moved, the world matrix is the parent's times this one again.
    mutable Matrix4 localMatrix{1.0f};
    mutable bool localStale = true;
    // The inverse of worldMatrix, kept while the matrix is: placing a child in world space asks
    // for its parent's inverse, and a parent such as the map root seldom moves.
    mutable Matrix4 worldInverse{1.0f};
    mutable bool inverseStale = true;
    // The world position GetPosition worked out while the matrix was dirty, until the next new
    // version: a node that is only ever asked where it is (a camera, a mover read by others)
    // never builds its whole matrix.
    mutable bool positionKnown = false;
    mutable Vector3 positionOf{0, 0, 0};
    uint32_t triggerWatch = kNoTriggerWatch;
    uint64_t version = 1;
    // The world rotation GetRotation last worked out, and the highest version up the chain
    // then (0 matches no chain: versions start at 1).
    mutable Quaternion rotationOf{1, 0, 0, 0};
    mutable uint64_t rotationStamp = 0;
    // The world rotation GetEulerAngles last converted and its angles (no rotation matches the
    // NaN it starts with).
    mutable Quaternion eulerFrom{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
    mutable Vector3 eulerOf{0, 0, 0};
};

}  // namespace eng
