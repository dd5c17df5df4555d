#pragma once

// The targets behind the Tweens:: factories. Transform targets hold a raw Transform*: the
// factories bind its object as the tween's owner, and the manager never starts or applies a
// tween whose owner is gone, so the pointer is only used while the node exists.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/Path.h"
#include "platform/core/Tween.h"
#include "platform/core/TweenTarget.h"

namespace eng {

float ChangeSize(float change);
float ChangeSize(const Vector2& change);
float ChangeSize(const Vector3& change);
float ChangeSize(const Color& change);

// Any value with a getter and a setter.
template <class T>
class ValueTarget : public TweenTarget {
public:
    ValueTarget(std::function<T()> get, std::function<void(T)> set, T endValue)
        : getter(std::move(get)), setter(std::move(set)), end(endValue) {}

    void Start(std::mt19937&) override {
        start = getter();
        change = end - start;
    }
    float ChangeLength() const override { return ChangeSize(change); }
    void Apply(float fraction, int extraLoops) override {
        setter(start + change * (fraction + static_cast<float>(extraLoops)));
    }

private:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T end;
    T start{};
    T change{};
};

class RotateTarget : public TweenTarget {
public:
    RotateTarget(Transform* target, Vector3 endEuler, RotateMode rotateMode, bool isLocal)
        : transform(target), end(endEuler), mode(rotateMode), local(isLocal) {}
    void Start(std::mt19937&) override;
    float ChangeLength() const override { return glm::length(change); }
    void Apply(float fraction, int extraLoops) override;

private:
    Transform* transform;
    Vector3 end;
    RotateMode mode;
    bool local;
    Vector3 start{0.0f};
    Vector3 change{0.0f};
};

class JumpTarget : public TweenTarget {
public:
    JumpTarget(Transform* target, Vector3 endValue, float jumpPower, int jumpCount, bool isLocal)
        : transform(target),
          end(endValue),
          power(jumpPower),
          jumps(std::max(jumpCount, 1)),
          local(isLocal) {}
    void Start(std::mt19937&) override;
    float ChangeLength() const override { return glm::length(end - start); }
    void Apply(float fraction, int extraLoops) override;

private:
    Transform* transform;
    Vector3 end;
    float power;
    int jumps;
    bool local;
    Vector3 start{0.0f};
};

// Shakes and punches: a chain of offsets around the start value, first and last zero, walked at
// an even pace over the tween.
class OffsetChainTarget : public TweenTarget {
public:
    enum class Property { LocalPosition, LocalEuler, LocalScale };
    struct Shake {
        Vector3 strength;
        bool planar;  // offsets in the XY plane only
        float randomness;
        bool fadeOut;
    };
    struct Punch {
        Vector3 punch;
        float elasticity;
    };

    OffsetChainTarget(Transform* target, Property property, int segments, Shake shake,
                      bool snapping);
    OffsetChainTarget(Transform* target, Property property, int segments, Punch punch);
    void Start(std::mt19937& random) override;
    float ChangeLength() const override;
    void Apply(float fraction, int extraLoops) override;

private:
    Vector3 Read() const;
    void Write(const Vector3& value) const;

    Transform* transform;
    Property property;
    int segments;
    bool isShake;
    Shake shake{};
    Punch punch{};
    bool snapping = false;
    Vector3 start{0.0f};
    std::vector<Vector3> offsets;
};

class PathTarget : public TweenTarget {
public:
    PathTarget(Transform* target, std::vector<Vector3> points, PathType pathType, int samples,
               bool isLocal)
        : transform(target),
          waypoints(std::move(points)),
          type(pathType),
          resolution(samples),
          local(isLocal) {}
    void Start(std::mt19937&) override;
    float ChangeLength() const override { return path.Length(); }
    void Apply(float fraction, int extraLoops) override;
    void SetLookAhead(float value) override { lookAhead = value; }
    const eng::Path* GetPath() override;

private:
    Vector3 CurrentPosition() const;
    void Build(const Vector3& from);

    Transform* transform;
    std::vector<Vector3> waypoints;
    PathType type;
    int resolution;
    bool local;
    float lookAhead = 0.0f;
    bool built = false;
    Vector3 builtFrom{0.0f};
    eng::Path path;
    size_t searchHint = 1;  // where the last step's point lay in the path's table
};

}  // namespace eng
