#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {
class GameObject;
}

// Where a shop's preview model stands: a small set far below the world, with a camera that
// draws only it into the texture the shop's preview image shows. The model stands on the
// holder; the set is shown only while its shop is open, so the camera costs nothing otherwise.
namespace ShopStage {

struct Framing {
    float lookHeight;  // the height of the model's middle above the holder
    float distance;    // the camera's distance from it
};
inline constexpr Framing kCharacterFraming{0.85f, 5.0f};
inline constexpr Framing kBallFraming{0.5f, 3.8f};

// The set's root is named `name`; `slot` keeps two shops' sets apart. Returns the model holder.
eng::GameObject* Create(const std::string& name, const std::string& texture, int slot,
                        Framing framing);
void Show(const eng::Ref<eng::GameObject>& holder, bool shown);
// Asks the renderer to make the preview's drawing target ahead of the shop's first opening.
void PrepareTarget(const std::string& texture);
void Destroy(const eng::Ref<eng::GameObject>& holder);

// The far-away spot of a set: no camera of the game's world reaches it.
eng::Vector3 Position(int slot);

}  // namespace ShopStage
