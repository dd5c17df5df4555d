/*
 * Fades the pad's label by distance and passes the authored height, force and time to the ball's
 * jump on first contact. isTrigger is set before the ball is looked up, so a contact without a
 * ball also spends the pad.
 */
#include "track/JumpPad.h"

#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "player/PlayerBalls.h"
#include "track/RoadItemLinks.h"

void JumpPad::Start() {
    if (const eng::Text* t = text.Get()) color = t->color;
}

void JumpPad::Update() {
    const eng::GameObject* node = padNode.Get();
    const float a = RoadItems::GlassFade(node ? node->transform() : transform(), 25.0f);
    if (a < 0.0f) return;
    // The fade replaces the label's authored alpha instead of scaling a base alpha as the glass
    // does.
    color.a = a;
    if (eng::Text* t = text.Get()) t->color = color;
}

void JumpPad::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag(Tags::TAG_PLAYER_BALL)) PlayerCollideHandle();
}

void JumpPad::PlayerCollideHandle() {
    if (isTrigger) return;
    isTrigger = true;
    if (PlayerBalls* ball = RoadItems::PlayerBall())
        ball->MakeBallJump(destHeight, jumpForce, jumpTime);
}
