/*
 * Turns the effects document into a list of prefabs that the effect pool can instantiate. For each
 * entry, Read fills an EffectSettings that starts from defaults, ReadParticles adds the particle
 * part, and BuildTemplate wraps the result in a builder that creates the object on demand.
 * Problems are reported to the ConfigReader with the path of the offending value, and reading
 * carries on where it can. Read returns its list without checking for such reports, so a caller
 * has to ask the reader whether the document was good.
 */
#include "presentation/EffectListSO.h"

#include "platform/core/GameObject.h"
#include "platform/core/render/ParticleSystem.h"
#include "presentation/Effect.h"

namespace {

using Json = nlohmann::ordered_json;

// BuildTemplate copies these values over the component's own, so the defaults here decide what an
// omitted key means. Keep them equal to those in Effect.h.
struct EffectSettings {
    bool isNotAutoPushToPool = false;
    bool isDestroyOnPush = false;
    bool isDisableOnPushPool = true;
    float lifeTime = 2.0f;
    eng::Vector3 offsetPos{0, 0, 0};
    eng::Vector3 offsetRot{0, 0, 0};
    float localScale = 1.0f;
    eng::ParticleSystem::MainModule main;
    eng::ParticleSystem::EmissionModule emission;
};

// An entry without particles keeps the particle system's defaults. A value of the wrong type is
// reported and leaves them in place too.
void ReadParticles(ConfigReader& r, const Json& entry, const std::string& path, EffectSettings& s) {
    auto it = entry.find("particles");
    if (it == entry.end()) return;
    const std::string p = ConfigReader::At(path, "particles");
    const Json& j = *it;
    if (!j.is_object()) {
        r.Fail(p, "expected an object of particle settings, got " + ConfigReader::Describe(j));
        return;
    }
    // A new particle setting has to be added to this list as well as read below, or its key counts
    // as unknown.
    r.CheckKnownKeys(j, p,
                     {"duration", "loop", "startLifetime", "startSpeed", "startSize", "startColor",
                      "gravityModifier", "maxParticles", "rateOverTime", "bursts"});
    auto& m = s.main;
    // The default appears twice on purpose: the reader gets it for a key that is left out, and
    // value_or supplies it when no usable value comes back.
    m.duration = r.Float(j, p, "duration", m.duration).value_or(m.duration);
    m.loop = r.Bool(j, p, "loop", m.loop).value_or(m.loop);
    m.startLifetime = r.Float(j, p, "startLifetime", m.startLifetime).value_or(m.startLifetime);
    m.startSpeed = r.Float(j, p, "startSpeed", m.startSpeed).value_or(m.startSpeed);
    m.startSize = r.Float(j, p, "startSize", m.startSize).value_or(m.startSize);
    m.startColor = r.Color(j, p, "startColor", m.startColor).value_or(m.startColor);
    m.gravityModifier = r.Float(j, p, "gravityModifier", m.gravityModifier).value_or(0.0f);
    m.maxParticles = r.Int(j, p, "maxParticles", m.maxParticles).value_or(m.maxParticles);
    m.playOnAwake = false;  // the pool starts it when the effect is handed out
    auto& e = s.emission;
    e.rateOverTime = r.Float(j, p, "rateOverTime", e.rateOverTime).value_or(e.rateOverTime);
    if (auto b = j.find("bursts"); b != j.end()) {
        const std::string bp = ConfigReader::At(p, "bursts");
        // Everything read above stays in the settings when the bursts are malformed; only the
        // bursts are missing.
        if (!b->is_array()) {
            r.Fail(bp,
                   "expected an array of {\"time\", \"count\"}, got " + ConfigReader::Describe(*b));
            return;
        }
        for (size_t i = 0; i < b->size(); ++i) {
            const std::string ip = ConfigReader::At(bp, i);
            r.CheckKnownKeys((*b)[i], ip, {"time", "count"});
            // Neither key has a default, so a burst lacking one of them is left out. The test
            // below is for presence, not value, so a burst at time 0 counts.
            auto time = r.Float((*b)[i], ip, "time");
            auto count = r.Int((*b)[i], ip, "count");
            if (time && count) e.bursts.push_back({*time, *count});
        }
    }
}

// The settings are captured by value because the builder runs after Read's local copy is gone.
eng::Prefab BuildTemplate(EffectType type, const EffectSettings& s) {
    return eng::Prefab(std::string(EnumName(type)), [type, s](eng::GameObject& root) {
        auto* particles = root.AddComponent<eng::ParticleSystem>();
        particles->main = s.main;
        particles->emission = s.emission;
        // Added after the particle system, because Effect::Awake searches the object for one while
        // its particle field is unset.
        auto* effect = root.AddComponent<Effect>();
        effect->effectType = type;
        effect->isNotAutoPushToPool = s.isNotAutoPushToPool;
        effect->isDestroyOnPush = s.isDestroyOnPush;
        effect->isDisableOnPushPool = s.isDisableOnPushPool;
        effect->lifeTime = s.lifeTime;
        effect->offsetPos = s.offsetPos;
        effect->offsetRot = s.offsetRot;
        effect->localScale = s.localScale;
        effect->particle = particles;
    });
}

}  // namespace

std::shared_ptr<EffectListSO> EffectListSO::Read(ConfigReader& reader, const Json& root) {
    reader.CheckKnownKeys(root, "$", {"format", "effectDatas"});
    auto so = std::make_shared<EffectListSO>();
    // The order of this list matters: EffectPool uses the effect type's number as an index into
    // it.
    so->effectDatas = reader.EnumList<EffectType, EffectData>(
        root, "$", "effectDatas", "type",
        [&reader](const Json& entry, const std::string& path,
                  EffectType type) -> std::optional<EffectData> {
            if (!entry.is_object()) {
                reader.Fail(path, "expected an object, got " + ConfigReader::Describe(entry));
                return std::nullopt;
            }
            reader.CheckKnownKeys(
                entry, path,
                {"type", "lifeTime", "isDestroyOnPush", "isDisableOnPushPool",
                 "isNotAutoPushToPool", "offsetPos", "offsetRot", "localScale", "particles"});
            // Fresh for each entry, so nothing carries over from the one before. An entry with
            // only a type gets a life time of 2 and scale 1.
            EffectSettings s;
            s.lifeTime = reader.Float(entry, path, "lifeTime", s.lifeTime).value_or(s.lifeTime);
            s.isDestroyOnPush = reader.Bool(entry, path, "isDestroyOnPush", false).value_or(false);
            s.isDisableOnPushPool =
                reader.Bool(entry, path, "isDisableOnPushPool", true).value_or(true);
            s.isNotAutoPushToPool =
                reader.Bool(entry, path, "isNotAutoPushToPool", false).value_or(false);
            s.offsetPos =
                reader.Vector3(entry, path, "offsetPos", s.offsetPos).value_or(s.offsetPos);
            s.offsetRot =
                reader.Vector3(entry, path, "offsetRot", s.offsetRot).value_or(s.offsetRot);
            s.localScale = reader.Float(entry, path, "localScale", 1.0f).value_or(1.0f);
            ReadParticles(reader, entry, path, s);
            return EffectData{type, BuildTemplate(type, s)};
        });
    return so;
}
