#include "platform/core/Math.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

Quaternion Turn(float degrees, const Vector3& axis) {
    // Most angles handed over are +0 (a heading alone), and no turn is exactly the identity:
    // the sine of +0 is +0 and its cosine 1, so the answer is the one the sine and cosine, which
    // are dear, would give. Only +0 itself is taken: -0 gives negative zeros.
    if (std::bit_cast<uint32_t>(degrees) == 0) return Quaternion(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, axis);
}

}  // namespace

Quaternion EulerToQuaternion(const Vector3& e) {
    const Quaternion qx = Turn(e.x, Vector3(1, 0, 0));
    const Quaternion qy = Turn(e.y, Vector3(0, 1, 0));
    const Quaternion qz = Turn(e.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    // Below a full turn the remainder is the angle itself, exactly; the angles read back from a
    // rotation always are, and the library call is dear on paths that read them every frame.
    float r = std::fabs(deg) < 360.0f ? deg : std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 QuaternionToEuler(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Rotation matrix R = Ry * Rx * Rz; row 2 / column 2 entries give X directly.
    const glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    const float r12 = m[2][1];  // row 1, col 2
    float x = std::asin(std::clamp(-r12, -1.0f, 1.0f));
    float y, z;
    if (std::fabs(r12) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold all of the remaining turn into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vector3(Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg));
}

float QuaternionToEulerY(const Quaternion& qIn) {
    // The very steps QuaternionToEuler takes to its Y angle, without the other two angles'
    // arcsine and arctangent.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float r12 = m[2][1];
    const float y =
        std::fabs(r12) < 0.9999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    return Wrap360(y * kRad2Deg);
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    if (glm::length(forwardIn) < 1e-9f) return IdentityRotation();
    Vector3 f = glm::normalize(forwardIn);
    Vector3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along the up hint: pick any stable right vector.
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
float Repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.17549435e-38f * 8.0f);
}
float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

}  // namespace eng
