// The UI draw list: screen canvases over everything, world-space canvases in the 3D pass.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/FaceCamera.h"
#include "platform/desktop/FontAtlas.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/GlRenderer_internal.h"
#include "platform/desktop/SpriteRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDrawList.h"

namespace eng {

namespace {

// Where a ray from `centre` at `angle` leaves the rect.
Vector2 RectExit(const Rect& r, Vector2 centre, float angle) {
    Vector2 d(std::cos(angle), std::sin(angle));
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.XMax() - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.YMax() - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - centre.y) / d.y);
    if (t > 1e29f) t = 0;
    return centre + d * t;
}

// How many atlas texels of a glyph's distance-field margin can be left out of each side of its
// quad, for a quad whose corners land at these window pixels. The fade of a glyph's edge
// reaches only so far past its outline, the less the larger it is on screen; the margin's
// texels beyond that are dropped by the text shader in every pixel, and a software rasteriser
// still shades each of them. Bounded so that no pixel the shader would draw is left out: the
// fade's width from the most texels any pixel of the quad covers (as the shader's fwidth sees
// them, the glyph at any angle, with room for perspective), and the reach of the filter.
int GlyphMarginToLeaveOut(const Vector2 (&corner)[4], Vector2 texels) {
    const float across =
        std::min(glm::length(corner[1] - corner[0]), glm::length(corner[2] - corner[3]));
    const float up =
        std::min(glm::length(corner[3] - corner[0]), glm::length(corner[2] - corner[1]));
    if (!(across >= 1.0f) || !(up >= 1.0f)) return 0;
    const float texelsPerPixel = std::max(texels.x / across, texels.y / up) * 1.5f;
    // The field falls by 128 / kPadding levels a texel (one more for rounding between texels);
    // fwidth adds the steps along both window axes, each at most that fall times the texels a
    // pixel spans along its diagonal.
    constexpr float kPerTexel = (128.0f / FontAtlas::kPadding + 1.0f) / 255.0f;
    const float fwidthBound = 2.0f * 1.41422f * kPerTexel * texelsPerPixel;
    const float fade = std::max(fwidthBound * 0.7f, 0.01f);
    // The shader draws where the field is above 0.5 - fade; the outline is at 128 / 255, and a
    // filtered sample reads texels up to a diagonal texel from it.
    const float reach =
        (128.0f / 255.0f - 0.5f + fade) / ((128.0f / FontAtlas::kPadding) / 255.0f) + 1.41422f +
        0.25f;
    return std::clamp(static_cast<int>(std::floor(FontAtlas::kPadding - reach)), 0,
                      FontAtlas::kPadding);
}

// The two triangles of a quad from corner p0 to p1, with atlas coordinates t0 to t1: images and
// glyphs split theirs along the same diagonal.
template <typename Emit>
void EmitQuad(Emit& emit, Vector2 p0, Vector2 p1, Vector2 t0, Vector2 t1) {
    emit(p0, t0);
    emit({p1.x, p0.y}, {t1.x, t0.y});
    emit(p1, t1);
    emit(p0, t0);
    emit(p1, t1);
    emit({p0.x, p1.y}, {t0.x, t1.y});
}

}  // namespace

void GlRenderer::AppendImage(const UiDrawItem& item, const Matrix4& toOut,
                             std::vector<UiVertex>& out, Slices slices, Color middle) {
    const Rect& r = item.localRect;
    const Color c = slices == Slices::Middle ? item.color * middle : item.color;
    auto emit = [&](Vector2 p, Vector2 uv) {
        Vector4 o = toOut * Vector4(p, 0, 1);
        out.push_back({o.x, o.y, o.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    };
    auto quad = [&](Vector2 p0, Vector2 p1, Vector2 t0, Vector2 t1) {
        EmitQuad(emit, p0, p1, t0, t1);
    };
    const SpriteImage* image =
        item.sprite.empty() || IsRenderTarget(item.sprite) ? nullptr : sprites.Find(item.sprite);
    auto uvAt = [&](Vector2 p) {
        Vector2 f((p.x - r.x) / std::max(r.width, 1e-6f), (p.y - r.y) / std::max(r.height, 1e-6f));
        return Vector2(item.uv.x + f.x * item.uv.width, item.uv.y + f.y * item.uv.height);
    };

    if (item.imageType == ImageType::Filled && item.fillMethod != FillMethod::Horizontal &&
        item.fillMethod != FillMethod::Vertical) {
        if (item.fillAmount < 0.001f) return;
        // A fan from the fill centre, with the rect's corners as extra stops so its edges stay
        // straight.
        Vector2 centre = r.Center();
        float start = 0, sweep = 2 * kPi;
        int origin = item.fillOrigin;
        if (item.fillMethod == FillMethod::Radial360) {
            const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
            start = starts[std::clamp(origin, 0, 3)];
        } else if (item.fillMethod == FillMethod::Radial180) {
            const Vector2 centres[4] = {{r.Center().x, r.y},
                                        {r.XMax(), r.Center().y},
                                        {r.Center().x, r.YMax()},
                                        {r.x, r.Center().y}};
            const float starts[4] = {kPi, kPi / 2, 0, -kPi / 2};
            centre = centres[std::clamp(origin, 0, 3)];
            start = starts[std::clamp(origin, 0, 3)];
            sweep = kPi;
            if (!item.fillClockwise) start += kPi;
        } else {
            const Vector2 centres[4] = {
                {r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
            const float starts[4] = {kPi / 2, 0, -kPi / 2, kPi};
            centre = centres[std::clamp(origin, 0, 3)];
            start = starts[std::clamp(origin, 0, 3)];
            sweep = kPi / 2;
            if (!item.fillClockwise) start -= kPi / 2;
        }
        float dir = item.fillClockwise ? -1.0f : 1.0f;
        float total = sweep * std::clamp(item.fillAmount, 0.0f, 1.0f);
        std::vector<float> stops = {0, total};
        const Vector2 corners[4] = {
            {r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}};
        for (const Vector2& k : corners) {
            Vector2 d = k - centre;
            if (glm::length(d) < 1e-5f) continue;
            float a = std::atan2(d.y, d.x);
            float rel = (a - start) * dir;
            rel = std::fmod(std::fmod(rel, 2 * kPi) + 2 * kPi, 2 * kPi);
            if (rel > 0 && rel < total) stops.push_back(rel);
        }
        std::sort(stops.begin(), stops.end());
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            Vector2 a = RectExit(r, centre, start + dir * stops[i]);
            Vector2 b = RectExit(r, centre, start + dir * stops[i + 1]);
            emit(centre, uvAt(centre));
            emit(a, uvAt(a));
            emit(b, uvAt(b));
        }
        return;
    }

    if (image && image->HasBorder() && item.imageType == ImageType::Simple) {
        // Nine slices: the corners keep their size, shrunk together when the rect is smaller.
        Vector4 b = image->border * image->unitsPerPixel;
        float sx = std::min(1.0f, r.width / std::max(b.x + b.z, 1e-6f));
        float sy = std::min(1.0f, r.height / std::max(b.y + b.w, 1e-6f));
        float s = std::min(sx, sy);
        float xs[4] = {r.x, r.x + b.x * s, r.XMax() - b.z * s, r.XMax()};
        float ys[4] = {r.y, r.y + b.y * s, r.YMax() - b.w * s, r.YMax()};
        float us[4] = {0, image->border.x / image->width, 1 - image->border.z / image->width, 1};
        float vs[4] = {0, image->border.y / image->height, 1 - image->border.w / image->height, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                const bool isMiddle = i == 1 && j == 1;
                if (slices != Slices::All && isMiddle != (slices == Slices::Middle)) continue;
                quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                     {us[i + 1], vs[j + 1]});
            }
        return;
    }
    quad(r.Min(), r.Max(), item.uv.Min(), item.uv.Max());
}

void GlRenderer::AppendText(const UiDrawItem& item, const Matrix4& toOut,
                            std::vector<UiVertex>& out, const Matrix4& toClip, Vector2 window) {
    const Color& c = item.color;
    const float size = item.fontSize;
    auto emit = [&](Vector2 p, Vector2 uv) {
        Vector4 o = toOut * Vector4(p, 0, 1);
        out.push_back({o.x, o.y, o.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    };
    const Matrix4 toWindow = toClip * toOut;
    // Where a point of the text lands in the window, or nothing behind the eye.
    auto onWindow = [&](Vector2 p, Vector2& at) {
        const Vector4 q = toWindow * Vector4(p, 0, 1);
        if (!(q.w > 1e-6f)) return false;
        at = (Vector2(q.x, q.y) / q.w * 0.5f + 0.5f) * window;
        return true;
    };
    for (const TextLine& line : item.lines) {
        Vector2 pen = line.baseline;
        for (char32_t cp : DecodeUtf8(line.text)) {
            const FontAtlas::Glyph& g = fonts.GetGlyph(cp);
            if (g.visible) {
                Vector2 p0 = pen + Vector2(g.x0, g.y0) * size,
                        p1 = pen + Vector2(g.x1, g.y1) * size;
                Vector2 t0(g.u0, g.v0), t1(g.u1, g.v1);
                Vector2 corner[4];
                const Vector2 texels =
                    Vector2(g.x1 - g.x0, g.y1 - g.y0) * static_cast<float>(FontAtlas::kBakeEm);
                if (tightGlyphQuads && onWindow(p0, corner[0]) &&
                    onWindow({p1.x, p0.y}, corner[1]) && onWindow(p1, corner[2]) &&
                    onWindow({p0.x, p1.y}, corner[3])) {
                    if (const int k = GlyphMarginToLeaveOut(corner, texels); k > 0) {
                        // k texels in from each side, in the quad's units and the atlas's.
                        const Vector2 share(k / std::max(texels.x, 1.0f),
                                            k / std::max(texels.y, 1.0f));
                        const Vector2 dp = (p1 - p0) * share, dt = (t1 - t0) * share;
                        p0 += dp;
                        p1 -= dp;
                        t0 += dt;
                        t1 -= dt;
                    }
                }
                EmitQuad(emit, p0, p1, t0, t1);
            }
            pen.x += fonts.Advance(item.font, cp, size);
        }
    }
}

void GlRenderer::FlushUi(std::vector<UiVertex>& vertices, unsigned texture, bool sdf, bool ink,
                         const Matrix4& matrix) {
    if (vertices.empty()) return;
    // Glyphs baked while the batch was gathered reach the atlas texture before it is drawn; the
    // atlas only ever grows, so earlier glyphs keep their place.
    if (sdf) texture = FontTexture();
    const UiShader shader = sdf                       ? UiShader::Text
                            : texture == whiteTexture ? UiShader::Solid
                                                      : UiShader::Sprite;
    // Silhouettes are shop pictures, on screen canvases: they never test the scene's depth.
    const Program* inkProgram = ink ? InkUiProgram() : nullptr;
    const Program* depthProgram =
        uiOverScaledScene && !inkProgram ? SceneDepthUiProgram(shader) : nullptr;
    const bool depth = depthProgram != nullptr;
    const Program& program = inkProgram                  ? *inkProgram
                             : depth                     ? *depthProgram
                             : shader == UiShader::Text  ? *uiTextProgram
                             : shader == UiShader::Solid ? *uiSolidProgram
                                                         : *uiProgram;
    glUseProgram(program.id);
    if (depth) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, sceneDepth);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(program.Uniform("uSceneDepth"), 2);
        glUniform2f(program.Uniform("uSceneDepthScale"), sceneDepthScale.x, sceneDepthScale.y);
    }
    glUniformMatrix4fv(program.Uniform("uMatrix"), 1, GL_FALSE, &matrix[0][0]);
    glUniform1i(program.Uniform("uTexture"), 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<int64_t>(vertices.size() / 3);
    vertices.clear();
}

void GlRenderer::DrawOverlay(Engine& engine, const UiDrawList& list, int width, int height) {
    if (list.items.empty()) return;
    glViewport(0, 0, width, height);
    DrawUi(engine, list, nullptr, width, height);
}

void GlRenderer::DrawUi(Engine& engine, const UiDrawList& list, const FrameView* view, int width,
                        int height, size_t firstItem) {
    (void)engine;
    Matrix4 matrix = view ? view->viewProjection
                          : glm::ortho(0.0f, static_cast<float>(width), 0.0f,
                                       static_cast<float>(height), -1.0f, 1.0f);
    if (!view && list.screen.x > 0 && list.screen.y > 0 &&
        (list.screen.x != static_cast<float>(width) || list.screen.y != static_cast<float>(height)))
        matrix = matrix * glm::scale(Matrix4(1.0f),
                                     Vector3(width / list.screen.x, height / list.screen.y, 1));
    if (view && !uiOverScaledScene) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<UiVertex> vertices;
    unsigned batchTexture = 0;
    bool batchSdf = false;
    bool batchInk = false;
    bool batchClipped = false;
    Rect batchClip;
    auto setScissor = [&](bool on, const Rect& r) {
        if (on) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                      static_cast<GLsizei>(std::ceil(r.width)),
                      static_cast<GLsizei>(std::ceil(r.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    };
    for (const UiDrawCanvas& canvas : list.canvases) {
        bool world = canvas.renderMode == RenderMode::WorldSpace;
        if (world != (view != nullptr)) continue;
        Matrix4 canvasMatrix(1.0f);
        if (world) {
            canvasMatrix = canvas.world;
            auto* canvasComponent = dynamic_cast<Canvas*>(FindObject(canvas.canvas));
            GameObject* owner = canvasComponent ? canvasComponent->gameObject() : nullptr;
            FaceCamera* face = owner ? owner->GetComponent<FaceCamera>() : nullptr;
            if (face && face->IsActiveAndEnabled()) {
                Transform* t = owner->transform();
                Quaternion facing = view->cameraRotation;
                if (face->keepUpright) {
                    Vector3 f = view->cameraForward;
                    f.y = 0;
                    facing = glm::length(f) > 1e-5f ? LookRotation(glm::normalize(f))
                                                    : IdentityRotation();
                }
                Matrix4 billboard = glm::translate(Matrix4(1.0f), t->GetPosition()) *
                                    glm::mat4_cast(facing) *
                                    glm::scale(Matrix4(1.0f), t->GetLossyScale());
                canvasMatrix = billboard * glm::inverse(t->LocalToWorldMatrix()) * canvas.world;
            }
        }
        for (size_t i = std::max(canvas.first, firstItem);
             i < canvas.first + canvas.count && i < list.items.size(); ++i) {
            const UiDrawItem& item = list.items[i];
            if (item.color.a <= 0.001f) continue;
            unsigned texture = whiteTexture;
            bool sdf = false;
            bool ink = false;
            const Texture* sprite = nullptr;
            if (item.kind == UiDrawKind::Text) {
                if (item.lines.empty()) continue;
                texture = FontTexture();
                sdf = true;
            } else if (!item.sprite.empty()) {
                const auto silhouette = silhouettes.find(item.sprite);
                ink = silhouette != silhouettes.end();
                if (Texture* t = SpriteTexture(ink ? silhouette->second : item.sprite, nullptr)) {
                    texture = t->id;
                    sprite = t;
                } else {
                    ink = false;
                }
            }
            const bool clipped = item.clipped && !world;
            auto useBatch = [&](unsigned batch, bool batchIsSdf, bool batchIsInk = false) {
                if (batch == batchTexture && batchIsSdf == batchSdf && batchIsInk == batchInk &&
                    clipped == batchClipped && (!clipped || item.clipRect == batchClip))
                    return;
                FlushUi(vertices, batchTexture, batchSdf, batchInk, matrix);
                batchTexture = batch;
                batchSdf = batchIsSdf;
                batchInk = batchIsInk;
                if (clipped != batchClipped || (clipped && !(item.clipRect == batchClip)))
                    setScissor(clipped, item.clipRect);
                batchClipped = clipped;
                batchClip = item.clipRect;
            };
            const Matrix4 toOut = canvasMatrix * item.transform;
            if (item.kind == UiDrawKind::Text) {
                useBatch(texture, sdf);
                AppendText(item, toOut, vertices, matrix,
                           Vector2(static_cast<float>(width), static_cast<float>(height)));
            } else if (sprite != nullptr && sprite->plainMiddle && !ink &&
                       item.imageType == ImageType::Simple) {
                // Sampling a texture is most of what a software rasteriser spends on a panel:
                // its one-coloured middle goes with the plain-colour batches (or, clear, not at
                // all), and only the border samples the sprite. The slices do not overlap, so
                // their order does not matter.
                if (sprite->middle.a > 0.0f) {
                    useBatch(whiteTexture, false);
                    AppendImage(item, toOut, vertices, Slices::Middle, sprite->middle);
                }
                useBatch(texture, false);
                AppendImage(item, toOut, vertices, Slices::Border);
            } else {
                useBatch(texture, sdf, ink);
                AppendImage(item, toOut, vertices);
            }
            ++stats.uiItems;
        }
        // Vertices are already in output space, so consecutive canvases share a batch as long
        // as the texture does not change (all the labels of a level in one call).
    }
    FlushUi(vertices, batchTexture, batchSdf, batchInk, matrix);
    setScissor(false, {});
    glDepthMask(GL_TRUE);
}

}  // namespace eng
