#pragma once

#include <vector>

#include "frame/TemplateDesc.h"
#include "platform/core/Prefab.h"

class PlayerCon;
class PlayerInput;

struct PlayerRigParts {
    PlayerInput* input = nullptr;
    PlayerCon* con = nullptr;
};

// Builds the input reader and the player's rig into the current scene, in that order, so that
// each frame the drag is read before the states use it. The rig:
//
//   Player Rig (static, at the origin)
//     Player            PlayerCon; the rig root that runs the road; Rigidbody
//       Ball Height Root    heading only
//         Ball Height Top     the rig's pitch
//           Ball Height         local y = jump / fall height
//             Player Ball         PlayerBalls, tag "Player Ball", trigger volume; local x = side
//               Model Pivot         scaled to the ball's size
//                 Ball Holder         the ball model
//               Trail Holder        the trail
//               Speed Up Part, Booster Part
//       Power Up Effect
//       Trigger Enemy       tag "Trigger Enemy": starts the enemy balls ahead
//     Human Holder      the runner's own road follower, 3 units behind
//       Human Height Root / Top / Height
//         Human Model Holder  the runner character
//
// The model lists are copied into the controller; the runner trails by its holder's distance.
PlayerRigParts BuildPlayerRig(std::vector<eng::Prefab> playerBallList,
                              std::vector<eng::Prefab> trailList,
                              std::vector<eng::Prefab> alphabetList, float runnerDistance = 3.0f);

// The models of the game configuration (ball models and trails by BallId, runner characters by
// ItemId): each copy is a named node carrying its look; a character also gets its runner and
// animation controller.
std::vector<eng::Prefab> ModelsFromConfig(const std::vector<TemplateDesc>& list, bool isCharacter);

// The rig of the game scene, with the models of the asset holder's game configuration (our own
// plain models when the scene has none).
PlayerRigParts BuildPlayerRigForScene();

// Our own plain models, one per ball skin, trail and runner character, until authored ones are
// configured: named nodes (and the runner's animation controller) the renderer draws by name.
std::vector<eng::Prefab> DefaultBallModels();
std::vector<eng::Prefab> DefaultTrails();
std::vector<eng::Prefab> DefaultCharacters();
