#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class TriggerWorld;
class Rigidbody;

// A trigger volume. While its component is enabled and its object active, the volume is in its
// engine's TriggerWorld; the pass of each frame reports enter and exit contacts with other
// volumes through OnTriggerEnter / OnTriggerExit on every component of both objects.
//
// A volume is dynamic when its object or an ancestor has a Rigidbody; a contact needs at least
// one dynamic side and at least one side marked isTrigger (two solid volumes would collide,
// which this engine does not simulate). Volumes under the same Rigidbody never touch each other.
class Collider : public Component {
public:
    enum class Shape { Sphere, Box };

    ~Collider() override;

    Shape GetShape() const { return shape; }
    // Centre in the object's local space.
    const Vector3& GetCenter() const { return center; }
    void SetCenter(const Vector3& value);
    // The Rigidbody on this object or the nearest ancestor that has one; null for static volumes.
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Read at every contact test, so it may change at any time.
    bool isTrigger = true;

protected:
    explicit Collider(Shape kind) : shape(kind) {}
    // Subclasses call this when the volume's size changes, so static volumes are placed again.
    void ShapeChanged();

private:
    friend class TriggerWorld;
    Shape shape;
    Vector3 center{0, 0, 0};
    TriggerWorld* world = nullptr;  // set while registered
    uint32_t volume = 0;
};

// A sphere around the centre; the radius grows with the largest axis of the object's lossy scale.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    float GetRadius() const { return radius; }
    void SetRadius(float value);

private:
    float radius = 0.5f;
};

// A box around the centre, turned with the object's world rotation and scaled by its lossy scale.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    // Full edge lengths in local units.
    const Vector3& GetSize() const { return size; }
    void SetSize(const Vector3& value);

private:
    Vector3 size{1, 1, 1};
};

// Marks an object and its children as moving: their volumes are tested against the others every
// pass. Objects without one are static and cost nothing until they move. Nothing here simulates
// forces; the game moves its objects itself.
class Rigidbody : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    bool isKinematic = true;
    bool useGravity = false;
};

}  // namespace eng
