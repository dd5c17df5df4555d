#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace Vec3

inline Quaternion IdentityRotation() {
    return Quaternion(1, 0, 0, 0);
}

// Euler angles in degrees, applied Z first, then X, then Y (the convention the game's data uses).
Quaternion EulerToQuaternion(const Vector3& eulerDegrees);
// Inverse of EulerToQuaternion; each angle in [0, 360).
Vector3 QuaternionToEuler(const Quaternion& q);
// QuaternionToEuler(q).y to the bit, for the many callers that only want the heading.
float QuaternionToEulerY(const Quaternion& q);
// Rotation whose forward (+Z) looks along `forward` with `up` kept as the up hint.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);

float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float Clamp01(float v);
float Clamp(float v, float lo, float hi);
float MoveTowards(float current, float target, float maxDelta);
// Angle difference wrapped into [-180, 180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
bool Approximately(float a, float b);
float Distance(const Vector3& a, const Vector3& b);

}  // namespace eng
