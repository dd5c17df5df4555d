#include "screens/ShopIconBaker.h"

#include <algorithm>

#include "frame/ConfigAssets.h"
#include "frame/GameConfigSO.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/RenderSettings.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/ArtLibrary.h"
#include "screens/CanvasAlphabetShop.h"
#include "screens/CanvasBallShop.h"
#include "screens/ShopStage.h"

namespace {

// Far from the world and from the shops' own sets.
constexpr int kFirstSlot = 10;
constexpr float kFieldOfView = 30.0f;

bool Taken(const std::string& name) {
    const auto& taken = eng::RenderSettings::Current().capturedSprites;
    return std::find(taken.begin(), taken.end(), name) != taken.end();
}

}  // namespace

std::vector<ShopIconBaker::Job> ShopIconBaker::AllJobs() {
    std::vector<Job> jobs;
    const ConfigAssets* config = eng::Engine::Current().Services().Get<ConfigAssets>();
    const GameConfigSO* game = config ? config->gameConfigSO.get() : nullptr;
    if (game == nullptr) return jobs;
    for (size_t i = 0; i < game->alphabetUIList.size(); ++i)
        if (i < game->alphabetUnlockIconList.size() && i < game->alphabetLockIconList.size())
            jobs.push_back({game->alphabetUIList[i], game->alphabetUnlockIconList[i],
                            game->alphabetLockIconList[i], false});
    for (size_t i = 0; i < game->playerBallUIList.size(); ++i)
        if (i < game->ballUnlockIconList.size() && i < game->ballLockIconList.size())
            jobs.push_back({game->playerBallUIList[i], game->ballUnlockIconList[i],
                            game->ballLockIconList[i], true});
    return jobs;
}

void ShopIconBaker::Start() {
    for (Job& job : AllJobs())
        if (!Taken(job.icon)) queue.push_back(std::move(job));
    // Taken one at a time from the back.
    std::reverse(queue.begin(), queue.end());
    // The first baker of a start (the loading screen's) also has the renderer make ready the
    // rest of what the shops draw, so that their first opening shows at once: every picture,
    // the previews' targets, and the glyphs of their texts (names, prices and captions are
    // Latin; the ball hint is not).
    if (queue.empty()) return;
    eng::RenderSettings::Preparation& prepare = eng::RenderSettings::Current().prepare;
    prepare.sprites = true;
    for (char c = ' '; c <= '~'; ++c) prepare.glyphs += c;
    prepare.glyphs += CanvasBallShop::kUnlockHint;
    ShopStage::PrepareTarget(CanvasAlphabetShop::kPreviewTexture);
    ShopStage::PrepareTarget(CanvasBallShop::kPreviewTexture);
}

void ShopIconBaker::Update() {
    // Nothing draws frames here: no picture would ever be taken.
    if (eng::RenderSettings::Current().framesDrawn == 0) return;
    // The sets destroyed last frame are gone now, and their models with them unless something
    // else shows them.
    ReleaseModels();
    for (auto it = inFlight.begin(); it != inFlight.end();) {
        eng::Camera* camera = it->camera.Get();
        if (camera == nullptr || camera->captured) {
            if (eng::GameObject* set = it->set.Get()) eng::Destroy(set);
            it = inFlight.erase(it);
        } else {
            ++it;
        }
    }
    while (static_cast<int>(inFlight.size()) < kBatch && !queue.empty()) {
        // Sets in flight never share a spot: a few in flight, many spots in turn.
        Begin(queue.back(), kFirstSlot + (nextSlot++ % (4 * kBatch)));
        queue.pop_back();
    }
}

void ShopIconBaker::Begin(const Job& job, int slot) {
    eng::GameObject* set = eng::CreateGameObject("IconSet " + job.icon);
    set->transform()->SetPosition(ShopStage::Position(slot));
    eng::GameObject* model = eng::CreateGameObject("Model", set->transform());
    // Letters read the right way round from behind, as the road shows them; the costumes show
    // their faces.
    const bool letter = job.model.name == "LetterDisplay" || job.model.name == "Letter";
    model->transform()->SetLocalRotation(eng::EulerToQuaternion({0, letter ? 20.0f : 160.0f, 0}));
    ArtCache& cache = ArtCache::Current();
    std::vector<std::string> before = cache.MeshKeys();
    std::sort(before.begin(), before.end());
    ArtLibrary::DressModel(*model, job.model);
    for (std::string& key : cache.MeshKeys())
        if (!std::binary_search(before.begin(), before.end(), key))
            builtModels.push_back(std::move(key));
    const ShopStage::Framing framing =
        job.isBall ? ShopStage::Framing{0.5f, 2.6f} : ShopStage::Framing{0.82f, 4.0f};
    eng::GameObject* eye = eng::CreateGameObject("IconCamera", set->transform());
    eye->transform()->SetLocalPosition(
        {0, framing.lookHeight + framing.distance * 0.1f, -framing.distance});
    eye->transform()->SetLocalRotation(eng::EulerToQuaternion({5.7f, 0, 0}));
    auto* camera = eye->AddComponent<eng::Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 30.0f;
    camera->clearFlags = eng::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 0};
    camera->targetTexture = job.icon;
    camera->silhouetteSprite = job.lockIcon;
    camera->captureOnce = true;
    // Letters stand tall in their buttons; costumes and balls sit in squares.
    const bool tall = letter;
    camera->targetWidth = tall ? 188 : 256;
    camera->targetHeight = 256;
    inFlight.push_back({set, camera, job.icon});
}

void ShopIconBaker::ReleaseModels() {
    if (builtModels.empty()) return;
    ArtCache& cache = ArtCache::Current();
    cache.ReleaseUnused(builtModels);
    // Every picture taken: what is still shown (the runner's own costume) is the scene's.
    if (queue.empty() && inFlight.empty()) {
        builtModels.clear();
        return;
    }
    // Those of sets still in flight stay listed for next time.
    std::erase_if(builtModels, [&](const std::string& key) { return !cache.HasMesh(key); });
}

void ShopIconBaker::OnDestroy() {
    for (const Shot& shot : inFlight)
        if (eng::GameObject* set = shot.set.Get()) eng::Destroy(set);
    inFlight.clear();
    ReleaseModels();
}
