// Cameras that draw into textures: the shops' turning previews, redrawn every frame, and
// pictures taken once (the shop icons), kept as sprites, their dark silhouettes drawn from them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/core/render/RenderWorld.h"
#include "platform/desktop/FontAtlas.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/GlRenderer_internal.h"
#include "platform/desktop/SpriteRegistry.h"
#include "platform/ui/TextLayout.h"

namespace eng {

bool GlRenderer::IsRenderTarget(const std::string& name) const {
    return targets.count(name) != 0;
}

GlRenderer::Texture* GlRenderer::TargetTexture(const std::string& name) {
    auto it = targets.find(name);
    return it == targets.end() ? nullptr : &it->second->color;
}

GlRenderer::RenderTarget& GlRenderer::Target(const std::string& name, int w, int h) {
    auto& slot = targets[name];
    if (!slot) slot = std::make_unique<RenderTarget>();
    RenderTarget& rt = *slot;
    if (rt.width != w || rt.height != h || !rt.framebuffer) {
        if (rt.color.id) glDeleteTextures(1, &rt.color.id);
        if (rt.depth) glDeleteRenderbuffers(1, &rt.depth);
        if (!rt.framebuffer) glGenFramebuffers(1, &rt.framebuffer);
        glGenTextures(1, &rt.color.id);
        glBindTexture(GL_TEXTURE_2D, rt.color.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &rt.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, rt.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.color.id, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt.depth);
        rt.width = w;
        rt.height = h;
    }
    return rt;
}

void GlRenderer::PrepareAhead(Engine& engine) {
    RenderSettings::Preparation& prepare = RenderSettings::Of(engine).prepare;
    if (!prepare.Pending()) return;
    // A software rasteriser bakes a glyph in about a millisecond: a few a frame keep the frame
    // (a loading screen's) smooth.
    constexpr double kBudgetSeconds = 0.004;
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
               kBudgetSeconds;
    };
    GLint screenFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFramebuffer);
    while (!prepare.targets.empty() && !spent()) {
        const RenderSettings::PreparedTarget t = prepare.targets.back();
        prepare.targets.pop_back();
        if (t.name.empty()) continue;
        RenderTarget& rt =
            Target(t.name, std::clamp(t.width, 1, 2048), std::clamp(t.height, 1, 2048));
        glBindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer);
        glViewport(0, 0, rt.width, rt.height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
    if (prepare.sprites) {
        // Pictures already up cost a look-up; the list grows as icons are taken.
        bool all = true;
        for (const std::string& name : sprites.Names()) {
            if (spent()) {
                all = false;
                break;
            }
            SpriteTexture(name, nullptr);
        }
        if (all) prepare.sprites = false;
    }
    size_t bytes = 0;
    while (bytes < prepare.glyphs.size() && !spent()) {
        size_t next = bytes + 1;
        while (next < prepare.glyphs.size() &&
               (static_cast<unsigned char>(prepare.glyphs[next]) & 0xC0) == 0x80)
            ++next;
        for (char32_t c : DecodeUtf8(std::string_view(prepare.glyphs).substr(bytes, next - bytes)))
            fonts.GetGlyph(c);
        bytes = next;
    }
    prepare.glyphs.erase(0, bytes);
}

void GlRenderer::RenderTargets(Engine& engine) {
    RenderSettings& settings = RenderSettings::Of(engine);
    bool drew = false;
    GLint screenFramebuffer = 0;
    for (Camera* c : RenderWorld::Of(engine).Cameras()) {
        if (!c->IsActiveAndEnabled() || c->targetTexture.empty()) continue;
        if (c->captureOnce && c->captured) continue;
        if (!drew) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFramebuffer);
        drew = true;
        const int w = std::clamp(c->targetWidth, 1, 2048);
        const int h = std::clamp(c->targetHeight, 1, 2048);
        RenderTarget& rt = Target(c->targetTexture, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        const Color clear = c->backgroundColor;
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        FrameView view;
        view.width = w;
        view.height = h;
        view.view = c->ViewMatrix();
        view.projection = c->ProjectionMatrix(static_cast<float>(w) / static_cast<float>(h));
        view.viewProjection = view.projection * view.view;
        view.cameraPosition = c->transform()->GetPosition();
        view.cameraRotation = c->transform()->GetRotation();
        view.cameraRight = c->transform()->Right();
        view.cameraUp = c->transform()->Up();
        view.cameraForward = c->transform()->Forward();
        view.fog = false;
        view.sky = settings.skybox;
        view.ambient = settings.ambientLight;
        ExtractFrustum(view.viewProjection, view.frustum);
        // The shared uniforms belong to this view now, and to the screen's again after.
        meshProgram->frameSet = meshTexturedProgram->frameSet = -1;
        const bool wasSkyFirst = skyFirst;
        skyFirst = false;
        DrawMeshes(engine, view, false);
        skyFirst = wasSkyFirst;
        meshProgram->frameSet = meshTexturedProgram->frameSet = -1;

        if (c->captureOnce) {
            SpriteImage image;
            image.width = w;
            image.height = h;
            image.rgba.resize(static_cast<size_t>(w) * h * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // GL's rows run bottom-up, as sprites store them.
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
            if (!c->silhouetteSprite.empty()) {
                // The silhouette is drawn from the picture's own texture (see kUiInkFragment);
                // the registry keeps only its size, for the layout.
                SpriteImage size;
                size.width = w;
                size.height = h;
                sprites.Add(c->silhouetteSprite, std::move(size));
                silhouettes[c->silhouetteSprite] = c->targetTexture;
            }
            sprites.Add(c->targetTexture, std::move(image));
            // The picture lives on as a sprite; its drawing target is not needed again (and
            // while it is there, the name finds the target, not the sprite).
            targets.erase(c->targetTexture);
            // Uploaded now, while the loading screen shows, not in the first frame of the shop;
            // the pixels then leave main memory.
            SpriteTexture(c->targetTexture, nullptr);
            RenderSettings::Of(engine).capturedSprites.push_back(c->targetTexture);
            c->captured = true;
        }
    }
    if (drew) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
}

}  // namespace eng
