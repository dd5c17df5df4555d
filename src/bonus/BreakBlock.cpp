/*
 * Turns a ball's touch into a broken block, a score charge and a money count. OnTriggerEnter leads
 * to BreakHandle, which only deactivates the block or its row; the effects and the count follow
 * from OnDisable, so they also apply to blocks that vanish with their row. The builder's
 * IsSpawnEffect decides whether a disappearance counts, and it must be off while blocks are merely
 * put away.
 */
#include "bonus/BreakBlock.h"

#include <string>

#include "bonus/BonusOutside.h"
#include "bonus/BreakBlockBuilder.h"
#include "frame/Tags.h"
#include "platform/core/Collider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerOutside.h"

float BreakBlock::delay = 0.0f;
namespace {
// Process-wide, back to its first value when an engine starts alone (ProcessState.h).
[[maybe_unused]] const bool kDelayKept =
    eng::ProcessState::RegisterFirstValue("BreakBlock::delay", BreakBlock::delay);
}  // namespace

namespace {

// Seconds of game time between two breaking sounds.
constexpr float kSoundGap = 0.08f;
// A power boost is running while its time left is above this.
constexpr float kPowerOn = 0.01f;

}  // namespace

void BreakBlock::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag(Tags::TAG_PLAYER_BALL)) BreakHandle();
}

void BreakBlock::BreakHandle() {
    if (isBreak) return;
    // Set before anything else, so a second contact cannot charge the ball twice; Pop clears it on
    // reuse.
    isBreak = true;
    PlayerCon* con = PlayerCon::ins.Get();
    PlayerBalls* ball = con ? con->playerBall.Get() : nullptr;
    if (ball == nullptr) return;
    const bool isPower = con->PowerTimeLeft > kPowerOn;
    // The comparison is strict: against damage 20, a score of 21 breaks the block, while 20 leaves
    // it standing and is still charged 20 below.
    if (ball->Score() > blockDamage || isPower) {
        gameObject()->SetActive(false);
        PlayerOutside::MakeVibrate(PlayerOutside::Haptic::MediumImpact);
        const float now = eng::Time::TimeSinceStart();
        // With the last sound at 2.00 s, a break at 2.05 is silent and one at 2.09 sounds.
        if (now > delay + kSoundGap) {
            delay = now;
            PlayerOutside::PlaySound(SoundType::BonusWall);
        }
    }
    if (isPower) {
        // The boost smashes the whole row, for free.
        if (eng::GameObject* row = parent.object()) row->SetActive(false);
        return;
    }
    ball->UpdateScore(-blockDamage);
}

void BreakBlock::OnDisable() {
    BreakBlockBuilder* builder = BreakBlockBuilder::ins.Get();
    if (builder == nullptr || !builder->IsSpawnEffect) return;
    // Taken down with the field or the scene, not broken by the ball.
    if (gameObject()->IsDestroying()) return;
    eng::Transform* node = transform();
    const eng::Vector3 position = node->GetPosition();
    PlayerOutside::PopEffect(EffectType::WallImpact, position, eng::IdentityRotation(), node,
                             nullptr);
    int count = 1;
    if (isBigger) {
        PlayerOutside::PopEffect(EffectType::TallBreakBolckDestroyed, position,
                                 eng::IdentityRotation());
        count = 3;
    }
    BonusOutside::AddBreakBlock(builder->Level(), count);
}

void BreakBlock::SetBlockDamage(int damage, eng::Transform* row) {
    blockDamage = damage;
    if (eng::Text* label = damageText.Get()) label->text = std::to_string(-damage);
    // Keeps the world position, so the block must be placed before it joins the row.
    transform()->SetParent(row, true);
    parent = row;
}

void BreakBlock::SetBlockDamage(int damage, eng::Transform* row, const eng::Color& color) {
    SetBlockDamage(damage, row);
    // This writes into the material itself, so everything sharing it changes colour; the builder
    // uses this overload for tall blocks, which have their own.
    for (const eng::Ref<eng::MeshRenderer>& ref : blockRendererList)
        if (eng::MeshRenderer* r = ref.Get())
            if (r->material) r->material->color = color;
}

void BreakBlock::OnDespawn() {
    // Leaves the row first, because the builder destroys row nodes together with their children.
    if (parent) transform()->SetParent(nullptr, true);
    parent = PlayerNode();
}
