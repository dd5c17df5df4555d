/*
 * Fades the panel by distance and breaks it when the player ball touches it. Start stores the
 * renderer's colour and Update scales its alpha, while PlayerCollideHandle destroys the panel and
 * then plays the sound, vibration and effect.
 */
#include "track/Glass.h"

#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "player/PlayerBalls.h"
#include "player/PlayerOutside.h"
#include "track/RoadItemLinks.h"

void Glass::Start() {
    if (const eng::MeshRenderer* r = glassRenderere.Get()) color = r->color;
}

void Glass::Update() {
    const eng::GameObject* node = glassNode.Get();
    const float a = RoadItems::GlassFade(node ? node->transform() : transform(), 25.0f);
    if (a < 0.0f) return;
    // A fade of 0.5 with the default alpha of 0.5 draws the glass at 0.25; a negative fade has
    // already returned and leaves the colour as it was.
    color.a = a * defaultAlpha;
    if (eng::MeshRenderer* r = glassRenderere.Get()) r->color = color;
}

void Glass::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag(Tags::TAG_PLAYER_BALL)) PlayerCollideHandle();
}

void Glass::PlayerCollideHandle() {
    // Destroyed at the end of the frame: a second volume touching in the same frame is ignored.
    if (gameObject()->IsDestroying()) return;
    // The object lasts until the frame ends, so its transform can still be read below when there
    // is no ball pivot.
    eng::Destroy(gameObject());
    PlayerOutside::PlaySound(SoundType::GlassBreak);
    PlayerOutside::MakeVibrate(PlayerOutside::Haptic::HeavyImpact);
    PlayerBalls* ball = RoadItems::PlayerBall();
    eng::Transform* pivot = ball ? ball->modelPivot.get() : nullptr;
    PlayerOutside::PopEffect(EffectType::GlassBreak,
                             pivot ? pivot->GetPosition() : transform()->GetPosition(),
                             eng::IdentityRotation(), pivot, nullptr);
}
