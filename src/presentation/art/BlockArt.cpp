/*
 * Gives the block field's objects their shaped meshes, built to the size asked for. Each Dress
 * call makes a key from the kind and the size, fetches the mesh from the current ArtCache under
 * it, and hands it to Swap for the object's "Model" child. The size is baked into the vertices, so
 * it has to be part of the key, and Swap resets the model's scale.
 */
#include "presentation/art/BlockArt.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/MeshRenderer.h"
#include "presentation/art/ArtKit.h"
#include "presentation/art/ArtPalette.h"

namespace {

using eng::Color;
using eng::Vector3;
namespace P = ArtPalette;
namespace S = ArtShapes;

// Numbers are written with six decimals, so sizes that agree that far share one mesh.
std::string Key(const char* what, Vector3 v) {
    return std::string("block_") + what + std::to_string(v.x) + "_" + std::to_string(v.y) + "_" +
           std::to_string(v.z);
}

eng::GameObject* ModelOf(eng::GameObject& root) {
    if (eng::Transform* t = root.transform()->Find("Model")) return t->gameObject();
    return root.GetEngine().CreateGameObject("Model", root.transform());
}

void Swap(eng::GameObject& model, const eng::MeshRef& mesh, Vector3 position) {
    auto* r = model.GetComponent<eng::MeshRenderer>();
    // Only a renderer created here starts with the Lit material; one already present keeps its
    // own, and with it the field's tint.
    if (r == nullptr) r = model.AddComponent<eng::MeshRenderer>(mesh, ArtCache::Current().Lit());
    r->mesh = mesh;
    // The mesh already has its full size, so a scale left on the model would apply the size twice.
    model.transform()->SetLocalScale(eng::Vec3::one);
    model.transform()->SetLocalPosition(position);
}

}  // namespace

namespace BlockArt {

void DressBlock(eng::GameObject& block, Vector3 size, bool tall) {
    const eng::MeshRef mesh = ArtCache::Current().Mesh(Key(tall ? "tall" : "plain", size), [&] {
        MeshBuilder b;
        const Color shade(0.8f, 0.8f, 0.86f, 1);
        b.Add(S::Block(), P::white, {0, size.y * 0.5f, 0}, {}, size);
        // The cap is inset by 0.06 on each side and rises 0.01 above the block. Its 1.08 is meant
        // to come out brighter than the white body under the same tint.
        b.Add(S::Block(), Color(1.08f, 1.08f, 1.08f, 1), {0, size.y - 0.04f, 0}, {},
              {size.x - 0.12f, 0.1f, size.z - 0.12f});
        // The foot is 0.01 wider than the body on each side, so its faces do not coincide with the
        // body's.
        b.Add(S::Cube(), shade, {0, 0.06f, 0}, {}, {size.x + 0.02f, 0.12f, size.z + 0.02f});
        if (tall)
            for (float x : {-0.3f, 0.0f, 0.3f})
                b.Add(S::Gem(), P::gold, {x * size.x, size.y + 0.12f, 0}, {}, Vector3(0.28f));
        return b.Build(Key(tall ? "tall" : "plain", size));
    });
    Swap(*ModelOf(block), mesh, eng::Vec3::zero);
}

void DressEndPlatform(eng::GameObject& platform, float width) {
    const Vector3 size{width + 1.0f, 0.5f, 6.0f};
    const eng::MeshRef mesh = ArtCache::Current().Mesh(Key("platform", size), [&] {
        MeshBuilder b;
        b.Add(S::SoftCube(), P::platform, {}, {}, size);
        // Stripes lie at z -2.4, -1.2, 0, 1.2 and 2.4 of the 6 deep platform, just above its top
        // at 0.25.
        for (int i = 0; i < 5; ++i)
            b.Add(S::Cube(), P::platformStripe, {0, 0.255f, -2.4f + 1.2f * static_cast<float>(i)},
                  {}, {size.x - 0.4f, 0.02f, 0.3f});
        for (float x : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f})
                for (int k = 0; k < 3; ++k)
                    b.Add(S::Tube(), P::coin,
                          {x * (size.x - 0.8f), 0.3f + 0.12f * static_cast<float>(k),
                           z * (size.z - 0.8f)},
                          {}, {0.5f, 0.1f, 0.5f});
        return b.Build(Key("platform", size));
    });
    eng::GameObject* model = ModelOf(platform);
    // This mesh is centred on its node, so the model keeps the height it was given, where blocks
    // move to zero.
    Swap(*model, mesh, model->transform()->GetLocalPosition());
    // The platform's colours are in its vertices, so the plain Lit material replaces whatever the
    // model had.
    if (auto* r = model->GetComponent<eng::MeshRenderer>()) r->material = ArtCache::Current().Lit();
}

void DressBestDistance(eng::GameObject& marker, float width) {
    const eng::MeshRef mesh = ArtCache::Current().Mesh(Key("best", Vector3(width)), [&] {
        MeshBuilder b;
        const int cells = 12;
        // Cells alternate by column plus row. At width 12 each is 1 wide and the first is centred
        // at -5.5.
        for (int i = 0; i < cells; ++i)
            for (int row = 0; row < 2; ++row)
                b.Add(S::Cube(), (i + row) % 2 ? P::ink : P::white,
                      {-width * 0.5f + width / cells * (static_cast<float>(i) + 0.5f), 0.03f,
                       (static_cast<float>(row) - 0.5f) * 0.2f},
                      {}, {width / cells, 0.06f, 0.2f});
        // The poles stand 0.2 outside the line's ends, and the flags reach inwards by shifting 0.3
        // towards the middle.
        for (float x : {-width * 0.5f - 0.2f, width * 0.5f + 0.2f}) {
            b.Add(S::Tube(), P::white, {x, 0.9f, 0}, {}, {0.08f, 1.8f, 0.08f});
            b.Add(S::Cube(), P::hazard, {x + (x < 0 ? 0.3f : -0.3f), 1.55f, 0}, {},
                  {0.6f, 0.4f, 0.03f});
        }
        return b.Build(Key("best", Vector3(width)));
    });
    Swap(*ModelOf(marker), mesh, eng::Vec3::zero);
}

}  // namespace BlockArt
