/*
 * Hands out one settings object per engine, made on first request and kept in the engine's
 * services, and turns a camera distance into a fog amount from 0 to 1.
 */
#include "platform/core/render/RenderSettings.h"

#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace eng {

RenderSettings& RenderSettings::Of(Engine& engine) {
    if (RenderSettings* existing = engine.Services().Get<RenderSettings>()) return *existing;
    auto created = std::make_shared<RenderSettings>();
    engine.Services().Set<RenderSettings>(created);
    return *created;
}

RenderSettings& RenderSettings::Current() {
    return Of(Engine::Current());
}

float RenderSettings::FogAmount(float distance) const {
    if (!fog) return 0.0f;
    switch (fogMode) {
        case FogMode::Linear:
            // An empty or reversed range becomes a hard step, which avoids dividing by zero;
            // otherwise 30 to 150 gives 0.5 at distance 90.
            if (fogEndDistance <= fogStartDistance) return distance >= fogEndDistance ? 1.0f : 0.0f;
            return Clamp01((distance - fogStartDistance) / (fogEndDistance - fogStartDistance));
        case FogMode::Exponential:
            return Clamp01(1.0f - std::exp(-fogDensity * std::max(0.0f, distance)));
        case FogMode::ExponentialSquared: {
            float d = fogDensity * std::max(0.0f, distance);
            return Clamp01(1.0f - std::exp(-d * d));
        }
    }
    return 0.0f;
}

}  // namespace eng
