/*
 * Assembles the player's scene objects in code: an input object first, then a tree of nested
 * nodes, and last the wiring of those nodes into the fields of the ball and the controller. The
 * tree is built inside a prefab builder that runs on Instantiate and hands the controller back
 * through a captured local. Ball, trail and runner models come from the game configuration or,
 * without one, from built-in defaults. Those lists hold builders, not finished objects, and an
 * entry's place in a default list is its enum value, so their order matters.
 */
#include "player/PlayerRig.h"

#include <string>

#include "frame/AssetHolder.h"
#include "frame/Enums.h"
#include "frame/GameConfigSO.h"
#include "frame/Tags.h"
#include "platform/core/Animator.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "player/Human.h"
#include "player/ModelLook.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "presentation/art/ArtLibrary.h"

namespace {

// The position is set after parenting, so it is an offset from the parent and not a place in the
// world.
eng::GameObject* Child(eng::GameObject& parent, const char* name,
                       eng::Vector3 localPosition = eng::Vec3::zero) {
    eng::GameObject* o = eng::CreateGameObject(name, parent.transform());
    o->transform()->SetLocalPosition(localPosition);
    return o;
}

}  // namespace

PlayerRigParts BuildPlayerRig(std::vector<eng::Prefab> playerBallList,
                              std::vector<eng::Prefab> trailList,
                              std::vector<eng::Prefab> alphabetList, float runnerDistance) {
    PlayerRigParts parts;
    eng::GameObject* inputObject = eng::CreateGameObject("Player Input");
    parts.input = inputObject->AddComponent<PlayerInput>();

    PlayerCon* con = nullptr;
    // The builder captures the locals by reference and later moves the model lists out of them, so
    // it must run once, inside this function. Keeping the prefab or instantiating it again would
    // give a controller with empty lists.
    eng::Prefab rig("Player Rig", [&](eng::GameObject& root) {
        eng::GameObject* player = Child(root, "Player");
        player->AddComponent<eng::Rigidbody>();
        con = player->AddComponent<PlayerCon>();

        // The jump node sits between the two upright nodes, so the top stands as high above the
        // root as the ball has jumped or fallen: the lean of the power-up effect reads that.
        eng::GameObject* ballRoot = Child(*player, "Ball Height Root");
        eng::GameObject* ballHeight = Child(*ballRoot, "Ball Height");
        eng::GameObject* ballTop = Child(*ballHeight, "Ball Height Top");
        eng::GameObject* ballObject = Child(*ballTop, "Player Ball");
        ballObject->SetTag(Tags::TAG_PLAYER_BALL);
        auto* volume = ballObject->AddComponent<eng::SphereCollider>();
        volume->SetRadius(0.65f);
        eng::GameObject* pivot = Child(*ballObject, "Model Pivot");
        eng::GameObject* ballHolder = Child(*pivot, "Ball Holder");
        eng::GameObject* trailHolder = Child(*ballObject, "Trail Holder");
        eng::GameObject* speedupPart = Child(*ballObject, "Speed Up Part");
        // Both parts start switched off and stay hidden until something activates them.
        speedupPart->SetActive(false);
        eng::GameObject* boosterPart = Child(*ballObject, "Booster Part");
        boosterPart->SetActive(false);
        auto* ball = ballObject->AddComponent<PlayerBalls>();
        // The collider is handed to the ball as its model collider, so the ball can reach its own
        // volume without searching for it.
        ball->modelCollider = volume;
        ball->modelPivot = pivot;
        ball->anim = ballObject->AddComponent<eng::Animator>();
        ball->speedupPart = speedupPart;
        ball->boosterPart = boosterPart;

        eng::GameObject* powerUp = Child(*player, "Power Up Effect");
        // Centred 20 units ahead of the rig with a radius of 12, the volume covers the stretch
        // from 8 to 32 units in front of the player.
        eng::GameObject* triggerEnemy = Child(*player, "Trigger Enemy", {0, 0, 20});
        triggerEnemy->SetTag(Tags::TAG_ENEMY_TRIGGER);
        triggerEnemy->AddComponent<eng::SphereCollider>()->SetRadius(12.0f);
        // Off until the running state switches it on when entered; that state switches it off
        // again on exit, so enemy balls are not set off outside the run.
        triggerEnemy->SetActive(false);

        // A sibling of the player and not its child, because the runner follows the road with its
        // own tween and would otherwise be carried along twice. With the default distance of 3 it
        // starts at z = -3.
        eng::GameObject* humanHolder = Child(root, "Human Holder", {0, 0, -runnerDistance});
        eng::GameObject* humanRoot = Child(*humanHolder, "Human Height Root");
        eng::GameObject* humanTop = Child(*humanRoot, "Human Height Top");
        eng::GameObject* humanHeight = Child(*humanTop, "Human Height");
        eng::GameObject* modelHolder = Child(*humanHeight, "Human Model Holder");

        // The controller was added before these nodes existed, so its fields are filled here, once
        // the whole tree stands. A node added to the tree is unknown to the controller until it is
        // assigned in this block.
        con->playerBall = ball;
        con->ballHolder = ballHolder;
        con->humanHolder = humanHolder;
        con->humanModelHolder = modelHolder;
        con->humanHeightControl = humanHeight;
        con->ballHeightControl = ballHeight;
        con->ballHeightControlRoot = ballRoot;
        con->ballHeightControlTop = ballTop;
        con->humanHeightControlRoot = humanRoot;
        con->humanHeightControlTop = humanTop;
        con->triggerEnemy = triggerEnemy;
        con->trailHolder = trailHolder;
        con->powerUpEffectTrans = powerUp;
        con->playerBallList = std::move(playerBallList);
        con->trailList = std::move(trailList);
        con->alphabetList = std::move(alphabetList);
    });
    rig.Instantiate();
    // Instantiate has run the builder by now, so con points to the controller made inside it.
    parts.con = con;
    return parts;
}

std::vector<eng::Prefab> DefaultBallModels() {
    std::vector<eng::Prefab> list;
    // Entry i is the model for the enum value i, so the list can be indexed by BallId. Skipping or
    // reordering entries would give a skin the wrong model.
    for (int i = 0; i < EnumCount<BallId>(); ++i) {
        const std::string name = std::string(EnumName(static_cast<BallId>(i))) + " Model";
        // The name and index are captured by value because the builder runs after the loop has
        // moved on.
        list.emplace_back(name, [name, i](eng::GameObject& root) {
            root.SetName(name);
            ArtLibrary::DressBall(root, static_cast<BallId>(i));
        });
    }
    return list;
}

std::vector<eng::Prefab> DefaultTrails() {
    std::vector<eng::Prefab> list;
    for (int i = 0; i < EnumCount<BallId>(); ++i) {
        const std::string name = std::string(EnumName(static_cast<BallId>(i))) + " Trail";
        // A default trail is a bare named node with no look attached, unlike the ball and runner
        // models.
        list.emplace_back(name, [name](eng::GameObject& root) { root.SetName(name); });
    }
    return list;
}

std::vector<eng::Prefab> DefaultCharacters() {
    std::vector<eng::Prefab> list;
    for (int i = 0; i < EnumCount<ItemId>(); ++i) {
        const std::string name(EnumName(static_cast<ItemId>(i)));
        list.emplace_back(name, [name, i](eng::GameObject& root) {
            root.SetName(name);
            auto* human = root.AddComponent<Human>();
            // The animator is added to the same node as the runner and linked by hand, so that the
            // runner's animations have a controller to play on.
            human->anim = root.AddComponent<eng::Animator>();
            ArtLibrary::DressRunner(root, static_cast<ItemId>(i));
        });
    }
    return list;
}

std::vector<eng::Prefab> ModelsFromConfig(const std::vector<TemplateDesc>& list, bool isCharacter) {
    std::vector<eng::Prefab> out;
    out.reserve(list.size());
    for (const TemplateDesc& desc : list) {
        // A description without an id is named by its name field instead.
        const std::string name = desc.id.empty() ? desc.name : desc.id;
        // The description is copied into the builder, so the entry stays valid after the
        // configuration's list is gone or changed.
        out.emplace_back(name, [desc, name, isCharacter](eng::GameObject& root) {
            root.SetName(name);
            root.AddComponent<ModelLook>()->look = desc;
            // Ball models and trails pass false and get a look alone; runner characters also need
            // the component and animator the controller plays them through.
            if (isCharacter) {
                auto* human = root.AddComponent<Human>();
                human->anim = root.AddComponent<eng::Animator>();
            }
            ArtLibrary::DressModel(root, desc);
        });
    }
    return out;
}

PlayerRigParts BuildPlayerRigForScene() {
    const AssetHolder* assets = AssetHolder::ins.Get();
    // No asset holder and a holder without a configuration are treated alike: both lead to the
    // default models.
    const GameConfigSO* config = assets ? assets->gameConfigSO.get() : nullptr;
    if (config == nullptr)
        return BuildPlayerRig(DefaultBallModels(), DefaultTrails(), DefaultCharacters());
    PlayerRigParts parts = BuildPlayerRig(ModelsFromConfig(config->playerBallList, false),
                                          ModelsFromConfig(config->trailList, false),
                                          ModelsFromConfig(config->alphabetList, true));
    // The bounce curve belongs to the ball component, which exists only after the rig is built, so
    // it is set afterwards. With the default models the ball keeps its own curve.
    if (PlayerBalls* ball = parts.con ? parts.con->playerBall.Get() : nullptr)
        ball->bounceCurve = config->playerBallBounceCurve;
    return parts;
}
