#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/Mesh.h"

namespace eng {

class Engine;
class Camera;
class FontAtlas;
class SpriteRegistry;
struct SpriteImage;
struct UiDrawList;
struct UiDrawItem;

struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int meshBatches = 0;    // instanced draws of opaque and transparent meshes
    int coarseObjects = 0;  // meshes drawn with a coarser copy because they are small on screen
    int objectsDrawn = 0;   // mesh renderers drawn
    int particles = 0;
    int uiItems = 0;
    float sceneScale = 1.0f;  // share of the window's resolution the 3D pass was drawn at
    int sceneWidth = 0, sceneHeight = 0;
    bool worldHidden = false;  // an opaque picture covered the screen: no 3D pass was drawn
};

// OpenGL 3.3 core renderer of one engine's scene and UI. Needs a current GL context for its
// whole life (construct after the context, destroy before it).
//
// A frame: the camera's clear colour (none under a sky, which covers every pixel anyway) →
// opaque meshes, batched by mesh and material into instanced draws, nearest batches and nearest
// instances first so hidden pixels fail the depth test early → the sky where nothing opaque was
// drawn → transparent meshes back to front (runs of one mesh and material still instanced) →
// particles and trails in one draw → the tools' overlay lines → world-space canvases → screen
// canvases, last. Meshes small on screen are drawn with coarser copies made on upload. On a
// software rasteriser the sky comes first instead, in place of any clear, and the frame is handed
// over in parts so that drawing starts while the rest is set up.
//
// Below a scene scale of 1 the 3D pass (sky, meshes, particles, trails and overlay lines) is drawn
// into a smaller target and stretched over the window; every canvas, world-space labels included,
// is still drawn at the window's resolution, so texts and numbers stay sharp. World-space canvases
// then test against the smaller target's depth.
class GlRenderer {
public:
    GlRenderer(FontAtlas& fonts, SpriteRegistry& sprites);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the buffers; false with the reason on failure.
    bool Initialize(std::string& error);

    // Draws the engine's scene and UI into the current framebuffer of the given pixel size.
    void Render(Engine& engine, int width, int height);
    // Draws a screen-space draw list made outside the engine (the advert overlay) over the frame.
    void DrawOverlay(Engine& engine, const UiDrawList& list, int width, int height);
    // Only clears (the floor that benchmarks compare a frame with).
    void Clear(int width, int height);
    // Share of the window's resolution the 3D pass is drawn at from the next frame (clamped to
    // 0.1..1; 1 draws straight into the window).
    void SetSceneScale(float scale);
    float SceneScale() const { return sceneScale; }
    // Off, every glyph is drawn on its whole quad, margins and all: the picture must be the same
    // either way (tests compare the two).
    void SetTightGlyphQuads(bool value) { tightGlyphQuads = value; }
    // Time the GL took for a recent frame, from timer queries read back without waiting; -1
    // until one is available.
    double GpuSeconds() const { return gpuSeconds; }
    bool SoftwareRasteriser() const { return softwareRasteriser; }

    const RenderStats& Stats() const { return stats; }
    // The 3D pass's own target as stored: at least this frame's pass, which may use only its
    // corner; 0 x 0 without one.
    int SceneStorageWidth() const { return sceneStorageWidth; }
    int SceneStorageHeight() const { return sceneStorageHeight; }
    // GL programs made so far (some are made only when first needed).
    size_t ProgramCount() const;
    // The current framebuffer's pixels, rows top-down, RGBA.
    std::vector<uint8_t> ReadPixels(int width, int height) const;
    // Writes the current framebuffer to a PNG; false with the reason on failure.
    bool SaveScreenshot(const std::string& file, int width, int height, std::string& error) const;

private:
    struct GpuMesh;
    struct Texture;
    struct Program;
    struct Instance;
    struct FrameView;
    struct UiVertex;
    struct RenderTarget;

    // Cameras that draw into textures, before the screen's own view (GlRenderer_Targets.cpp).
    void RenderTargets(Engine& engine);
    // The target of that name at that size, made (or remade at a new size) when needed.
    RenderTarget& Target(const std::string& name, int width, int height);
    // What RenderSettings::prepare asks for, within a few milliseconds a frame.
    void PrepareAhead(Engine& engine);
    bool IsRenderTarget(const std::string& name) const;
    Texture* TargetTexture(const std::string& name);

    GpuMesh& Upload(const MeshRef& mesh);
    Texture* SpriteTexture(const std::string& name, const SpriteImage** imageOut);
    unsigned FontTexture();
    void UpdateFogRamp(Engine& engine);
    // Which rows of the sky's grid a clear paints and which are drawn (skyFlat, skyRuns).
    void PlanSky(const FrameView& view);
    void DrawSky(const FrameView& view);
    void FillGpuMesh(GpuMesh& gpu, const Mesh& mesh);
    void DrawMeshes(Engine& engine, const FrameView& view, bool sky);
    const Program& UseMeshProgram(bool textured, const FrameView& view);
    enum class UiShader { Sprite, Solid, Text };
    // The scene-depth twin of a UI program, made when first asked for; null if it cannot be.
    const Program* SceneDepthUiProgram(UiShader shader);
    // The program that draws a picture as its silhouette, made when first asked for.
    const Program* InkUiProgram();
    // A UI program (its fragment shader: `defines`, the shared head, `body`) made the first time
    // it is asked for, and tried only then; null, with the failure logged after `withoutIt`, if
    // the driver refuses it.
    const Program* UiProgramOnFirstUse(std::unique_ptr<Program>& program, const char* defines,
                                       const char* body, const char* withoutIt);
    void DrawBatch(GpuMesh& mesh, const Material& material, size_t first, size_t count,
                   const FrameView& view);
    void DrawEffects(Engine& engine, const FrameView& view);
    void DrawDebugLines(Engine& engine, const FrameView& view);
    void DrawEffectVertices(const std::vector<UiVertex>& vertices, unsigned mode,
                            const FrameView& view, bool depthTest);
    // Items before firstItem are not drawn (an opaque one covers them).
    void DrawUi(Engine& engine, const UiDrawList& list, const FrameView* view, int width,
                int height, size_t firstItem = 0);
    // The topmost overlay item that is opaque and covers the whole screen, if any.
    static std::optional<size_t> CoveringItem(const UiDrawList& list);
    // A frame whose screen is covered: the cover and what lies over it, no 3D pass.
    void DrawCoveredUi(Engine& engine, const UiDrawList& ui, size_t covering, int width,
                       int height);
    // The end of every frame: the GPU timer stopped, meshes let go of dropped now and then.
    void FinishFrame();
    // Which slices of a nine-slice image to append: all, the border without the middle, or
    // the middle alone (tinted by `middle`).
    enum class Slices { All, Border, Middle };
    void AppendImage(const UiDrawItem& item, const Matrix4& toOut, std::vector<UiVertex>& out,
                     Slices slices = Slices::All, Color middle = Color::white);
    // `toClip` and `window` place the text in the window, for how much of each glyph's margin
    // can be left out.
    void AppendText(const UiDrawItem& item, const Matrix4& toOut, std::vector<UiVertex>& out,
                    const Matrix4& toClip, Vector2 window);
    // `ink`: the texture's picture drawn as its silhouette.
    void FlushUi(std::vector<UiVertex>& vertices, unsigned texture, bool sdf, bool ink,
                 const Matrix4& matrix);
    void SetFogUniforms(const Program& program, const FrameView& view);
    void UseSceneTarget(int width, int height, int windowWidth, int windowHeight);
    void ExtendSceneEdges();
    void StretchSceneTarget(int width, int height);
    void ReleaseSceneTarget();
    void BeginGpuTimer();
    void EndGpuTimer();

    FontAtlas& fonts;
    SpriteRegistry& sprites;
    std::unique_ptr<Program> meshProgram, meshTexturedProgram, skyProgram, effectProgram, uiProgram,
        uiSolidProgram, uiTextProgram, stretchProgram;
    // The UI programs for world-space canvases over a scaled 3D pass, one per UiShader: they
    // test the scene's depth themselves, as the window has none of its own then.
    std::unique_ptr<Program> uiSceneDepthPrograms[3];
    std::unique_ptr<Program> uiInkProgram;
    // Silhouette sprites, drawn from the picture they are the silhouette of: name → picture.
    std::unordered_map<std::string, std::string> silhouettes;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures;
    std::unordered_map<std::string, std::unique_ptr<RenderTarget>> targets;
    unsigned whiteTexture = 0;
    unsigned fontTexture = 0;
    int fontTextureHeight = 0;
    uint64_t fontVersion = 0;
    unsigned fogRamp = 0;
    std::vector<uint8_t> fogRampPixels;
    unsigned emptyVao = 0;
    unsigned instanceBuffer = 0;
    unsigned effectVao = 0, effectBuffer = 0;
    unsigned uiVao = 0, uiBuffer = 0;
    std::vector<float> instanceData;
    RenderStats stats;
    int64_t frame = 0;
    bool softwareRasteriser = false;  // llvmpipe or softpipe
    bool skyFirst = false;            // this frame's sky stands in for the clear (see Render)
    bool tightGlyphQuads = true;      // glyph margins nothing is drawn in are left out
    // This frame's sky: the side (1 top, -1 bottom, 0 none) whose one-coloured rows the clear
    // paints, in skyFlatColor, and the runs of rows (first, count) still drawn.
    int skyFlat = 0;
    Color skyFlatColor;
    std::vector<std::pair<int, int>> skyRuns;
    float sceneScale = 1.0f;
    // The smaller target of a scaled 3D pass: colour and depth textures.
    unsigned sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneTargetWidth = 0, sceneTargetHeight = 0;    // this frame's pass, from the corner
    int sceneStorageWidth = 0, sceneStorageHeight = 0;  // the textures, at least the pass
    int sceneColorFilter = 0;        // the stretch's filter now set on sceneColor
    bool sceneTargetFailed = false;  // the driver refused it: full resolution from then on
    bool uiOverScaledScene = false;  // world-space canvases now test against sceneDepth
    Vector2 sceneDepthScale{1, 1};   // window pixel → scene target pixel
    // The last frame's screen was covered: this one's UI is laid out before the sky (see Render).
    bool worldCoveredLastFrame = false;
    // Timer queries of the last frames, read back once their results are in.
    static constexpr int kGpuTimers = 4;
    unsigned gpuTimers[kGpuTimers] = {};
    bool gpuTimerPending[kGpuTimers] = {};
    int gpuTimerNext = 0;
    bool gpuTimerRunning = false;
    double gpuSeconds = -1;
    Vector3 lightDirection{0, -1, 0};
    Color lightColor = Color::white;
};

}  // namespace eng
