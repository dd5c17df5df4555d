#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "frame/Enums.h"
#include "platform/core/Color.h"

namespace eng {
class GameObject;
}

// The runner characters: the 26 letters with little legs and arms, and the 22 costume figures of
// our own (a robot, a cat, a cactus kid, a frog, ...). Every runner shares one rig of joints
// (hips, torso, head, arms, legs) that CharacterAnimator poses, so one set of clips serves all.
// A runner is about 1.65 tall, stands on its node and faces +z.
namespace CostumeCharacters {

struct Colors {
    eng::Color body;
    eng::Color accent;
};

inline constexpr int kCostumeCount = 22;

// The costume figure a style number draws (0 .. kCostumeCount - 1), for logs and tools.
const char* StyleName(int style);
// The colours a runner is painted with when the configuration gives none.
Colors DefaultColors(ItemId id);
// The costume style of a character (letters have none: -1).
int StyleOf(ItemId id);

// Builds the runner's rig and meshes under `root` and adds its CharacterAnimator (the animation
// controller is the one on `root`, added when missing). `settings` is the character's entry in
// the game configuration ("glyph", "color" for a letter; "style", "body", "accent" for a
// costume); whatever it leaves out comes from the character's own defaults. Dressing again
// replaces the previous look.
void DressRunner(eng::GameObject& root, ItemId id,
                 const nlohmann::ordered_json& settings = nlohmann::ordered_json::object());

}  // namespace CostumeCharacters
