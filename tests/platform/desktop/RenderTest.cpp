#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/ParticleSystem.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/core/render/TrailRenderer.h"
#include "platform/desktop/AdOverlay.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/FontAtlas.h"
#include "platform/desktop/HouseAdMediation.h"
#include "platform/desktop/RenderDemoScene.h"
#include "platform/desktop/SpriteRegistry.h"
#include "platform/desktop/TempFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace eng {
namespace {

struct Rgb {
    float r, g, b;
};

// A hidden 540 x 960 window on the offscreen driver, a fresh engine, and pixel readers with
// the origin at the bottom left like the engine's screen.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<DesktopApp>(engine);
        DesktopOptions options;
        options.hidden = true;
        options.vsync = false;
        // The pictures must not depend on how busy the machine is: tests set the 3D pass's
        // scale themselves.
        options.dynamicResolution = false;
        std::string error;
        if (!app->Open(options, error)) {
            app.reset();
            GTEST_SKIP() << "no OpenGL context can be made here: " << error;
        }
    }

    // Renders `frames` frames and keeps the last one's pixels.
    void Render(int frames = 1) {
        app->SetBeforeSwap([this] {
            pixels = app->Renderer().ReadPixels(app->DrawableWidth(), app->DrawableHeight());
        });
        for (int i = 0; i < frames; ++i) app->Frame(1.0f / 60);
    }
    Rgb At(int x, int y) const {
        int w = app->DrawableWidth(), h = app->DrawableHeight();
        const uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // Share of the pixels in a rect whose colour passes `test`.
    template <class F>
    float Share(int x0, int y0, int x1, int y1, F test) const {
        int hits = 0, total = 0;
        for (int y = std::max(0, y0); y < std::min(y1, app->DrawableHeight()); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, app->DrawableWidth()); ++x) {
                ++total;
                hits += test(At(x, y)) ? 1 : 0;
            }
        return total ? static_cast<float>(hits) / total : 0.0f;
    }
    static bool Near(Rgb c, Color want, float tolerance = 0.12f) {
        return std::fabs(c.r - want.r) < tolerance && std::fabs(c.g - want.g) < tolerance &&
               std::fabs(c.b - want.b) < tolerance;
    }
    static bool Dark(Rgb c) { return c.r + c.g + c.b < 0.9f; }

    Camera* MakeCamera(Vector3 position, Vector3 target) {
        GameObject* go = engine.CreateGameObject("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition(position);
        go->transform()->LookAt(target);
        return go->AddComponent<Camera>();
    }
    MeshRenderer* MakeSolid(MeshRef mesh, MaterialRef material, Vector3 position) {
        GameObject* go = engine.CreateGameObject("Solid");
        go->transform()->SetPosition(position);
        return go->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }
    Vector2 ScreenOf(Vector3 world) {
        Vector3 p = Camera::Main(engine)->WorldToScreenPoint(world, {540, 960});
        return {p.x, p.y};
    }

    Engine engine;
    std::unique_ptr<DesktopApp> app;
    std::vector<uint8_t> pixels;
};

TEST_F(RenderTest, DemoSceneShowsSkyRoadBallTitleAndBallNumber) {
    BuildRenderDemoScene(engine, {.busy = false, .animate = false});
    Render(3);
    const RenderSettings& look = RenderSettings::Of(engine);
    // The sky at the top corners is the scheme's, between horizon and zenith colours.
    for (int x : {10, 520}) {
        Rgb c = At(x, 950);
        EXPECT_GT(c.b, c.r + 0.2f) << x;
        EXPECT_LE(c.b, std::max(look.skybox.top.b, look.skybox.horizon.b) + 0.05f);
    }
    // The title's region has dark glyph pixels on the light sky.
    const UiDrawItem* title = UiSystem::Of(engine).BuildDrawList().FindText("LEVEL 1");
    ASSERT_NE(title, nullptr);
    Rect b = title->bounds;
    EXPECT_GT(Share(static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.XMax()),
                    static_cast<int>(b.YMax()), Dark),
              0.02f);
    // The ball is orange where it is projected.
    Vector2 ball = ScreenOf(engine.Find("Ball")->transform()->GetPosition());
    EXPECT_GT(Share(static_cast<int>(ball.x) - 6, static_cast<int>(ball.y) - 6,
                    static_cast<int>(ball.x) + 6, static_cast<int>(ball.y) + 6,
                    [](Rgb c) { return c.r > 0.7f && c.b < 0.35f; }),
              0.8f);
    // Its number label floats above it in dark glyphs.
    Vector2 label = ScreenOf(engine.Find("Ball")->transform()->GetPosition() + Vector3(0, 1.4f, 0));
    EXPECT_GT(Share(static_cast<int>(label.x) - 50, static_cast<int>(label.y) - 35,
                    static_cast<int>(label.x) + 50, static_cast<int>(label.y) + 35, Dark),
              0.1f);
    // The road below the ball is its light colour.
    EXPECT_GT(Share(200, 300, 340, 320, [](Rgb c) { return c.r > 0.8f && c.g > 0.8f; }), 0.5f);
}

TEST_F(RenderTest, SkyTakesTheSchemeColours) {
    MakeCamera({0, 2, -10}, {0, 2, 10});
    struct Scheme {
        const char* name;
        Color top, horizon;
    };
    const Scheme schemes[] = {{"dusk", Color::FromHex("#FF7A3D"), Color::FromHex("#FFD6A0")},
                              {"night", Color::FromHex("#1B2260"), Color::FromHex("#5B6CF0")}};
    for (const Scheme& s : schemes) {
        SCOPED_TRACE(s.name);
        RenderSettings::Of(engine).skybox = {s.top, s.horizon, s.horizon, 0.4f};
        Render();
        // Straight ahead is the horizon; the top of a 60° view is well up into the sky.
        EXPECT_TRUE(Near(At(270, 480), s.horizon, 0.08f));
        Rgb top = At(270, 955);
        Color mid = Color::Lerp(s.horizon, s.top, 0.5f);
        EXPECT_LT(std::fabs(top.r - s.top.r), std::fabs(mid.r - s.horizon.r) + 0.1f);
    }
}

// Every pixel of the sky takes the gradient of its own view ray: the horizon colour blending
// into the top's over the first `horizonBlend` of height (eased), and into the bottom's below
// in half that, whether it is worked out per vertex or per pixel. A tilted camera, so that rows
// and columns both cross the gradient.
TEST_F(RenderTest, SkyFollowsTheGradientOfEachPixelsViewRay) {
    Camera* camera = MakeCamera({0, 2, -10}, {3, 1, 10});
    const SkyMaterial sky = {Color::FromHex("#3F8CF2"), Color::FromHex("#FFD6A0"),
                             Color::FromHex("#1B2260"), 0.4f};
    RenderSettings::Of(engine).skybox = sky;
    Render();
    auto ease = [](float edge, float v) {
        const float t = std::clamp(v / edge, 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    };
    for (int y = 5; y < 960; y += 50)
        for (int x : {0, 130, 270, 400, 539}) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const Vector3 ray = glm::normalize(
                camera->ScreenPointToRay({x + 0.5f, y + 0.5f}, {540, 960}).direction);
            const Color want =
                ray.y >= 0
                    ? Color::Lerp(sky.horizon, sky.top, ease(sky.horizonBlend, ray.y))
                    : Color::Lerp(sky.horizon, sky.bottom, ease(sky.horizonBlend * 0.5f, -ray.y));
            EXPECT_TRUE(Near(At(x, y), want, 0.02f));
        }
}

TEST_F(RenderTest, FogFadesFarObjectsIntoTheGradientColour) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 10});
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color::black;
    auto unlitWhite = Material::Create("w", Color::white, false, true);
    MakeSolid(Mesh::Box({3, 3, 1}), unlitWhite, {-2, 0, 12});  // near: fog amount ~0.1
    MakeSolid(Mesh::Box({6, 6, 1}), unlitWhite, {4, 0, 90});   // far: fog amount ~0.9
    RenderSettings& look = RenderSettings::Of(engine);
    look.fog = true;
    look.fogStartDistance = 10;
    look.fogEndDistance = 100;
    const Color fogColor(0.9f, 0.1f, 0.6f);
    look.fogGradient.SetKeys({{fogColor, 0}, {fogColor, 1}}, {});
    Render();
    Vector2 nearPx = ScreenOf({-2, 0, 11.5f}), farPx = ScreenOf({4, 0, 89.5f});
    Rgb nearC = At(static_cast<int>(nearPx.x), static_cast<int>(nearPx.y));
    Rgb farC = At(static_cast<int>(farPx.x), static_cast<int>(farPx.y));
    EXPECT_GT(nearC.g, 0.8f);  // almost untouched white
    EXPECT_TRUE(Near(farC, Color::Lerp(Color::white, fogColor, 0.88f), 0.1f));
}

TEST_F(RenderTest, OneMaterialOnManyObjectsDrawsInOneCall) {
    MakeCamera({0, 30, -40}, {0, 0, 0})->clearFlags = Camera::ClearFlags::SolidColor;
    auto mesh = Mesh::Box({0.5f, 0.5f, 0.5f});
    auto material = Material::Create("shared", Color::FromHex("#29C5FF"));
    for (int i = 0; i < 400; ++i)
        MakeSolid(mesh, material,
                  {static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20) - 10});
    Render();
    const RenderStats& s = app->Renderer().Stats();
    EXPECT_EQ(s.objectsDrawn, 400);
    EXPECT_EQ(s.meshBatches, 1);
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.triangles, 400 * 12);  // boxes are too coarse already to get coarser copies
}

TEST_F(RenderTest, FarMeshesDrawCoarserCopiesAndTexturedOnesNever) {
    MakeCamera({0, 1, -5}, {0, 1, 10})->clearFlags = Camera::ClearFlags::SolidColor;
    auto orb = Mesh::Sphere(0.3f, 12, 8);
    auto plain = Material::Create("orb", Color::FromHex("#29C5FF"));
    auto textured = Material::Create("striped", Color::white);
    textured->texture = "gradient_v";
    MakeSolid(orb, plain, {0, 1, -3});  // a big orb in front of the camera
    for (int i = 0; i < 20; ++i)
        MakeSolid(orb, plain, {static_cast<float>(i % 5) - 2, 1, 60.0f + i});
    for (int i = 0; i < 5; ++i) MakeSolid(orb, textured, {static_cast<float>(i) - 2, 2, 60.0f});
    Render();
    const RenderStats& s = app->Renderer().Stats();
    EXPECT_EQ(s.objectsDrawn, 26);
    EXPECT_EQ(s.coarseObjects, 20);
    EXPECT_LT(s.triangles, 6 * 192 + 20 * 60);
}

TEST_F(RenderTest, TransparentObjectsBlendBackToFront) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 10});
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color::black;
    auto red = Material::Create("red", Color(1, 0, 0, 0.6f), true, true);
    auto blue = Material::Create("blue", Color(0, 0, 1, 0.6f), true, true);
    // Created near first, so only sorting by distance puts the far one first.
    MakeSolid(Mesh::Box({4, 4, 0.1f}), red, {0, 0, 8});
    MakeSolid(Mesh::Box({4, 4, 0.1f}), blue, {0, 0, 14});
    Render();
    Rgb c = At(270, 480);
    // Far blue, then near red over it: red 0.6, blue 0.4 × 0.6.
    EXPECT_NEAR(c.r, 0.6f, 0.05f);
    EXPECT_NEAR(c.b, 0.24f, 0.05f);
}

TEST_F(RenderTest, UiPanelsIconsAndRadialFillsLandWhereTheDrawListSays) {
    GameObject* root = engine.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    auto image = [&](const std::string& sprite, Color color, Vector2 at, Vector2 size) {
        GameObject* go = engine.CreateGameObject(sprite, root->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        auto* img = go->AddComponent<Image>();
        img->sprite = sprite;
        img->color = color;
        return img;
    };
    image("rounded", Color::green, {-250, 500}, {400, 300});
    Image* timer = image("circle", Color::red, {250, 500}, {300, 300});
    timer->type = ImageType::Filled;
    timer->fillMethod = FillMethod::Radial360;
    timer->fillOrigin = 2;  // from the top, clockwise: half fills the right side
    timer->SetFillAmount(0.5f);
    Render();
    // No camera: the UI still draws over black. Scale 0.5: reference (x, y) is pixel
    // (270 + x / 2, 480 + y / 2).
    EXPECT_TRUE(Near(At(145, 730), Color::green));        // panel centre
    EXPECT_FALSE(Near(At(47, 657), Color::green, 0.3f));  // its rounded-off corner
    EXPECT_TRUE(Near(At(55, 790), Color::green));         // inside, near that corner
    EXPECT_TRUE(Near(At(395 + 40, 730), Color::red));     // right half of the timer filled
    EXPECT_TRUE(Near(At(395 - 40, 730), Color::black));   // left half empty
}

// A glyph's edge fades out over about a pixel: the faint outer part of that fade is drawn (it
// is what keeps text smooth), while the empty margins around each glyph leave the picture as
// it was.
TEST_F(RenderTest, TextKeepsTheFaintOuterEdgeOfItsGlyphs) {
    GameObject* root = engine.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    GameObject* go = engine.CreateGameObject("Label", root->transform());
    go->AddComponent<RectTransform>()->SetSizeDelta({1000, 400});
    auto* text = go->AddComponent<Text>();
    text->text = "SOMBRE 8";
    text->fontSize = 160;
    text->color = Color::white;
    Render();
    // White over the black of a window without a camera: a pixel's brightness is its coverage.
    int solid = 0, faint = 0, margin = 0;
    for (int y = 380; y < 580; ++y)
        for (int x = 0; x < 540; ++x) {
            const Rgb c = At(x, y);
            const float coverage = (c.r + c.g + c.b) / 3;
            solid += coverage > 0.9f;
            faint += coverage > 0.05f && coverage < 0.4f;
            margin += coverage == 0.0f;
        }
    ASSERT_GT(solid, 500) << "no text drawn";
    EXPECT_GT(faint, solid / 20);
    EXPECT_GT(margin, solid);
}

// Glyph quads leave out the margin texels that nothing is drawn in at their size on screen: the
// picture is the one the whole quads give, for screen texts from tiny to huge, turned, and for
// the world's labels in perspective (within the last bits of the interpolation).
TEST_F(RenderTest, GlyphsDrawnWithoutTheirEmptyMarginsLookAsOnTheirWholeQuads) {
    MakeCamera({0, 2, -6}, {0, 1, 0});
    // Labels in the world: one facing the camera, one turned well away from it.
    for (const float turn : {0.0f, 60.0f}) {
        GameObject* go = engine.CreateGameObject("World label");
        auto* canvas = go->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::WorldSpace;
        canvas->GetRectTransform()->SetSizeDelta({300, 150});
        go->transform()->SetPosition({turn > 0 ? 1.2f : -1.2f, turn > 0 ? 0.5f : 2.0f, 0});
        go->transform()->SetRotation(EulerToQuaternion({0, turn, 0}));
        go->transform()->SetLocalScale(Vector3(0.01f));
        GameObject* label = engine.CreateGameObject("Text", go->transform());
        label->AddComponent<RectTransform>()->SetSizeDelta({300, 150});
        auto* text = label->AddComponent<Text>();
        text->text = "+25";
        text->fontSize = 120;
        text->color = Color::white;
    }
    GameObject* root = engine.CreateGameObject("Sizes");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    const struct {
        float size, angle;
        Vector2 at;
    } labels[] = {{9, 0, {0, 440}},   {14, 0, {0, 410}},   {24, 0, {0, 370}},   {40, 0, {0, 310}},
                  {70, 30, {0, 200}}, {140, 0, {0, -260}}, {260, -8, {0, -420}}};
    for (const auto& l : labels) {
        GameObject* go = engine.CreateGameObject("Label", root->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta({540, l.size * 1.4f});
        rt->SetAnchoredPosition(l.at);
        go->transform()->SetLocalRotation(EulerToQuaternion({0, 0, l.angle}));
        auto* text = go->AddComponent<Text>();
        text->text = "Sg8@%";
        text->fontSize = l.size;
        text->color = Color(0.1f, 0.1f, 0.2f);
    }
    for (const float scale : {1.0f, 0.6f}) {
        SCOPED_TRACE("3D pass at " + std::to_string(scale));
        app->Resolution().Force(scale);
        app->Renderer().SetTightGlyphQuads(false);
        Render(2);
        const std::vector<uint8_t> whole = pixels;
        int ink = 0;
        for (size_t i = 0; i + 2 < whole.size(); i += 4) ink += whole[i] + whole[i + 1] < 120;
        ASSERT_GT(ink, 5000) << "the labels were not drawn";
        app->Renderer().SetTightGlyphQuads(true);
        Render(1);
        int differing = 0, largest = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int d = std::abs(int(pixels[i]) - int(whole[i]));
            differing += d > 0;
            largest = std::max(largest, d);
        }
        // Where the two quads' halves meet the interpolation differs in its last bits, which
        // the steep edge of a large glyph can show in a pixel or two; a margin cut too far
        // changes the faint edges of whole glyphs.
        EXPECT_LE(largest, 24);
        EXPECT_LE(differing, 60);
    }
}

// A nine-slice panel whose middle is one colour has that middle painted as a plain colour, tinted
// like the rest; a middle that only looks plain, with a different ring of texels around it, is
// still sampled, since filtering blends that ring into the middle's edge.
TEST_F(RenderTest, NineSlicePanelKeepsItsLookWhetherOrNotItsMiddleIsPlain) {
    GameObject* root = engine.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    struct Case {
        const char* sprite;
        bool ringLikeMiddle;
    };
    const Case cases[] = {{"test/plain_middle", true}, {"test/ringed_middle", false}};
    for (const Case& c : cases) {
        // 12 x 12: a blue frame four texels wide, the red middle texels 4..7, and around them
        // the ring of texels 3 and 8, red as well or green.
        SpriteImage image;
        image.width = image.height = 12;
        image.border = {4, 4, 4, 4};
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool middle = x >= 4 && x < 8 && y >= 4 && y < 8;
                const bool ring = !middle && x >= 3 && x < 9 && y >= 3 && y < 9;
                const bool red = middle || (ring && c.ringLikeMiddle);
                const uint8_t rgba[4] = {static_cast<uint8_t>(red ? 255 : 0),
                                         static_cast<uint8_t>(ring && !red ? 255 : 0),
                                         static_cast<uint8_t>(!middle && !ring ? 255 : 0), 255};
                image.rgba.insert(image.rgba.end(), rgba, rgba + 4);
            }
        app->Sprites().Add(c.sprite, std::move(image));
        GameObject* go = engine.CreateGameObject(c.sprite, root->transform());
        go->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
        auto* panel = go->AddComponent<Image>();
        panel->sprite = c.sprite;
        panel->color = {0.5f, 1, 1, 1};
        Render();
        // 200 x 200 pixels about the centre; the frame is 2 pixels wide on screen.
        const Rgb inside = At(270, 480);
        EXPECT_NEAR(inside.r, 0.5f, 0.02f) << c.sprite;
        EXPECT_NEAR(inside.g, 0.0f, 0.02f) << c.sprite;
        const Rgb edge = At(173, 480);  // just inside the middle's left edge
        if (c.ringLikeMiddle) {
            EXPECT_NEAR(edge.r, 0.5f, 0.02f) << c.sprite;
            EXPECT_NEAR(edge.g, 0.0f, 0.02f) << c.sprite;
        } else {
            EXPECT_GT(edge.g, 0.3f) << c.sprite;  // the green ring half blended in
        }
        EXPECT_TRUE(Near(At(170, 480), Color::blue, 0.3f)) << c.sprite;  // the frame
        Destroy(go);
    }
}

// A sprite's pixels leave main memory once its texture holds them: it still draws the same
// from then on, and a new picture under its name is uploaded and drawn in its place.
TEST_F(RenderTest, SpriteDrawsFromItsTextureAfterItsPixelsAreLetGoAndTakesANewPicture) {
    GameObject* root = engine.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    GameObject* go = engine.CreateGameObject("Icon", root->transform());
    go->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
    go->AddComponent<Image>()->sprite = "circle";
    Render();
    const std::vector<uint8_t> first = pixels;
    ASSERT_TRUE(Near(At(270, 480), Color::white));
    ASSERT_TRUE(Near(At(172, 382), Color::black));  // outside the circle, inside the square
    const SpriteImage* circle = app->Sprites().Find("circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->HasPixels());
    EXPECT_GT(circle->width, 0);
    Render(2);
    EXPECT_EQ(pixels, first);

    SpriteImage blue;
    blue.width = blue.height = 4;
    for (int i = 0; i < 16; ++i) blue.rgba.insert(blue.rgba.end(), {0, 0, 255, 255});
    app->Sprites().Add("circle", std::move(blue));
    Render();
    EXPECT_TRUE(Near(At(270, 480), Color::blue));
    EXPECT_TRUE(Near(At(172, 382), Color::blue));  // the square picture fills the rect
    EXPECT_FALSE(app->Sprites().Find("circle")->HasPixels());
}

// A picture taken once with a silhouette (a shop icon and its locked look): the silhouette is
// the picture's outline in one dark ink and nothing of its colours, transparent where the
// picture is. Both drawn texel for pixel over black, side by side.
TEST_F(RenderTest, SilhouetteIsThePicturesOutlineInOneDarkInk) {
    GameObject* shooter = engine.CreateGameObject("Icon camera");
    shooter->transform()->SetPosition({0, 0, -4});
    shooter->transform()->LookAt({0, 0, 0});
    Camera* camera = shooter->AddComponent<Camera>();
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 0};
    camera->targetTexture = "pic";
    camera->targetWidth = camera->targetHeight = 64;
    camera->captureOnce = true;
    camera->silhouetteSprite = "pic_dark";
    MakeSolid(Mesh::Sphere(1.2f, 16, 12), Material::Create("o", Color(1, 0.55f, 0.1f), false, true),
              {0, 0, 0});
    GameObject* root = engine.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    // Scale 0.5: 128 reference units are the picture's 64 pixels, centred on whole pixels.
    for (const auto& [sprite, x] : {std::pair<const char*, float>{"pic", -200},
                                    std::pair<const char*, float>{"pic_dark", 200}}) {
        GameObject* go = engine.CreateGameObject(sprite, root->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta({128, 128});
        rt->SetAnchoredPosition({x, 0});
        go->AddComponent<Image>()->sprite = sprite;
    }
    Render(3);
    ASSERT_TRUE(camera->captured);
    const SpriteImage* dark = app->Sprites().Find("pic_dark");
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->width, 64);
    const Color ink(38 / 255.0f, 44 / 255.0f, 66 / 255.0f);
    int shape = 0, wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = !Near(At(138 + x, 448 + y), Color::black, 0.02f);
            shape += inside;
            wrong += !Near(At(338 + x, 448 + y), inside ? ink : Color::black, 1.5f / 255);
        }
    EXPECT_GT(shape, 400);
    EXPECT_LT(shape, 64 * 64 - 400);
    EXPECT_EQ(wrong, 0);
}

// An opaque picture over the whole screen (a shop's backdrop) hides the world: no meshes and
// none of the UI beneath are drawn, and the screen shows the picture and what lies over it. A
// picture that lets anything through (not quite opaque, or not quite the whole screen) does
// not. Each case is one frame, as the renderer decides partly from the last one: the frame a
// covering screen opens and every frame it stays covered skip the sky too; only the first
// frame of a cover that appears within a screen already open may still draw the sky under it.
TEST_F(RenderTest, OpaqueFullScreenPictureHidesTheWorldAndTheUiBeneath) {
    BuildRenderDemoScene(engine, {.busy = false, .animate = false});
    GameObject* root = engine.CreateGameObject("Cover");
    root->AddComponent<Canvas>()->sortingOrder = 50;
    root->AddComponent<CanvasScaler>();
    GameObject* back = engine.CreateGameObject("Back", root->transform());
    auto* backRect = back->AddComponent<RectTransform>();
    backRect->SetAnchors({0, 0}, {1, 1});
    backRect->SetSizeDelta({0, 0});
    auto* backImage = back->AddComponent<Image>();
    backImage->color = Color::green;
    GameObject* mark = engine.CreateGameObject("Mark", root->transform());
    mark->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
    mark->AddComponent<Image>()->color = Color::red;

    struct Case {
        const char* what;
        bool open;      // the cover's screen
        float alpha;    // the backdrop's
        Vector2 inset;  // reference units the backdrop leaves at each side
        bool hides;
        bool noSky;  // the whole 3D pass skipped, sky included
    };
    const Case cases[] = {{"opened: opaque, whole screen", true, 1.0f, {0, 0}, true, true},
                          {"still opaque", true, 1.0f, {0, 0}, true, true},
                          {"almost opaque", true, 0.98f, {0, 0}, false, false},
                          {"opaque again", true, 1.0f, {0, 0}, true, false},
                          {"a strip left at the sides", true, 1.0f, {-8, 0}, false, false},
                          {"whole again", true, 1.0f, {0, 0}, true, false},
                          {"and still", true, 1.0f, {0, 0}, true, true},
                          {"closed", false, 1.0f, {0, 0}, false, false},
                          {"opened again", true, 1.0f, {0, 0}, true, true}};
    for (const Case& c : cases) {
        root->SetActive(c.open);
        backImage->color.a = c.alpha;
        backRect->SetSizeDelta(c.inset * 2.0f);
        Render();
        const RenderStats& stats = app->Renderer().Stats();
        EXPECT_EQ(stats.worldHidden, c.hides) << c.what;
        EXPECT_EQ(stats.objectsDrawn == 0, c.hides) << c.what;
        EXPECT_EQ(Near(At(270, 480), Color::red), c.open) << c.what;
        if (c.hides) {
            EXPECT_TRUE(Near(At(20, 950), Color::green)) << c.what;
            // The demo's title and ball number under the cover are not drawn: only the cover
            // and the mark are.
            EXPECT_EQ(stats.uiItems, 2) << c.what;
        }
        // The cover and the mark take two triangles each; the sky takes hundreds.
        if (c.noSky) {
            EXPECT_LE(stats.triangles, 4) << c.what;
        }
    }
}

// What a loading screen asks the renderer to make ready is done within a few frames and taken
// off the request: the glyphs baked into the font atlas, every sprite uploaded, the target
// made.
TEST_F(RenderTest, PreparationRequestsAreCarriedOutAndTakenOff) {
    RenderSettings::Preparation& prepare = RenderSettings::Of(engine).prepare;
    const uint64_t fontVersion = app->Fonts().Version();
    prepare.glyphs = "Qj%解锁";
    prepare.sprites = true;
    prepare.targets.push_back({"preview/test", 64, 32});
    Render(30);
    EXPECT_FALSE(prepare.Pending()) << prepare.glyphs;
    EXPECT_GT(app->Fonts().Version(), fontVersion);
    // The target is drawable at once: an image showing it draws (cleared to transparent over
    // the black of no camera) rather than reporting an unknown sprite.
    GameObject* root = engine.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    GameObject* go = engine.CreateGameObject("Shows", root->transform());
    go->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
    go->AddComponent<Image>()->sprite = "preview/test";
    Render();
    EXPECT_TRUE(Near(At(270, 480), Color::black));
}

TEST_F(RenderTest, ParticleBurstsAndTrailsAreDrawn) {
    Camera* camera = MakeCamera({0, 2, -10}, {0, 1, 0});
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color::black;
    GameObject* burst = engine.CreateGameObject("Burst");
    burst->transform()->SetPosition({3, 2, 0});
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startColor = Color::yellow;
    ps->main.startLifetime = 2;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 50}};
    ps->Play();
    GameObject* ball = engine.CreateGameObject("Ball");
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 5;
    trail->startWidth = trail->endWidth = 1;
    trail->colorGradient.SetKeys({{Color::cyan, 0}, {Color::cyan, 1}}, {});
    for (int i = 0; i < 20; ++i) {
        ball->transform()->SetPosition({-2 + i * 0.1f, -1, 0});
        Render();
    }
    EXPECT_EQ(app->Renderer().Stats().particles, 50);
    auto yellow = [](Rgb c) { return c.r > 0.3f && c.g > 0.3f && c.b < 0.1f; };
    auto cyan = [](Rgb c) { return c.g > 0.6f && c.b > 0.6f && c.r < 0.2f; };
    EXPECT_GT(Share(0, 0, 540, 960, yellow), 0.002f);
    Vector2 mid = ScreenOf({-1.5f, -1, 0});
    Rgb trailColor = At(static_cast<int>(mid.x), static_cast<int>(mid.y));
    EXPECT_TRUE(cyan(trailColor)) << trail->Points().size() << " pts at " << mid.x << "," << mid.y
                                  << ": " << trailColor.r << " " << trailColor.g << " "
                                  << trailColor.b;
}

// Under a sky the depth buffer is not cleared on a software rasteriser (the sky drawn first
// stands in for the clear): whatever moved away must not keep hiding what is behind it, frame
// after frame, and a sky-less frame in between must not leave stale depth either.
TEST_F(RenderTest, DepthOfTheFrameBeforeNeverHidesWhatMovedIntoView) {
    Camera* camera = MakeCamera({0, 1, -10}, {0, 1, 10});
    RenderSettings::Of(engine).skybox = {Color::FromHex("#1B2260"), Color::FromHex("#5B6CF0"),
                                         Color::FromHex("#5B6CF0"), 0.4f};
    auto red = Material::Create("red", Color(1, 0, 0), false, true);
    auto blue = Material::Create("blue", Color(0, 0, 1), false, true);
    MeshRenderer* farBox = MakeSolid(Mesh::Box({8, 8, 1}), red, {0, 1, 30});
    MeshRenderer* nearBox = MakeSolid(Mesh::Box({2, 2, 1}), blue, {0, 1, -2});
    auto centre = [&] { return At(270, 480); };
    auto isRed = [](Rgb c) { return c.r > 0.9f && c.b < 0.1f; };
    auto isBlue = [](Rgb c) { return c.b > 0.9f && c.r < 0.1f; };
    auto isSky = [](Rgb c) { return Near(c, Color::FromHex("#5B6CF0"), 0.08f); };
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Render();
        EXPECT_TRUE(isBlue(centre()));
    }
    nearBox->transform()->SetPosition({100, 1, -2});
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Render();
        EXPECT_TRUE(isRed(centre()));
    }
    farBox->transform()->SetPosition({100, 1, 30});
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Render();
        EXPECT_TRUE(isSky(centre()));
    }
    // A near box drawn under a plain clear colour, then the sky again with the far box back.
    nearBox->transform()->SetPosition({0, 1, -2});
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    Render();
    EXPECT_TRUE(isBlue(centre()));
    nearBox->transform()->SetPosition({100, 1, -2});
    farBox->transform()->SetPosition({0, 1, 30});
    camera->clearFlags = Camera::ClearFlags::Skybox;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Render();
        EXPECT_TRUE(isRed(centre()));
        EXPECT_TRUE(Near(At(20, 950), Color::FromHex("#1B2260"), 0.1f));  // the sky's top
    }
}

// Below full resolution only the 3D pass is drawn smaller: the ball's number (a world-space
// label) and the HUD's texts are drawn at the window's resolution, so their glyphs come out as
// they do at scale 1, while the world behind them is softer. And once frames are cheap again
// the scale climbs back to 1 and the frame is the full-resolution one.
TEST_F(RenderTest, LowSceneScaleKeepsTheBallNumberAndHudTextSharpAndComesBackToFull) {
    BuildRenderDemoScene(engine, {.busy = false, .animate = false});
    Render(3);
    ASSERT_EQ(app->Renderer().Stats().sceneWidth, 540);
    const std::vector<uint8_t> full = pixels;

    DynamicResolution& resolution = app->Resolution();
    const float floor = resolution.GetSettings().floor;
    resolution.Force(floor);
    Render(2);
    EXPECT_EQ(app->Renderer().Stats().sceneWidth, static_cast<int>(std::lround(540 * floor)));
    EXPECT_EQ(app->Renderer().Stats().sceneHeight, static_cast<int>(std::lround(960 * floor)));
    const std::vector<uint8_t> low = pixels;

    // Glyph pixels (dark ink) of a region in both frames: the same pixels, nearly to the last.
    auto inkAgreement = [&](Rect r) {
        int both = 0, either = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
                const size_t i = (static_cast<size_t>(959 - y) * 540 + x) * 4;
                auto ink = [&](const std::vector<uint8_t>& p) {
                    return p[i] + p[i + 1] + p[i + 2] < 3 * 0.3f * 255;
                };
                both += ink(full) && ink(low);
                either += ink(full) || ink(low);
            }
        return std::pair<int, float>(either, either ? static_cast<float>(both) / either : 0.0f);
    };
    const UiDrawItem* title = UiSystem::Of(engine).BuildDrawList().FindText("LEVEL 1");
    ASSERT_NE(title, nullptr);
    const Vector2 label =
        ScreenOf(engine.Find("Ball")->transform()->GetPosition() + Vector3(0, 1.4f, 0));
    const struct {
        const char* name;
        Rect region;
    } texts[] = {{"HUD title", title->bounds},
                 {"ball number", {label.x - 50, label.y - 35, 100, 70}}};
    for (const auto& text : texts) {
        SCOPED_TRACE(text.name);
        const auto [inkPixels, agreement] = inkAgreement(text.region);
        EXPECT_GT(inkPixels, 60) << "no glyphs to compare";
        EXPECT_GT(agreement, 0.93f);
    }
    // The world itself was drawn smaller: the frames differ clearly at its edges. (Rows below
    // 860 from the top are left out: the demo's bottom bar pulses from frame to frame.)
    auto clearlyDiffering = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int count = 0;
        for (size_t i = 0; i < static_cast<size_t>(540) * 860 * 4; i += 4)
            count += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) +
                         std::abs(a[i + 2] - b[i + 2]) >
                     24;
        return count;
    };
    EXPECT_GT(clearlyDiffering(full, low), 200);

    // Measured again: frames over the budget, whose cost a lowered scale takes off, take it to
    // the floor; cheap ones bring it back.
    resolution.Force(std::nullopt);
    for (int i = 0; i < 200; ++i)
        resolution.Report(0.040 * resolution.Scale() * resolution.Scale());
    ASSERT_FLOAT_EQ(resolution.Scale(), floor);
    Render();
    EXPECT_EQ(app->Renderer().Stats().sceneWidth, static_cast<int>(std::lround(540 * floor)));
    for (int i = 0; i < 2000 && resolution.Scale() < 1.0f; ++i) resolution.Report(0.004);
    EXPECT_EQ(resolution.Scale(), 1.0f);
    Render();
    EXPECT_EQ(app->Renderer().Stats().sceneWidth, 540);
    EXPECT_EQ(app->Renderer().Stats().sceneScale, 1.0f);
    EXPECT_EQ(clearlyDiffering(full, pixels), 0) << "the frame at scale 1 is not the full one";
}

// A pass that goes smaller is drawn into the corner of the target it has rather than into a new
// one (the driver would hold both for a frame), and the frame is the one a target of the pass's
// own size gives: the filtered stretch never picks up what a larger pass left beside the corner.
TEST_F(RenderTest, SmallerPassDrawsIntoTheKeptTargetAndLooksAsInItsOwn) {
    BuildRenderDemoScene(engine, {.busy = false, .animate = false});
    DynamicResolution& resolution = app->Resolution();
    const float floor = resolution.GetSettings().floor;
    const int passWidth = static_cast<int>(std::lround(540 * floor));
    resolution.Force(floor);
    Render(2);
    ASSERT_EQ(app->Renderer().SceneStorageWidth(), passWidth);
    const std::vector<uint8_t> own = pixels;

    resolution.Force(1.0f);
    Render();
    resolution.Force(floor + 0.2f);
    Render(2);
    const int largerWidth = app->Renderer().SceneStorageWidth();
    ASSERT_GT(largerWidth, passWidth);
    resolution.Force(floor);
    Render(2);
    EXPECT_EQ(app->Renderer().Stats().sceneWidth, passWidth);
    EXPECT_EQ(app->Renderer().SceneStorageWidth(), largerWidth) << "a new target was made";

    // Rows below 800 from the top are left out: the glow of the demo's bottom bar pulses.
    int differing = 0;
    for (size_t i = 0; i < static_cast<size_t>(540) * 800 * 4; i += 4)
        differing += std::abs(own[i] - pixels[i]) + std::abs(own[i + 1] - pixels[i + 1]) +
                         std::abs(own[i + 2] - pixels[i + 2]) >
                     3;
    EXPECT_EQ(differing, 0);
}

// The UI programs that test the 3D pass's depth themselves are made only when a world-space
// canvas (the ball's number) is first drawn over a scaled pass: each holds driver memory that
// frames at full resolution never need. Once made, they stay for the next drop in scale.
TEST_F(RenderTest, SceneDepthUiProgramsAreMadeOnlyOverAScaledScene) {
    BuildRenderDemoScene(engine, {.busy = false, .animate = false});
    Render(2);
    const size_t atFull = app->Renderer().ProgramCount();
    DynamicResolution& resolution = app->Resolution();
    resolution.Force(resolution.GetSettings().floor);
    Render(2);
    const size_t scaled = app->Renderer().ProgramCount();
    EXPECT_GT(scaled, atFull);
    resolution.Force(1.0f);
    Render(2);
    resolution.Force(resolution.GetSettings().floor);
    Render(2);
    EXPECT_EQ(app->Renderer().ProgramCount(), scaled);
}

// At exactly half the window's size each pixel of the 3D pass becomes a 2 x 2 block of the
// window, not a blend of its neighbours: away from the texts (drawn at the window's own
// resolution) the blocks are uniform.
TEST_F(RenderTest, AnExactHalfSceneIsStretchedIntoWholeBlocks) {
    BuildRenderDemoScene(engine, {.busy = false, .animate = false});
    DynamicResolution& resolution = app->Resolution();
    resolution.SetFloor(0.5f);
    resolution.Force(0.5f);
    Render(2);
    ASSERT_EQ(app->Renderer().Stats().sceneWidth, 270);
    int blocks = 0, mixed = 0;
    for (int y = 200; y < 700; y += 2)
        for (int x = 0; x < 540; x += 2) {
            const Rgb a = At(x, y), b = At(x + 1, y), c = At(x, y + 1), d = At(x + 1, y + 1);
            auto same = [](Rgb p, Rgb q) {
                return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) < 0.02f;
            };
            // Only blocks that show an edge of the picture tell a blend from a copy.
            const Rgb left = At(x > 0 ? x - 1 : x + 2, y);
            if (same(a, left) && same(a, At(x + 2 < 540 ? x + 2 : x, y))) continue;
            ++blocks;
            mixed += !(same(a, b) && same(a, c) && same(a, d));
        }
    // Filtered, nearly every such block is mixed; copied, only those under text are.
    ASSERT_GT(blocks, 100) << "no edges to look at";
    EXPECT_LT(mixed, blocks / 5);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheDrawableSize) {
    BuildRenderDemoScene(engine, {.busy = false, .animate = false});
    const TempFolder folder;
    const std::string file = (folder.path / "screenshot.png").string();
    std::string error;
    app->SetBeforeSwap([&] { ASSERT_TRUE(app->SaveScreenshot(file, error)) << error; });
    app->Frame(1.0f / 60);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, app->DrawableWidth());
    EXPECT_EQ(h, app->DrawableHeight());
    // Top row of the file is the top of the screen: sky blue, not the road.
    EXPECT_GT(data[2], data[0]);
    stbi_image_free(data);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(RenderTest, AdvertOverlayCoversTheGameAndShowsItsCloseButton) {
    BuildRenderDemoScene(engine, {.busy = false, .animate = false});
    HouseAdSettings settings;
    settings.loadDelaySeconds = 0;
    settings.interstitialClosableAfterSeconds = 0;
    settings.creatives = {"ball:Ball3"};
    double now = 0;
    auto ads = std::make_shared<HouseAdMediation>(settings, nullptr, [&now] { return now; });
    auto nextFrame = [&] {  // the service delivers once per frame
        now += 1.0 / 60;
        ads->Poll();
    };
    ads->InitializeSdk();
    nextFrame();
    ads->LoadInterstitial("inter");
    nextFrame();
    ads->ShowInterstitial("inter");
    auto overlay = std::make_shared<AdOverlay>(ads, "", "", app->FontsShared());
    app->SetAdOverlay(overlay);
    Render(2);
    if (const char* keep = std::getenv("SUMBALL_KEEP_RENDERS")) {
        std::string error;
        app->SaveScreenshot(std::string(keep) + "/advert.png", error);
    }
    // The demo's title is hidden under the advert, whose showcase ball sits mid-screen in white
    // and colour, and the close button in the top-right corner is a dark disc with a light cross.
    const Rect close = overlay->CloseButton();
    ASSERT_GT(close.width, 0.0f);
    auto sum = [](Rgb c) { return c.r + c.g + c.b; };
    Rgb disc =
        At(static_cast<int>(close.x + close.width * 0.15f), static_cast<int>(close.Center().y));
    Rgb beside = At(static_cast<int>(close.x - 10), static_cast<int>(close.Center().y));
    EXPECT_LT(sum(disc), sum(beside) - 0.6f);
    EXPECT_GT(sum(At(static_cast<int>(close.Center().x), static_cast<int>(close.Center().y))),
              2.6f);  // the cross
    Rgb hero = At(270, 470);
    EXPECT_GT(std::max({hero.r, hero.g, hero.b}) - std::min({hero.r, hero.g, hero.b}),
              0.3f);  // saturated
    EXPECT_EQ(Share(0, 0, 540, 960,
                    [](Rgb c) { return c.r > 0.95f && c.g > 0.65f && c.g < 0.75f && c.b < 0.2f; }),
              0.0f);  // no orange of the game's ball shows through
}

}  // namespace
}  // namespace eng
