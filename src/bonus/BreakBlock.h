#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "player/PlayerNode.h"

namespace eng {
class Collider;
class MeshRenderer;
class Text;
class Transform;
}  // namespace eng

// One numbered block of the bonus field. The ball breaks it when its score is above the block's
// damage and pays the damage; a block it cannot break still costs the damage, which takes the
// score to zero and ends the shot. Whenever a block disappears while the field counts, it shows
// its breaking effects and adds itself (three times for a tall block) to the level's money.
class BreakBlock : public eng::Component {
public:
    // Game time at which the breaking sound last played, shared by every block so that a whole
    // row breaking at once sounds once.
    static float delay;

    // Designer-set: the tall block counts three.
    bool isBigger = false;
    eng::Ref<eng::Text> damageText;
    std::vector<eng::Ref<eng::MeshRenderer>> blockRendererList;
    int blockDamage = 20;
    bool isBreak = false;
    // The row node the block belongs to.
    PlayerNode parent;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnDisable() override;

    void BreakHandle();
    void SetBlockDamage(int damage, eng::Transform* row);
    void SetBlockDamage(int damage, eng::Transform* row, const eng::Color& color);
    // The pool took the block back.
    void OnDespawn();
};
