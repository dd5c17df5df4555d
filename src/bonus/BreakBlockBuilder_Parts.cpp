// The block templates and the builder's fixed parts, made in code: rounded blocks with their
// damage on the face the ball comes from, a gate with purple glass at the field's entrance, the
// road under the field, the platform at its far end with the ball's landing spot, the best-
// distance bar and the coin fountains of the money splash.

#include <cstdio>
#include <string>

#include "bonus/BreakBlock.h"
#include "bonus/BreakBlockBuilder.h"
#include "frame/TemplateDesc.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/BlockArt.h"

namespace {

// Width of the road. The rails, posts, lintel, glass, platform and distance bar are measured from
// it and change with it; the fountains' offset of 2.6 and the 2.5 steering limit in
// PlayerBonusState are separate numbers.
constexpr float kFieldWidth = 7.2f;
// World units per label unit: labels are laid out in hundredths of a unit.
constexpr float kLabelScale = 0.01f;

// Takes the template's size only if it is an array of exactly three positive numbers. One bad
// entry drops the whole array, not one axis: [2, 0, 1] gives the fallback, never a mix of the two.
// Whole numbers such as 2 pass as well.
eng::Vector3 SizeOf(const TemplateDesc& desc, eng::Vector3 fallback) {
    auto it = desc.settings.find("size");
    if (it == desc.settings.end() || !it->is_array() || it->size() != 3) return fallback;
    eng::Vector3 size = fallback;
    for (int i = 0; i < 3; ++i) {
        const auto& v = (*it)[static_cast<size_t>(i)];
        if (!v.is_number() || v.get<float>() <= 0.0f) return fallback;
        size[i] = v.get<float>();
    }
    return size;
}

// A rounded box from the engine's art cache: a scene built again shares the one the last build
// made, and a headless run, which draws nothing, makes none.
eng::MeshRef RoundedShape(const char* what, eng::Vector3 size, float radius) {
    char key[160];
    // %a writes each float exactly, so two shapes share a key only when size and radius match to
    // the last bit. With %f, radii of 0.09 and 0.0900001 would both print as 0.090000 and the
    // second shape would get the first one's mesh.
    std::snprintf(key, sizeof key, "bonus_%s_%a_%a_%a_%a", what, static_cast<double>(size.x),
                  static_cast<double>(size.y), static_cast<double>(size.z),
                  static_cast<double>(radius));
    return ArtCache::Current().Mesh(key, [&] { return eng::Mesh::RoundedBox(size, radius); });
}

eng::GameObject* Part(const char* name, eng::Transform* parent,
                      eng::Vector3 localPosition = {0, 0, 0}) {
    eng::GameObject* o = eng::CreateGameObject(name, parent);
    o->transform()->SetLocalPosition(localPosition);
    return o;
}

eng::MeshRenderer* Model(eng::GameObject* o, eng::MeshRef mesh, eng::MaterialRef look) {
    return o->AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(look));
}

// Builds a world-space canvas with a text that fills it. Position and size are in world units, the
// font size in label units: on a 1.6 by 1.0 face the canvas is 160 by 100, and a font size of 60
// comes to 0.6 world units.
eng::Text* Label(eng::Transform* parent, eng::Vector3 localPosition, eng::Vector2 size,
                 float fontSize) {
    eng::GameObject* holder = Part("Damage Label", parent, localPosition);
    holder->transform()->SetLocalScale(eng::Vector3(kLabelScale));
    auto* canvas = holder->AddComponent<eng::Canvas>();
    canvas->renderMode = eng::RenderMode::WorldSpace;
    canvas->GetRectTransform()->SetSizeDelta(size / kLabelScale);
    eng::GameObject* textObject = Part("Damage Text", holder->transform());
    auto* rect = textObject->AddComponent<eng::RectTransform>();
    // Anchored to both corners with no extra size, the text takes the canvas's size; a number too
    // wide for it runs over the edge instead of wrapping.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* text = textObject->AddComponent<eng::Text>();
    text->fontSize = fontSize;
    text->alignment = eng::TextAnchor::MiddleCenter;
    text->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    text->color = eng::Color::white;
    return text;
}

}  // namespace

// Returns a recipe, not a block. Size, mesh, name and shared material are settled here once and
// copied into the function that fills a new root, so it does not depend on the desc or on this
// call's locals when it runs later.
eng::Prefab BreakBlockTemplate(const TemplateDesc& desc, bool isBigger,
                               const eng::MaterialRef& sharedMaterial) {
    const eng::Vector3 size =
        SizeOf(desc, isBigger ? eng::Vector3(1.6f, 2.2f, 1.0f) : eng::Vector3(1.6f, 1.0f, 1.0f));
    eng::MeshRef mesh = RoundedShape("block", size, 0.09f);
    const std::string name =
        desc.name.empty() ? (isBigger ? "TallBreakBlock" : "BreakBlock") : desc.name;
    // With no material passed in, each call makes its own, so two templates share one only if the
    // caller hands the same one to both.
    eng::MaterialRef shared =
        sharedMaterial ? sharedMaterial : eng::Material::Create("BreakBlock", eng::Color::white);
    return eng::Prefab(name, [=](eng::GameObject& root) {
        // The block stands on the road: its pivot is the middle of its bottom face.
        auto* volume = root.AddComponent<eng::BoxCollider>();
        volume->SetSize(size);
        volume->SetCenter({0, size.y * 0.5f, 0});
        eng::GameObject* model = Part("Model", root.transform(), {0, size.y * 0.5f, 0});
        // A tall block asks for a material of its own on each run. Small blocks use the shared
        // one, so a colour set on it shows on the others too.
        eng::MaterialRef look = isBigger ? eng::Material::Create(name, eng::Color::white) : shared;
        eng::MeshRenderer* renderer = Model(model, mesh, look);
        // On the face the ball comes from, just proud of it.
        eng::Text* text = Label(root.transform(), {0, size.y * 0.5f, -size.z * 0.5f - 0.02f},
                                {size.x, size.y}, isBigger ? 70.0f : 60.0f);
        BlockArt::DressBlock(root, size, isBigger);
        auto* block = root.AddComponent<BreakBlock>();
        block->isBigger = isBigger;
        block->damageText = text;
        block->blockRendererList.push_back(renderer);
    });
}

BreakBlockBuilder* BuildBreakBlockBuilder() {
    eng::GameObject* root = eng::CreateGameObject("BreakBlockBuilder");
    // Held inactive until the last field is set, so the builder does not go live with parts
    // missing. The gate and the single road are made without a parent, so they follow neither this
    // switch nor the builder's position.
    root->SetActive(false);
    auto* builder = root->AddComponent<BreakBlockBuilder>();
    eng::Transform* self = root->transform();

    builder->material = eng::Material::Create("BreakBlock", eng::Color::white);
    builder->colorBlock.SetKeys({{eng::Color(0.33f, 0.80f, 0.98f), 0.0f},
                                 {eng::Color(0.58f, 0.46f, 0.98f), 0.5f},
                                 {eng::Color(0.98f, 0.36f, 0.56f), 1.0f}},
                                {{1.0f, 0.0f}});
    builder->specialColor = eng::Color(1.0f, 0.76f, 0.18f);

    eng::MaterialRef roadLook = eng::Material::Create("BonusRoad", eng::Color(0.86f, 0.88f, 0.93f));
    builder->roadMaterial = roadLook;
    eng::MeshRef piece = eng::Mesh::Box({kFieldWidth, 0.3f, 6.0f});
    builder->roadItem = eng::Prefab(
        "BonusRoadPiece", [piece, roadLook](eng::GameObject& o) { Model(&o, piece, roadLook); });

    // One unit long from its pivot forward, so that its z scale is its length.
    eng::GameObject* single = Part("Single Road", nullptr);
    // Lowered by half its 0.3 thickness, so that the road's top lies at the pivot's height.
    eng::GameObject* singleModel = Part("Model", single->transform(), {0, -0.15f, 0.5f});
    Model(singleModel, eng::Mesh::Box({kFieldWidth, 0.3f, 1.0f}), roadLook);
    builder->singleRoad = single;

    eng::GameObject* rails = Part("Bezier Road Rails", self);
    eng::MaterialRef railLook = eng::Material::Create("BonusRail", eng::Color(0.42f, 0.36f, 0.78f));
    // Offset by half the field plus half a rail, 3.6 + 0.15 = 3.75, so the inner face is flush
    // with the road's edge at 3.6 and takes no width from the field.
    for (float side : {-1.0f, 1.0f}) {
        eng::GameObject* rail =
            Part("Rail", rails->transform(), {side * (kFieldWidth * 0.5f + 0.15f), 0.2f, 1.5f});
        Model(rail, eng::Mesh::Box({0.3f, 0.4f, 3.0f}), railLook);
    }
    builder->beizerPathObject = rails;

    eng::GameObject* gate = Part("Gate", nullptr);
    eng::MaterialRef frameLook =
        eng::Material::Create("BonusGateFrame", eng::Color(0.30f, 0.24f, 0.62f));
    for (float side : {-1.0f, 1.0f}) {
        eng::GameObject* post =
            Part("Post", gate->transform(), {side * (kFieldWidth * 0.5f + 0.2f), 2.0f, 0});
        Model(post, RoundedShape("post", {0.4f, 4.0f, 0.4f}, 0.08f), frameLook);
    }
    // Spans heights 3.9 to 4.3 and so overlaps the posts, which end at 4.0, by 0.1, leaving no
    // gap. Its width of 8.0 reaches their outer faces.
    eng::GameObject* lintel = Part("Lintel", gate->transform(), {0, 4.1f, 0});
    Model(lintel, RoundedShape("lintel", {kFieldWidth + 0.8f, 0.4f, 0.4f}, 0.08f), frameLook);
    eng::GameObject* glass = Part("Gate Glass", gate->transform(), {0, 2.0f, 0});
    eng::MaterialRef glassLook =
        eng::Material::Create("BonusGateGlass", eng::Color(0.70f, 0.40f, 1.0f, 0.45f), true);
    Model(glass, eng::Mesh::Box({kFieldWidth, 4.0f, 0.08f}), glassLook);
    builder->gatePro = gate;
    // Kept as a field of its own so that PlayerBonusState can switch off the glass at the shot and
    // leave the frame standing.
    builder->gateGlass = glass;

    eng::GameObject* platform = Part("End Platform", self);
    eng::MaterialRef platformLook =
        eng::Material::Create("BonusPlatform", eng::Color(1.0f, 0.84f, 0.30f));
    // Puts the pivot at the near edge of the top surface: the box runs 6 units forward and 0.5
    // down from it, which makes the stand point at z 3 the middle of the top.
    eng::GameObject* platformModel = Part("Model", platform->transform(), {0, -0.25f, 3.0f});
    Model(platformModel, RoundedShape("platform", {kFieldWidth + 1.0f, 0.5f, 6.0f}, 0.12f),
          platformLook);
    BlockArt::DressEndPlatform(*platform, kFieldWidth);
    builder->endPlatform = platform;
    builder->standPoint = Part("Stand Point", platform->transform(), {0, 0, 3.0f});
    for (float side : {-1.0f, 1.0f}) {
        eng::GameObject* fountain =
            Part("Money Splash", platform->transform(), {side * 2.6f, 0.2f, 4.5f});
        auto* coins = fountain->AddComponent<eng::ParticleSystem>();
        // Waits to be started. With no steady rate, the coins come in two bursts, 40 at once and
        // 30 after 0.3 s; the last of these are gone by 0.3 + 1.6 = 1.9 s.
        coins->main.playOnAwake = false;
        coins->main.duration = 1.2f;
        coins->main.startLifetime = 1.6f;
        coins->main.startSpeed = 9.0f;
        coins->main.startSize = 0.35f;
        coins->main.startColor = eng::Color(1.0f, 0.82f, 0.16f);
        coins->main.gravityModifier = 1.4f;
        coins->emission.rateOverTime = 0.0f;
        coins->emission.bursts = {{0.0f, 40}, {0.3f, 30}};
        builder->moneyEffect.push_back(coins);
    }

    eng::GameObject* marker = Part("Best Dist", self);
    Model(marker, eng::Mesh::Box({kFieldWidth, 0.06f, 0.25f}),
          eng::Material::Create("BonusBestDist", eng::Color(1.0f, 1.0f, 1.0f), false, true));
    BlockArt::DressBestDistance(*marker, kFieldWidth);
    builder->bestDistTrans = marker;

    root->SetActive(true);
    return builder;
}
