#include "platform/desktop/GlRenderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Light.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/core/render/RenderWorld.h"
#include "platform/desktop/FontAtlas.h"
#include "platform/desktop/GlRenderer_internal.h"
#include "platform/desktop/MeshSimplify.h"
#include "platform/desktop/SpriteRegistry.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {

constexpr int kFogRampWidth = 256;

// Coarser copies of meshes with at least this many triangles, and when each is used: grid cells
// along the longest side, and the on-screen radius in pixels below which it stands in.
constexpr size_t kCoarseMinTriangles = 96;
struct CoarseLevel {
    int cells;
    float belowPixels;
};
constexpr CoarseLevel kCoarseLevels[] = {{6, 40.0f}, {3, 16.0f}, {2, 7.0f}, {1, 3.0f}};

// Fog is worked out per vertex, as mobile renderers do: the road and the big pieces are
// subdivided finely enough for it, and it keeps the ramp lookup off the per-pixel path, which is
// what a software rasteriser pays for most.
const char* kFogGlsl = R"(
uniform int uFog;
uniform int uFogMode;
uniform vec3 uFogParams;  // start, end, density
uniform sampler2D uFogRamp;
uniform vec3 uCameraPos;
vec4 FogAt(vec3 world) {
    if (uFog == 0) return vec4(0.0);
    float d = distance(world, uCameraPos);
    float f;
    if (uFogMode == 0) f = uFogParams.y > uFogParams.x ? clamp((d - uFogParams.x) / (uFogParams.y - uFogParams.x), 0.0, 1.0) : step(uFogParams.y, d);
    else if (uFogMode == 1) f = 1.0 - exp(-uFogParams.z * d);
    else { float k = uFogParams.z * d; f = 1.0 - exp(-k * k); }
    vec4 ramp = textureLod(uFogRamp, vec2(f, 0.5), 0.0);
    return vec4(ramp.rgb, f * ramp.a);
}
)";

// Meshes are lit and fogged per vertex: the art is low-poly with flat colours, where per-pixel
// lighting shows no difference, and a software rasteriser then interpolates one colour per
// pixel and does nothing else. The textured variant keeps two: vColor, the lit colour already
// scaled by the share fog leaves of it, multiplies the texel, and vAdd (glow and fog) goes on
// top.
const char* kMeshVertexHead = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
#ifdef TEXTURED
out vec3 vAdd;
out vec2 vUv;
#endif
)";

const char* kMeshVertexBody = R"(
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec4 fog = FogAt(world.xyz);
    vec4 c = uColor * aColor * iColor;
    vec3 rgb = c.rgb;
    vec3 glow = vec3(0.0);
    if (uLit != 0) {
        vec3 n = normalize(mat3(iModel) * aNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        // A little light from the sky side keeps faces turned away from the sun readable.
        float sky = 0.5 + 0.5 * n.y;
        rgb *= uAmbient * (0.75 + 0.25 * sky) + uLightColor * diffuse;
        glow = uEmission;
    }
    float keep = 1.0 - fog.a;
    vec3 add = glow * keep + fog.rgb * fog.a;
#ifdef TEXTURED
    vColor = vec4(rgb * keep, c.a);
    vAdd = add;
    vUv = aUv;
#else
    vColor = vec4(rgb * keep + add, c.a);
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kMeshFragment = R"(in vec4 vColor;
out vec4 fragColor;
#ifdef TEXTURED
in vec3 vAdd;
in vec2 vUv;
uniform sampler2D uTexture;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = vec4(vColor.rgb * t.rgb + vAdd, vColor.a * t.a);
}
#else
void main() {
    fragColor = vColor;
}
#endif
)";

// The sky is a grid over the screen with its colour worked out per vertex (the gradient is
// smooth, so bands interpolate it well), placed exactly on the far plane and drawn after the
// opaque meshes so that only the pixels they leave uncovered are shaded. Its w is 1 everywhere,
// so the colour needs no perspective correction (a division in every pixel on a software
// rasteriser). Rows past the end of the blend on one side are one colour, which a clear paints
// (see PlanSky).
constexpr int kSkyColumns = 4;
constexpr int kSkyRows = 32;
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uBlend;
uniform ivec2 uGrid;
noperspective out vec3 vColor;
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID % 6;
    int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = vec2(float(cell % uGrid.x + dx) / float(uGrid.x), float(cell / uGrid.x + dy) / float(uGrid.y)) * 2.0 - 1.0;
    vec4 nearP = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farP = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    float b = max(uBlend, 0.001);
    vColor = dir.y >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, b, dir.y))
                          : mix(uHorizon, uBottom, smoothstep(0.0, b * 0.5, -dir.y));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
noperspective in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// Sparks and trails in one draw. A spark is a quad whose round glow falls off with the distance
// from its centre, (1 - d)², worked out here rather than fetched from a texture: the bilinear
// fetch was the dearest part of every spark's pixels. Trail vertices sit at the centre (uv ½, ½)
// and so draw at full strength. Fog is mixed in per vertex, as for meshes.
const char* kEffectVertexHead = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vOffset;
out vec4 vColor;
)";

const char* kEffectVertexBody = R"(
void main() {
    vec4 fog = FogAt(aPosition);
    vOffset = aUv * 2.0 - 1.0;
    vColor = vec4(mix(aColor.rgb, fog.rgb, fog.a), aColor.a);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kEffectFragment = R"(#version 330 core
in vec2 vOffset;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float glow = max(1.0 - length(vOffset), 0.0);
    fragColor = vec4(vColor.rgb, vColor.a * glow * glow);
}
)";

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Three UI shaders, so that no pixel pays for what it does not use: plain colour (panels and
// bars without a sprite), a sprite, and text from the distance-field glyph atlas. Each has a
// twin for world-space canvases over a scaled 3D pass (SCENE_DEPTH), which drops the pixels the
// scene hides, read from the scene target's depth. Sprite and text pixels with nothing to show
// (the margins of every glyph's quad, a rounded panel's corners) are dropped too: blending them
// would leave the picture as it was, and a software rasteriser skips the blend for a block of
// pixels that are all dropped.
const char* kUiFragmentHead = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
#ifdef SCENE_DEPTH
uniform sampler2D uSceneDepth;
uniform vec2 uSceneDepthScale;
void SceneDepthTest() {
    float scene = texelFetch(uSceneDepth, ivec2(gl_FragCoord.xy * uSceneDepthScale), 0).r;
    if (gl_FragCoord.z > scene + 1e-5) discard;
}
#else
void SceneDepthTest() {}
#endif
)";

const char* kUiSolidFragment = R"(
void main() {
    SceneDepthTest();
    fragColor = vColor;
}
)";

// The scene's depth is read after the pixels with nothing to show are dropped: a software
// rasteriser leaves the rest of the shader out for a block of pixels that are all dropped, so
// the empty margins of a label's glyphs never read it.
const char* kUiFragment = R"(
uniform sampler2D uTexture;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
    if (fragColor.a <= 0.0) discard;
    SceneDepthTest();
}
)";

const char* kUiTextFragment = R"(
uniform sampler2D uTexture;
void main() {
    float d = texture(uTexture, vUv).r;
    float w = max(fwidth(d) * 0.7, 0.01);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    if (a <= 0.0) discard;
    SceneDepthTest();
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// A locked item's picture: the unlocked one's outline filled with one dark ink, its edges kept
// soft by the picture's own filtered alpha. Drawn from the unlocked picture's texture, so the
// pair needs one texture, not two.
const char* kUiInkFragment = R"(
uniform sampler2D uTexture;
void main() {
    fragColor = vColor * vec4(vec3(38.0, 44.0, 66.0) / 255.0, texture(uTexture, vUv).a);
    if (fragColor.a <= 0.0) discard;
}
)";

// A scaled 3D pass stretched over the window: one triangle covering the screen, filtered. Its
// w is 1 everywhere, so the coordinates need no perspective correction, which a software
// rasteriser would otherwise work out for every pixel of the window.
const char* kStretchVertex = R"(#version 330 core
uniform vec2 uUvScale;  // the share of the target the pass covered, from its corner
noperspective out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = (p * 0.5 + 0.5) * uUvScale;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(#version 330 core
noperspective in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uTexture, vUv).rgb, 1.0);
}
)";

GLuint CompileShader(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint MakeTexture(int width, int height, GLenum format, const void* data, bool linear,
                   bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return id;
}

// Whether a nine-slice picture's middle, grown by the one texel around it that filtering
// blends in, is a single colour (given in `colour`).
bool PlainMiddle(const SpriteImage& image, Color& colour) {
    if (!image.HasBorder() || !image.HasPixels()) return false;
    const int x0 = std::max(0, static_cast<int>(image.border.x) - 1);
    const int y0 = std::max(0, static_cast<int>(image.border.y) - 1);
    const int x1 = std::min(image.width, image.width - static_cast<int>(image.border.z) + 1);
    const int y1 = std::min(image.height, image.height - static_cast<int>(image.border.w) + 1);
    if (x0 >= x1 || y0 >= y1) return false;
    const uint8_t* first = &image.rgba[(static_cast<size_t>(y0) * image.width + x0) * 4];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (std::memcmp(&image.rgba[(static_cast<size_t>(y) * image.width + x) * 4], first,
                            4) != 0)
                return false;
    colour = {first[0] / 255.0f, first[1] / 255.0f, first[2] / 255.0f, first[3] / 255.0f};
    return true;
}

}  // namespace

// Planes of the view frustum (normal inward, w the offset) from a view-projection matrix.
void ExtractFrustum(const Matrix4& m, Vector4 out[6]) {
    Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    out[0] = row3 + row0;
    out[1] = row3 - row0;
    out[2] = row3 + row1;
    out[3] = row3 - row1;
    out[4] = row3 + row2;
    out[5] = row3 - row2;
    for (int i = 0; i < 6; ++i) out[i] /= glm::length(Vector3(out[i]));
}

GLuint CompileProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GlRenderer::GlRenderer(FontAtlas& fontAtlas, SpriteRegistry& spriteRegistry)
    : fonts(fontAtlas), sprites(spriteRegistry) {}

GlRenderer::~GlRenderer() {
    meshes.clear();
    textures.clear();
    meshProgram.reset();
    meshTexturedProgram.reset();
    skyProgram.reset();
    effectProgram.reset();
    uiProgram.reset();
    uiSolidProgram.reset();
    uiTextProgram.reset();
    for (auto& program : uiSceneDepthPrograms) program.reset();
    uiInkProgram.reset();
    stretchProgram.reset();
    GLuint tex[] = {whiteTexture, fontTexture, fogRamp, sceneColor, sceneDepth};
    glDeleteTextures(5, tex);
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    for (GLuint query : gpuTimers)
        if (query) glDeleteQueries(1, &query);
    GLuint vaos[] = {emptyVao, effectVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[] = {instanceBuffer, effectBuffer, uiBuffer};
    glDeleteBuffers(3, buffers);
}

bool GlRenderer::Initialize(std::string& error) {
    auto build = [&](std::unique_ptr<Program>& program, const std::string& vs,
                     const std::string& fs) {
        program = std::make_unique<Program>();
        program->id = CompileProgram(vs.c_str(), fs.c_str(), error);
        return program->id != 0;
    };
    const std::string meshVertex = std::string(kMeshVertexHead) + kFogGlsl + kMeshVertexBody;
    const std::string textured = "#version 330 core\n#define TEXTURED 1\n";
    if (!build(meshProgram, meshVertex, std::string("#version 330 core\n") + kMeshFragment) ||
        !build(meshTexturedProgram, textured + meshVertex.substr(meshVertex.find('\n') + 1),
               textured + kMeshFragment) ||
        !build(skyProgram, kSkyVertex, kSkyFragment) ||
        !build(effectProgram, std::string(kEffectVertexHead) + kFogGlsl + kEffectVertexBody,
               kEffectFragment) ||
        !build(stretchProgram, kStretchVertex, kStretchFragment))
        return false;
    const std::string plainUi = std::string("#version 330 core\n") + kUiFragmentHead;
    if (!build(uiProgram, kUiVertex, plainUi + kUiFragment) ||
        !build(uiSolidProgram, kUiVertex, plainUi + kUiSolidFragment) ||
        !build(uiTextProgram, kUiVertex, plainUi + kUiTextFragment))
        return false;

    // Some work is only worth it where the rasteriser is the processor itself: there depth is
    // never thrown away at the swap, a clear costs real time, and drawing waits for a flush.
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    softwareRasteriser = rendererName && (std::strstr(rendererName, "llvmpipe") ||
                                          std::strstr(rendererName, "softpipe"));

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture = MakeTexture(1, 1, GL_RGBA, white, false, true);
    fogRampPixels.assign(kFogRampWidth * 4, 255);
    fogRamp = MakeTexture(kFogRampWidth, 1, GL_RGBA, fogRampPixels.data(), true, false);

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);
    glGenQueries(kGpuTimers, gpuTimers);

    glGenVertexArrays(1, &effectVao);
    glGenBuffers(1, &effectBuffer);
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(20));
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiBuffer);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(20));
    glBindVertexArray(0);
    GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

const GlRenderer::Program* GlRenderer::UiProgramOnFirstUse(std::unique_ptr<Program>& program,
                                                           const char* defines, const char* body,
                                                           const char* withoutIt) {
    // Tried once: a program that cannot be made is not asked of the driver every frame.
    if (!program) {
        program = std::make_unique<Program>();
        const std::string fragment =
            std::string("#version 330 core\n") + defines + kUiFragmentHead + body;
        std::string error;
        program->id = CompileProgram(kUiVertex, fragment.c_str(), error);
        if (!program->id) Log::Error(std::string(withoutIt) + ": " + error);
    }
    return program->id ? program.get() : nullptr;
}

const GlRenderer::Program* GlRenderer::SceneDepthUiProgram(UiShader shader) {
    // Made on first use: only world-space canvases over a scaled 3D pass need them, many runs
    // never draw one, and every program holds about a megabyte of the driver's memory. Without
    // one those canvases are drawn over the scene untested.
    const size_t i = static_cast<size_t>(shader);
    const char* const kBodies[] = {kUiFragment, kUiSolidFragment, kUiTextFragment};
    return UiProgramOnFirstUse(uiSceneDepthPrograms[i], "#define SCENE_DEPTH 1\n", kBodies[i],
                               "World-space UI cannot test the 3D pass's depth");
}

const GlRenderer::Program* GlRenderer::InkUiProgram() {
    // Made when the first silhouette is drawn: only the shops show them.
    return UiProgramOnFirstUse(uiInkProgram, "", kUiInkFragment, "Silhouettes cannot be drawn");
}

size_t GlRenderer::ProgramCount() const {
    size_t count = 0;
    for (const auto* program :
         {&meshProgram, &meshTexturedProgram, &skyProgram, &effectProgram, &uiProgram,
          &uiSolidProgram, &uiTextProgram, &stretchProgram, &uiInkProgram, &uiSceneDepthPrograms[0],
          &uiSceneDepthPrograms[1], &uiSceneDepthPrograms[2]})
        count += *program && (*program)->id ? 1 : 0;
    return count;
}

GlRenderer::GpuMesh& GlRenderer::Upload(const MeshRef& mesh) {
    auto& slot = meshes[mesh.get()];
    if (slot && slot->source.lock() == mesh && slot->version == mesh->Version()) return *slot;
    if (!slot || slot->source.lock() != mesh) slot = std::make_unique<GpuMesh>();
    GpuMesh& gpu = *slot;
    gpu.source = mesh;
    gpu.version = mesh->Version();
    FillGpuMesh(gpu, *mesh);

    // Far away, a round orb or a block is a few pixels across but would still cost its full
    // triangle count in vertex work and triangle setup; coarser copies stand in for it there.
    gpu.coarser.clear();
    size_t triangles = mesh->TriangleCount();
    if (triangles >= kCoarseMinTriangles) {
        for (const CoarseLevel& level : kCoarseLevels) {
            Mesh coarse = SimplifyByClusters(*mesh, level.cells);
            if (coarse.TriangleCount() < 4 || coarse.TriangleCount() * 4 > triangles * 3) continue;
            triangles = coarse.TriangleCount();
            auto part = std::make_unique<GpuMesh>();
            FillGpuMesh(*part, coarse);
            part->centre = gpu.centre;
            part->radius = gpu.radius;
            gpu.coarser.push_back({std::move(part), level.belowPixels});
        }
    }
    return gpu;
}

void GlRenderer::FillGpuMesh(GpuMesh& gpu, const Mesh& mesh) {
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    const size_t n = mesh.positions.size();
    std::vector<float> data;
    data.reserve(n * 12);
    Vector3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
    gpu.centre = (lo + hi) * 0.5f;
    gpu.radius = glm::length(hi - lo) * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        Vector3 p = mesh.positions[i];
        Vector3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vec3::up;
        Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0.0f);
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white;
        data.insert(data.end(),
                    {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // Instance attributes come from the shared instance buffer, pointed at per draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
    }
    glBindVertexArray(0);
}

GlRenderer::Texture* GlRenderer::SpriteTexture(const std::string& name,
                                               const SpriteImage** imageOut) {
    if (Texture* target = TargetTexture(name)) {
        if (imageOut) *imageOut = nullptr;
        return target;
    }
    const SpriteImage* image = sprites.Find(name);
    if (imageOut) *imageOut = image;
    if (!image || image->width <= 0 || image->height <= 0) return nullptr;
    auto& slot = textures[name];
    if (!slot) slot = std::make_unique<Texture>();
    if (slot->version != image->version || !slot->id) {
        // Pixels already let go of (another renderer took them): drawn as a plain quad.
        if (!image->HasPixels()) return slot->id ? slot.get() : nullptr;
        if (slot->id) glDeleteTextures(1, &slot->id);
        slot->id =
            MakeTexture(image->width, image->height, GL_RGBA, image->rgba.data(), true, false);
        slot->version = image->version;
        slot->plainMiddle = PlainMiddle(*image, slot->middle);
        // The texture holds the picture now; a new one comes with a new version.
        sprites.ReleasePixels(name);
    }
    return slot.get();
}

unsigned GlRenderer::FontTexture() {
    if (!fontTexture || fontVersion != fonts.Version()) {
        if (fontTexture && fontTextureHeight != fonts.Height()) {
            // The atlas grew: a texture of the new height, not a second storage beside the old.
            glDeleteTextures(1, &fontTexture);
            fontTexture = 0;
        }
        if (!fontTexture) {
            fontTexture = MakeTexture(FontAtlas::kAtlasWidth, fonts.Height(), GL_RED,
                                      fonts.Pixels().data(), true, false);
            fontTextureHeight = fonts.Height();
        } else {
            glBindTexture(GL_TEXTURE_2D, fontTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kAtlasWidth, fonts.Height(), GL_RED,
                            GL_UNSIGNED_BYTE, fonts.Pixels().data());
        }
        fontVersion = fonts.Version();
    }
    return fontTexture;
}

void GlRenderer::UpdateFogRamp(Engine& engine) {
    const RenderSettings& settings = RenderSettings::Of(engine);
    std::vector<uint8_t> pixels(kFogRampWidth * 4);
    for (int i = 0; i < kFogRampWidth; ++i) {
        Color c = settings.FogColor(static_cast<float>(i) / (kFogRampWidth - 1));
        pixels[i * 4 + 0] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255));
        pixels[i * 4 + 1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255));
        pixels[i * 4 + 2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255));
        pixels[i * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255));
    }
    if (pixels == fogRampPixels) return;
    fogRampPixels = std::move(pixels);
    glBindTexture(GL_TEXTURE_2D, fogRamp);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kFogRampWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    fogRampPixels.data());
}

void GlRenderer::SetFogUniforms(const Program& program, const FrameView& view) {
    glUniform1i(program.Uniform("uFog"), view.fog ? 1 : 0);
    glUniform1i(program.Uniform("uFogMode"), view.fogMode);
    glUniform3f(program.Uniform("uFogParams"), view.fogStart, view.fogEnd, view.fogDensity);
    glUniform3fv(program.Uniform("uCameraPos"), 1, &view.cameraPosition.x);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fogRamp);
    glUniform1i(program.Uniform("uFogRamp"), 1);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::Clear(int width, int height) {
    stats = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::SetSceneScale(float scale) {
    sceneScale = std::clamp(scale, 0.1f, 1.0f);
}

void GlRenderer::BeginGpuTimer() {
    // Results of earlier frames are taken as they come in; nothing here ever waits for one.
    for (int i = 0; i < kGpuTimers; ++i) {
        if (!gpuTimerPending[i]) continue;
        GLint ready = 0;
        glGetQueryObjectiv(gpuTimers[i], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready) continue;
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(gpuTimers[i], GL_QUERY_RESULT, &nanoseconds);
        gpuSeconds = static_cast<double>(nanoseconds) * 1e-9;
        gpuTimerPending[i] = false;
    }
    if (gpuTimerPending[gpuTimerNext]) return;  // all still in flight: this frame goes untimed
    glBeginQuery(GL_TIME_ELAPSED, gpuTimers[gpuTimerNext]);
    gpuTimerRunning = true;
}

void GlRenderer::EndGpuTimer() {
    if (!gpuTimerRunning) return;
    glEndQuery(GL_TIME_ELAPSED);
    gpuTimerRunning = false;
    gpuTimerPending[gpuTimerNext] = true;
    gpuTimerNext = (gpuTimerNext + 1) % kGpuTimers;
}

void GlRenderer::UseSceneTarget(int width, int height, int windowWidth, int windowHeight) {
    if (!sceneFbo) glGenFramebuffers(1, &sceneFbo);
    // A pass that goes smaller is drawn into the corner of the target it already has. A new
    // storage would be made while the driver still holds the old one (it lets go only once the
    // frames that drew into it are done with), and a drop in scale at 1080 x 1920 would so hold
    // both for a frame: 20 MB at the process's peak. The target is made anew only for a larger
    // pass, or when the window has shrunk below it.
    const bool fits = sceneColor && width <= sceneStorageWidth && height <= sceneStorageHeight &&
                      sceneStorageWidth <= windowWidth && sceneStorageHeight <= windowHeight;
    if (!fits) {
        ReleaseSceneTarget();
        glGenTextures(1, &sceneColor);
        glGenTextures(1, &sceneDepth);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        sceneColorFilter = GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, sceneDepth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth, 0);
        sceneStorageWidth = width;
        sceneStorageHeight = height;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("The smaller 3D target cannot be drawn into; drawing at full resolution");
            sceneTargetFailed = true;
            sceneStorageWidth = sceneStorageHeight = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
    }
    sceneTargetWidth = width;
    sceneTargetHeight = height;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
}

void GlRenderer::ExtendSceneEdges() {
    // Filtering reads up to half a texel past the pass's last column and row. In a larger kept
    // target those texels hold an older, larger pass; the pass's edge is copied over them, which
    // is what clamping at the edge of a target of the pass's own size gives.
    const int w = sceneTargetWidth, h = sceneTargetHeight;
    if (w >= sceneStorageWidth && h >= sceneStorageHeight) return;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    if (w < sceneStorageWidth)
        glBlitFramebuffer(w - 1, 0, w, h, w, 0, w + 1, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const int across = std::min(w + 1, sceneStorageWidth);
    if (h < sceneStorageHeight)
        glBlitFramebuffer(0, h - 1, across, h, 0, h, across, h + 1, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
}

void GlRenderer::ReleaseSceneTarget() {
    if (!sceneColor && !sceneDepth) return;
    // Detached first: a texture still attached to a framebuffer that is not bound would live on.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLuint released[] = {sceneColor, sceneDepth};
    glDeleteTextures(2, released);
    sceneColor = sceneDepth = 0;
    sceneTargetWidth = sceneTargetHeight = 0;
    sceneStorageWidth = sceneStorageHeight = 0;
}

void GlRenderer::StretchSceneTarget(int width, int height) {
    const bool exactHalf = sceneTargetWidth * 2 == width && sceneTargetHeight * 2 == height;
    const GLint filter = exactHalf ? GL_NEAREST : GL_LINEAR;
    if (filter == GL_LINEAR) ExtendSceneEdges();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(stretchProgram->id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    // At exactly half the window's size every scene pixel covers a 2 x 2 block of the window:
    // fetched nearest, each block is that pixel, as sharp as the smaller picture itself, where
    // blending neighbours would only soften it, and a software rasteriser spends a third less
    // on the stretch. Any other share is filtered.
    if (filter != sceneColorFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        sceneColorFilter = filter;
    }
    glUniform1i(stretchProgram->Uniform("uTexture"), 0);
    glUniform2f(stretchProgram->Uniform("uUvScale"),
                static_cast<float>(sceneTargetWidth) / sceneStorageWidth,
                static_cast<float>(sceneTargetHeight) / sceneStorageHeight);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    stats.triangles += 1;
}

std::optional<size_t> GlRenderer::CoveringItem(const UiDrawList& list) {
    const Rect screen{0, 0, list.screen.x, list.screen.y};
    if (screen.width <= 0 || screen.height <= 0) return std::nullopt;
    std::optional<size_t> covering;
    auto near = [](Vector2 a, Vector2 b) { return glm::length(a - b) < 0.5f; };
    for (const UiDrawCanvas& canvas : list.canvases) {
        if (canvas.renderMode != RenderMode::ScreenSpaceOverlay) continue;
        for (size_t i = canvas.first + canvas.count; i-- > canvas.first;) {
            if (i >= list.items.size()) continue;
            const UiDrawItem& item = list.items[i];
            // Plain white in full colour, unclipped, a straight rectangle over every pixel.
            if (item.kind != UiDrawKind::Image || !item.sprite.empty() || item.color.a < 1.0f ||
                item.imageType != ImageType::Simple || item.clipped)
                continue;
            const Rect& b = item.bounds;
            if (b.x > screen.x || b.y > screen.y || b.XMax() < screen.XMax() ||
                b.YMax() < screen.YMax())
                continue;
            if (!near(item.corners[0], b.Min()) || !near(item.corners[2], b.Max()) ||
                !near(item.corners[1], {b.XMax(), b.y}))
                continue;
            // The topmost of its canvas; a later canvas may hold one higher up.
            covering = i;
            break;
        }
    }
    return covering;
}

void GlRenderer::Render(Engine& engine, int width, int height) {
    stats = {};
    ++frame;
    BeginGpuTimer();
    ++RenderSettings::Of(engine).framesDrawn;
    PrepareAhead(engine);
    RenderTargets(engine);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Under an opaque picture over the whole screen (a shop's backdrop) nothing shows: neither
    // the world nor the UI beneath it is drawn. Which screen covers is known only once the UI is
    // laid out, which otherwise waits until the rasteriser has the sky to draw; a screen covered
    // last frame, or one whose screens have changed since (the frame a shop opens), is laid out
    // first, so that the sky is skipped with the rest. Any other frame that turns out covered
    // (a cover appearing within a screen already open) still skips the meshes.
    UiSystem& uiSystem = UiSystem::Of(engine);
    const UiDrawList* ui = nullptr;
    // Lays the UI out; a covered screen is drawn whole here and the frame ends.
    auto layOutUi = [&] {
        ui = &uiSystem.BuildDrawList();
        const std::optional<size_t> covering = CoveringItem(*ui);
        worldCoveredLastFrame = covering.has_value();
        if (covering) DrawCoveredUi(engine, *ui, *covering, width, height);
        return covering.has_value();
    };
    if (worldCoveredLastFrame || !uiSystem.SameRootCanvasesAsLastDrawList()) {
        if (layOutUi()) return;
    }
    Camera* camera = Camera::Main(engine);
    // The window keeps its full resolution; only the 3D pass may go smaller.
    int sceneWidth = width, sceneHeight = height;
    if (camera && sceneScale < 1.0f && !sceneTargetFailed) {
        sceneWidth = std::max(1, static_cast<int>(std::lround(width * sceneScale)));
        sceneHeight = std::max(1, static_cast<int>(std::lround(height * sceneScale)));
        UseSceneTarget(sceneWidth, sceneHeight, width, height);
        if (sceneTargetFailed) {
            sceneWidth = width;
            sceneHeight = height;
        }
    } else {
        // Back at full resolution the smaller target is of no use until the scale drops again
        // (which the dynamic resolution does seldom, never frame by frame).
        ReleaseSceneTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const bool scaled = sceneWidth != width || sceneHeight != height;
    stats.sceneScale = scaled ? sceneScale : 1.0f;
    stats.sceneWidth = sceneWidth;
    stats.sceneHeight = sceneHeight;
    glViewport(0, 0, sceneWidth, sceneHeight);
    FrameView view;
    view.width = sceneWidth;
    view.height = sceneHeight;
    if (camera) {
        const RenderSettings& settings = RenderSettings::Of(engine);
        view.view = camera->ViewMatrix();
        view.projection = camera->ProjectionMatrix(static_cast<float>(width) / std::max(height, 1));
        view.viewProjection = view.projection * view.view;
        view.cameraPosition = camera->transform()->GetPosition();
        view.cameraRotation = camera->transform()->GetRotation();
        view.cameraRight = camera->transform()->Right();
        view.cameraUp = camera->transform()->Up();
        view.cameraForward = camera->transform()->Forward();
        view.fog = settings.fog;
        view.fogMode = static_cast<int>(settings.fogMode);
        view.fogStart = settings.fogStartDistance;
        view.fogEnd = settings.fogEndDistance;
        view.fogDensity = settings.fogDensity;
        view.sky = settings.skybox;
        view.ambient = settings.ambientLight;
        ExtractFrustum(view.viewProjection, view.frustum);
        if (view.fog) UpdateFogRamp(engine);

        Color clear = camera->backgroundColor;
        glClearColor(clear.r, clear.g, clear.b, 1);
        glDepthMask(GL_TRUE);
        // A sky covers every pixel, so under one the colour needs a clear only where the sky is
        // one colour: rows past the end of its blend are painted by the clear (a fill of memory)
        // and left out of the sky's draw. A software rasteriser sits idle until the first
        // flush: there the sky goes first and is drawn while the meshes are set up. Its depth
        // comes from the clear (far cheaper than testing and writing depth in the sky's every
        // pixel), so the sky itself is drawn without depth. Elsewhere the depth clear costs
        // nothing and the sky goes after the opaque meshes, on the pixels they leave.
        const bool sky = camera->clearFlags == Camera::ClearFlags::Skybox;
        skyFirst = sky && softwareRasteriser;
        // A pass in the corner of a larger kept target clears only its corner.
        const bool inCorner =
            sceneTargetWidth < sceneStorageWidth || sceneTargetHeight < sceneStorageHeight;
        if (inCorner) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, sceneWidth, sceneHeight);
        }
        if (sky) PlanSky(view);
        if (sky && skyFlat) glClearColor(skyFlatColor.r, skyFlatColor.g, skyFlatColor.b, 1);
        const GLbitfield colour = !sky || skyFlat ? GL_COLOR_BUFFER_BIT : 0;
        glClear(colour | GL_DEPTH_BUFFER_BIT);
        if (skyFirst) {
            DrawSky(view);
            glFlush();
        }
        if (inCorner) glDisable(GL_SCISSOR_TEST);
    } else {
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Laid out once the rasteriser has something to draw.
    if (ui == nullptr && layOutUi()) return;
    if (camera) {
        const bool sky = camera->clearFlags == Camera::ClearFlags::Skybox;
        DrawMeshes(engine, view, sky);
        DrawEffects(engine, view);
        DrawDebugLines(engine, view);
        if (scaled) {
            // The stretched scene covers every pixel of the window, which so needs no clear.
            StretchSceneTarget(width, height);
            uiOverScaledScene = true;
            sceneDepthScale = {static_cast<float>(sceneWidth) / width,
                               static_cast<float>(sceneHeight) / height};
        }
        DrawUi(engine, *ui, &view, width, height);
        uiOverScaledScene = false;
    }
    glViewport(0, 0, width, height);
    DrawUi(engine, *ui, nullptr, width, height);
    FinishFrame();
}

void GlRenderer::DrawCoveredUi(Engine& engine, const UiDrawList& ui, size_t covering, int width,
                               int height) {
    stats.worldHidden = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The cover is one colour over every pixel: a clear paints it for a fraction of what
    // blending a quad over the whole window costs, and lets a software rasteriser start each
    // tile afresh. Depth too, as nothing of the world is drawn beneath.
    const Color& c = ui.items[covering].color;
    glClearColor(c.r, c.g, c.b, c.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ++stats.uiItems;
    DrawUi(engine, ui, nullptr, width, height, covering + 1);
    FinishFrame();
}

void GlRenderer::FinishFrame() {
    EndGpuTimer();
    // Meshes whose owners let go are dropped once a second or so (the shop icons' models go
    // all at once after the loading screen; a walk over the cache costs microseconds).
    if (frame % 60 == 0)
        for (auto it = meshes.begin(); it != meshes.end();)
            it = it->second->source.expired() ? meshes.erase(it) : std::next(it);
}

void GlRenderer::PlanSky(const FrameView& view) {
    // Each vertex's view ray, as the sky's vertex shader works it out. Past the end of the blend
    // (above it, or below it in half the height) the colour is the top's or the bottom's alone,
    // and a row whose every vertex lies past it on the same side is that colour in every pixel:
    // the rays of a row's pixels lie between its vertices' on the sphere of directions, and
    // between two directions on the same side of the horizon (less than half a turn apart) the
    // ray is never nearer the horizon than at both.
    // The margin leaves rows at the very edge of the blend to the shader.
    const Matrix4 inverse = glm::inverse(view.viewProjection);
    const float blend = std::max(view.sky.horizonBlend, 0.001f);
    constexpr float kMargin = 1e-3f;
    int vertexSide[kSkyRows + 1];
    for (int r = 0; r <= kSkyRows; ++r) {
        int side = 2;  // none yet
        for (int c = 0; c <= kSkyColumns && side != 0; ++c) {
            const Vector2 p(static_cast<float>(c) / kSkyColumns * 2 - 1,
                            static_cast<float>(r) / kSkyRows * 2 - 1);
            const Vector4 nearP = inverse * Vector4(p, -1, 1), farP = inverse * Vector4(p, 1, 1);
            const float y = glm::normalize(Vector3(farP) / farP.w - Vector3(nearP) / nearP.w).y;
            const int here = y >= blend + kMargin ? 1 : -y >= blend * 0.5f + kMargin ? -1 : 0;
            side = side == 2 || side == here ? here : 0;
        }
        vertexSide[r] = side;
    }
    int rowSide[kSkyRows], above = 0, below = 0;
    for (int r = 0; r < kSkyRows; ++r) {
        rowSide[r] = vertexSide[r] == vertexSide[r + 1] ? vertexSide[r] : 0;
        above += rowSide[r] == 1;
        below += rowSide[r] == -1;
    }
    // The clear takes the side with more such rows; every other row is drawn, in runs.
    skyFlat = above > below ? 1 : below > 0 ? -1 : 0;
    skyFlatColor = skyFlat > 0 ? view.sky.top : view.sky.bottom;
    skyRuns.clear();
    for (int r = 0; r < kSkyRows; ++r) {
        if (skyFlat != 0 && rowSide[r] == skyFlat) continue;
        if (!skyRuns.empty() && skyRuns.back().first + skyRuns.back().second == r)
            ++skyRuns.back().second;
        else
            skyRuns.push_back({r, 1});
    }
}

void GlRenderer::DrawSky(const FrameView& view) {
    if (skyRuns.empty()) return;
    // First, it stands in for the colour clear: every pixel gets its colour, over the far depth
    // the clear left. After the opaque meshes, it fills only what they left.
    if (skyFirst) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram->id);
    glUniformMatrix4fv(skyProgram->Uniform("uInverseViewProjection"), 1, GL_FALSE,
                       &glm::inverse(view.viewProjection)[0][0]);
    glUniform3f(skyProgram->Uniform("uTop"), view.sky.top.r, view.sky.top.g, view.sky.top.b);
    glUniform3f(skyProgram->Uniform("uHorizon"), view.sky.horizon.r, view.sky.horizon.g,
                view.sky.horizon.b);
    glUniform3f(skyProgram->Uniform("uBottom"), view.sky.bottom.r, view.sky.bottom.g,
                view.sky.bottom.b);
    glUniform1f(skyProgram->Uniform("uBlend"), view.sky.horizonBlend);
    glUniform2i(skyProgram->Uniform("uGrid"), kSkyColumns, kSkyRows);
    glBindVertexArray(emptyVao);
    for (const auto& [first, count] : skyRuns) {
        glDrawArrays(GL_TRIANGLES, first * kSkyColumns * 6, count * kSkyColumns * 6);
        ++stats.drawCalls;
        stats.triangles += count * kSkyColumns * 2;
    }
    glDepthMask(GL_TRUE);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; images are stored top-down. Turned over in place: a second copy
    // of a full-HD frame is 8 MB more at the moment a screenshot is taken.
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<long>(y * row),
                         pixels.begin() + static_cast<long>((y + 1) * row),
                         pixels.begin() + static_cast<long>((height - 1 - y) * row));
    return pixels;
}

bool GlRenderer::SaveScreenshot(const std::string& file, int width, int height,
                                std::string& error) const {
    std::vector<uint8_t> pixels = ReadPixels(width, height);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (!stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4)) {
        error = "could not write " + file;
        return false;
    }
    return true;
}

}  // namespace eng
