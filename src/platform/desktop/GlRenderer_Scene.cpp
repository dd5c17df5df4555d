// Meshes, particles and trails of the 3D pass.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/core/render/DebugLines.h"
#include "platform/core/render/Light.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/ParticleSystem.h"
#include "platform/core/render/RenderWorld.h"
#include "platform/core/render/TrailRenderer.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/GlRenderer_internal.h"

namespace eng {

namespace {

// Turns the visible scene into GL draw calls, meshes as instanced batches and effects as plain
// vertices built on the CPU. DrawMeshes culls and sorts the renderers, writes all their instances
// into one shared buffer, and hands ranges of it to DrawBatch, which gets its shader from
// UseMeshProgram. That shader takes the light and view uniforms once per frame number, so the
// light fields have to be set before the first batch. Particles, trails and debug lines become
// world-space vertices that DrawEffectVertices streams through one buffer. All of them add to the
// frame's stats.
constexpr size_t kInstanceFloats = 20;  // mat4 + colour

// Rejects a sphere lying wholly behind one plane; the planes must face inwards and have unit
// normals for the distance to compare with the radius. At distance -3 a radius of 2 is culled and
// a radius of 4 is kept. Near a frustum corner an outside sphere can still pass, which costs a
// draw but loses nothing visible.
bool InFrustum(const Vector4 planes[6], Vector3 centre, float radius) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(Vector3(planes[i]), centre) + planes[i].w < -radius) return false;
    return true;
}

// Each step can be undone in 32 bits, so different inputs give different outputs. Zero maps to
// zero, which is why Unit adds a constant before hashing.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Steps the state and returns a value from 0 up to but not including 1. It keeps 24 bits because a
// float holds that many exactly; more could round up to 1.
float Unit(uint32_t& state) {
    state = Hash(state + 0x9e3779b9U);
    return static_cast<float>(state & 0xffffff) / static_cast<float>(0x1000000);
}

// The longest basis column is the largest axis scale: a scale of (1, 3, 2) gives 3. Using the
// largest keeps a bounding sphere around a mesh that is stretched unevenly.
float MaxScale(const Matrix4& m) {
    return std::max(
        {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

}  // namespace

void GlRenderer::DrawMeshes(Engine& engine, const FrameView& view, bool sky) {
    struct Entry {
        GpuMesh* gpu;
        const Material* material;
        const MeshRenderer* renderer;
        Matrix4 model;
        float depth;
        bool mirrored;  // a negative scale turns the winding over
    };
    std::vector<Entry> opaque, transparent;
    // Pixels per world unit at unit distance, for the on-screen size of a bounding sphere.
    const float pixelsAtUnit = view.projection[1][1] * static_cast<float>(view.height) * 0.5f;
    for (MeshRenderer* r : RenderWorld::Of(engine).MeshRenderers()) {
        if (!r->IsVisible()) continue;
        // The upload comes before the frustum test because the bounding sphere is read from the
        // GPU mesh.
        GpuMesh* gpu = &Upload(r->mesh);
        const Matrix4& model = r->transform()->LocalToWorldMatrix();
        Vector3 centre = Vector3(model * Vector4(gpu->centre, 1.0f));
        float radius = gpu->radius * MaxScale(model);
        if (!InFrustum(view.frustum, centre, radius)) continue;
        // Depth runs along the view direction and is not the straight distance, so it matches the
        // perspective divide used for the size on screen.
        float depth = glm::dot(centre - view.cameraPosition, view.cameraForward);
        const Material* m = r->material.get();
        // Textured surfaces keep their full mesh: merged vertices would smear the texture.
        if (!gpu->coarser.empty() && m->texture.empty() && depth > radius) {
            // Projected radius in pixels: radius 1 at depth 20 with 1000 pixels per unit gives 50.
            // The depth > radius test above keeps the divisor positive and leaves meshes around
            // the camera at full detail.
            float pixels = radius / depth * pixelsAtUnit;
            // The last level that matches wins, so levels must run from finer to coarser with
            // falling thresholds. With thresholds 40 and 15, 30 pixels takes the first level and
            // 10 pixels the second.
            GpuMesh* chosen = gpu;
            for (const GpuMesh::Coarse& level : gpu->coarser)
                if (pixels < level.belowPixels) chosen = level.mesh.get();
            if (chosen != gpu) ++stats.coarseObjects;
            gpu = chosen;
        }
        // An odd number of negative axis scales makes the determinant negative; two of them cancel
        // out and keep the winding.
        bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        (m->transparent ? transparent : opaque).push_back({gpu, m, r, model, depth, mirrored});
    }
    // Opaque: grouped into batches, each batch near to far.
    std::sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) {
        // Pointer order means nothing in itself, it just puts equal materials and meshes side by
        // side. Mirrored is part of the key because the winding is set once per batch, and depth
        // comes last so that each batch starts with its nearest instance.
        return std::tie(a.material, a.gpu, a.mirrored, a.depth) <
               std::tie(b.material, b.gpu, b.mirrored, b.depth);
    });
    // The render queue outranks distance, then the farthest goes first so that blending layers
    // correctly. The stable sort keeps ties in gathering order, so they don't swap places at
    // random.
    std::stable_sort(transparent.begin(), transparent.end(), [](const Entry& a, const Entry& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        return a.depth > b.depth;
    });

    instanceData.clear();
    instanceData.reserve((opaque.size() + transparent.size()) * kInstanceFloats);
    auto pushInstance = [&](const Entry& e) {
        // The matrix is copied as 16 consecutive floats, column by column, which is the layout
        // DrawBatch's four column attributes read.
        const float* m = &e.model[0][0];
        instanceData.insert(instanceData.end(), m, m + 16);
        const Color& c = e.renderer->color;
        instanceData.insert(instanceData.end(), {c.r, c.g, c.b, c.a});
    };
    // Opaque instances go in first, so transparent entry i sits at opaque.size() + i in the
    // buffer. The base passed to runsOf and drawRuns below depends on this order.
    for (const Entry& e : opaque) pushInstance(e);
    for (const Entry& e : transparent) pushInstance(e);
    stats.objectsDrawn = static_cast<int>(opaque.size() + transparent.size());
    if (!instanceData.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)),
                     instanceData.data(), GL_STREAM_DRAW);
    }

    // Default light, set again on each call so that a light since disabled leaves nothing behind.
    // The first enabled light in the list replaces it and the rest are ignored.
    lightDirection = glm::normalize(Vector3(0.35f, -0.8f, 0.5f));
    lightColor = Color(1.0f, 0.97f, 0.92f);
    for (Light* light : RenderWorld::Of(engine).Lights()) {
        if (!light->IsActiveAndEnabled()) continue;
        lightDirection = glm::normalize(light->transform()->Forward());
        lightColor = light->color * light->intensity;
        break;
    }

    // first counts instances in the shared buffer, not entries in the list. depth is that of the
    // run's first entry, which for opaque runs is the nearest.
    struct Run {
        size_t first, count;
        float depth;
    };
    // Joins neighbouring entries that can share one instanced draw, without reordering them. With
    // base 10, entries A A B give the runs (10, 2) and (12, 1).
    auto runsOf = [](const std::vector<Entry>& list, size_t base) {
        std::vector<Run> runs;
        for (size_t i = 0; i < list.size();) {
            size_t j = i + 1;
            while (j < list.size() && list[j].gpu == list[i].gpu &&
                   list[j].material == list[i].material && list[j].mirrored == list[i].mirrored)
                ++j;
            runs.push_back({base + i, j - i, list[i].depth});
            i = j;
        }
        return runs;
    };
    // A software rasteriser starts on what it was given only at a flush, and until then the
    // processor's other cores wait while this one sets up the triangles. Handing over the sky,
    // then the first half of the opaque triangles, then the rest lets it draw while the remainder
    // is set up.
    int64_t flushAfter = -1;
    if (softwareRasteriser) {
        int64_t total = 0;
        for (const Entry& e : opaque) total += e.gpu->indexCount / 3;
        // Half of the opaque triangles. With batches of 300, 300 and 400 the mark is 500, so the
        // flush follows the second batch, which takes the sum from 300 to 600. Left at -1, the
        // mark is never crossed and no such flush happens.
        flushAfter = total / 2;
    }
    auto drawRuns = [&](const std::vector<Entry>& list, size_t base, const std::vector<Run>& runs) {
        int64_t submitted = 0;
        for (const Run& run : runs) {
            // Runs hold buffer positions, so the base is taken off again to index the list.
            const Entry& e = list[run.first - base];
            if (e.material->doubleSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                // Mirroring reverses the winding on screen, so the front face is swapped too;
                // otherwise culling would remove the outside of the mesh and show its inside.
                glFrontFace(e.mirrored ? GL_CW : GL_CCW);
            }
            DrawBatch(*e.gpu, *e.material, run.first, run.count, view);
            const int64_t before = submitted;
            submitted +=
                static_cast<int64_t>(e.gpu->indexCount / 3) * static_cast<int64_t>(run.count);
            if (&list == &opaque && before <= flushAfter && submitted > flushAfter) glFlush();
        }
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    std::vector<Run> opaqueRuns = runsOf(opaque, 0);
    // Nearest batches first: what they cover is never shaded again by the ones behind.
    std::stable_sort(opaqueRuns.begin(), opaqueRuns.end(),
                     [](const Run& a, const Run& b) { return a.depth < b.depth; });
    drawRuns(opaque, 0, opaqueRuns);
    if (sky && !skyFirst) DrawSky(view);
    if (softwareRasteriser) glFlush();
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: 0.5 over an opaque 1 gives 0.5 +
    // 0.5 = 1. With the colour factors it would drop to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces still test depth but don't write it, so one can't hide another drawn
    // after it.
    glDepthMask(GL_FALSE);
    // These runs keep their back-to-front order; sorting them nearest first like the opaque ones
    // would break the blending.
    drawRuns(transparent, opaque.size(), runsOf(transparent, opaque.size()));
    // The depth mask also governs depth clears, so leaving it off would affect later passes as
    // well as later draws.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

// Binds the program on each call, but loads the view, light and fog uniforms just once per frame
// number, since a program object keeps its uniform values. A caller that changes the view or light
// needs a new frame number for it to take effect.
const GlRenderer::Program& GlRenderer::UseMeshProgram(bool textured, const FrameView& view) {
    Program& program = textured ? *meshTexturedProgram : *meshProgram;
    glUseProgram(program.id);
    if (program.frameSet == frame) return program;
    program.frameSet = frame;
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, &view.viewProjection[0][0]);
    glUniform3fv(program.Uniform("uLightDir"), 1, &lightDirection.x);
    glUniform3f(program.Uniform("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(program.Uniform("uAmbient"), view.ambient.r, view.ambient.g, view.ambient.b);
    if (textured) glUniform1i(program.Uniform("uTexture"), 0);
    SetFogUniforms(program, view);
    return program;
}

// Draws count instances starting at first in the buffer DrawMeshes filled. Material uniforms are
// set for each batch, as batches share the programs.
void GlRenderer::DrawBatch(GpuMesh& mesh, const Material& material, size_t first, size_t count,
                           const FrameView& view) {
    // A material without a texture name, or one whose lookup returns null, is drawn with the
    // untextured program.
    Texture* texture =
        material.texture.empty() ? nullptr : SpriteTexture(material.texture, nullptr);
    const Program& program = UseMeshProgram(texture != nullptr, view);
    // Opaque materials send alpha 1, whatever their colour holds.
    glUniform4f(program.Uniform("uColor"), material.color.r, material.color.g, material.color.b,
                material.transparent ? material.color.a : 1.0f);
    glUniform3f(program.Uniform("uEmission"), material.emission.r, material.emission.g,
                material.emission.b);
    glUniform1i(program.Uniform("uLit"), material.unlit ? 0 : 1);
    glUniform1i(program.Uniform("uFog"), view.fog && !material.ignoreFog ? 1 : 0);
    if (texture) glBindTexture(GL_TEXTURE_2D, texture->id);

    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // GL 3.3 has no base-instance draw, so the attribute pointers are moved to the first instance
    // instead. A stride is 20 floats or 80 bytes: for first = 3 the matrix starts at byte 240 and
    // the colour at 304. The instance buffer must be bound at this point, because each pointer
    // call records the bound buffer.
    const size_t base = first * stride;
    for (int col = 0; col < 4; ++col)
        glVertexAttribPointer(4 + col, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + col * 16));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 64));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats.drawCalls;
    ++stats.meshBatches;
    stats.triangles += static_cast<int64_t>(mesh.indexCount / 3) * static_cast<int64_t>(count);
}

// Builds particles and trails into one world-space triangle list, so all of them cost a single
// draw call. The list isn't sorted by depth: systems, particles and trails blend in the order they
// are visited.
void GlRenderer::DrawEffects(Engine& engine, const FrameView& view) {
    std::vector<UiVertex> vertices;
    auto quad = [&](const Vector3 p[4], const Color& c, float u0 = 0, float v0 = 0, float u1 = 1,
                    float v1 = 1) {
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        // Two triangles sharing the diagonal from corner 0 to corner 2; corners must be given in
        // order around the quad.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
            vertices.push_back({p[k].x, p[k].y, p[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
    };

    // Particles: each one's path follows from its age and a seed, so the burst looks the same
    // however the frames fall.
    const double now = engine.GetTime().time;
    for (ParticleSystem* ps : RenderWorld::Of(engine).ParticleSystems()) {
        if (!ps->IsActiveAndEnabled()) continue;
        const auto& ages = ps->ParticleAges();
        if (ages.empty()) continue;
        const auto& main = ps->main;
        Vector3 origin = ps->transform()->GetPosition();
        float scale = MaxScale(ps->transform()->LocalToWorldMatrix());
        // Slot and generation both enter the seed, so systems that start a burst together still
        // scatter differently.
        uint32_t objectSeed = Hash(ps->GetId().slot * 7919u + ps->GetId().generation);
        uint32_t runIndex = 0;
        for (size_t i = 0; i < ages.size(); ++i) {
            // Neighbours of equal age count as one burst and are numbered within it: ages 0.4,
            // 0.4, 0.4, 0.2 give 0, 1, 2, 0. Without the number they would share a seed and fly as
            // one.
            runIndex = (i > 0 && ages[i] == ages[i - 1]) ? runIndex + 1 : 0;
            float age = ages[i];
            // Time minus age stays the same through a particle's life, and rounding to 1/240 s
            // absorbs small float errors. Time 10.5 with age 0.5 gives 2400, as does time 11 with
            // age 1.
            uint32_t birth = static_cast<uint32_t>(std::llround((now - age) * 240.0));
            uint32_t seed = Hash(objectSeed ^ Hash(birth * 31u + runIndex));
            // An even height and an even angle give an even spread over the sphere. The calls to
            // Unit must keep their number and order from here on, or the later speed and size
            // values change.
            float z = Unit(seed) * 2 - 1, a = Unit(seed) * 2 * kPi;
            float rxy = std::sqrt(std::max(0.0f, 1 - z * z));
            // Bursts fly out mostly sideways and up, as debris and sparkles do.
            Vector3 dir(rxy * std::cos(a), std::fabs(z) * 0.8f + 0.2f, rxy * std::sin(a));
            float speed = main.startSpeed * (0.45f + 0.55f * Unit(seed)) * scale;
            // The position is worked out directly from age, with no stored velocity. The
            // direction's upward part is at least 0.2, so its length is never zero when
            // normalised.
            Vector3 p = origin + glm::normalize(dir) * speed * age +
                        Vector3(0, -9.81f * main.gravityModifier * 0.5f * age * age, 0);
            // Keeps a lifetime of zero from dividing by zero.
            float life = std::max(main.startLifetime, 1e-3f);
            float t = Clamp01(age / life);
            // Half the quad's width: a random 60 to 100 percent of the start size, shrinking to 40
            // percent of that by the end of life. Start size 1, scale 1, random factor 1 and t =
            // 0.5 give 0.35.
            float size =
                main.startSize * scale * (0.6f + 0.4f * Unit(seed)) * (1.0f - 0.6f * t) * 0.5f;
            Color c = main.startColor;
            // Fades slowly at first and fast at the end: 75 percent is left at half life, nothing
            // at full life.
            c.a *= 1.0f - t * t;
            Vector3 r = view.cameraRight * size, u = view.cameraUp * size;
            Vector3 corners[4] = {p - r - u, p + r - u, p + r + u, p - r + u};
            quad(corners, c);
            ++stats.particles;
        }
    }

    // Trails: ribbons turned towards the camera along their length.
    for (TrailRenderer* trail : RenderWorld::Of(engine).Trails()) {
        const auto& pts = trail->Points();
        if (!trail->IsActiveAndEnabled() || pts.size() < 2) continue;
        Color tint = trail->material ? trail->material->color : Color::white;
        size_t n = pts.size();
        // Takes the direction from the points on both sides, or from the one neighbour at an end.
        // Its cross product with the direction to the camera points across the ribbon; when that
        // vanishes, as with coinciding points or a trail seen end-on, the camera's right stands
        // in.
        auto side = [&](size_t i) {
            Vector3 tangent =
                pts[std::min(i + 1, n - 1)].position - pts[i > 0 ? i - 1 : 0].position;
            Vector3 toCamera = view.cameraPosition - pts[i].position;
            Vector3 s = glm::cross(tangent, toCamera);
            float len = glm::length(s);
            return len > 1e-6f ? s / len : view.cameraRight;
        };
        for (size_t i = 0; i + 1 < n; ++i) {
            // Runs from 1 at the first point to 0 at the last: with 5 points the first segment
            // goes from 1 to 0.75. At least two points are guaranteed above, so the divisor isn't
            // zero.
            float alongA = static_cast<float>(n - 1 - i) / (n - 1);
            float alongB = static_cast<float>(n - 2 - i) / (n - 1);
            Vector3 sa = side(i) * trail->WidthAt(alongA) * 0.5f;
            // The next segment computes the same side and width for this point, so the segments
            // join without gaps.
            Vector3 sb = side(i + 1) * trail->WidthAt(alongB) * 0.5f;
            Color ca = trail->colorGradient.Evaluate(alongA) * tint;
            Color cb = trail->colorGradient.Evaluate(alongB) * tint;
            Vector3 a = pts[i].position, b = pts[i + 1].position;
            const UiVertex quadVerts[6] = {
                {a.x - sa.x, a.y - sa.y, a.z - sa.z, 0.5f, 0.5f, ca.r, ca.g, ca.b, ca.a},
                {a.x + sa.x, a.y + sa.y, a.z + sa.z, 0.5f, 0.5f, ca.r, ca.g, ca.b, ca.a},
                {b.x + sb.x, b.y + sb.y, b.z + sb.z, 0.5f, 0.5f, cb.r, cb.g, cb.b, cb.a},
                {a.x - sa.x, a.y - sa.y, a.z - sa.z, 0.5f, 0.5f, ca.r, ca.g, ca.b, ca.a},
                {b.x + sb.x, b.y + sb.y, b.z + sb.z, 0.5f, 0.5f, cb.r, cb.g, cb.b, cb.a},
                {b.x - sb.x, b.y - sb.y, b.z - sb.z, 0.5f, 0.5f, cb.r, cb.g, cb.b, cb.a},
            };
            vertices.insert(vertices.end(), quadVerts, quadVerts + 6);
        }
    }
    if (vertices.empty()) return;
    DrawEffectVertices(vertices, GL_TRIANGLES, view, true);
    stats.triangles += static_cast<int64_t>(vertices.size() / 3);
}

// The authoring tools' lines, over everything in the scene (no depth test: a cross line under
// the road is still the one the designer asked to see), unfogged, at full strength.
void GlRenderer::DrawDebugLines(Engine& engine, const FrameView& view) {
    const auto& lines = DebugLines::Of(engine).Live(engine.GetTime().unscaledTime);
    if (lines.empty()) return;
    std::vector<UiVertex> vertices;
    vertices.reserve(lines.size() * 2);
    for (const DebugLines::Line& l : lines) {
        const Color& c = l.color;
        vertices.push_back({l.from.x, l.from.y, l.from.z, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
        vertices.push_back({l.to.x, l.to.y, l.to.z, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
    }
    // Fog is turned off in a copy, as the caller's view is shared with other passes.
    FrameView plain = view;
    plain.fog = false;
    DrawEffectVertices(vertices, GL_LINES, plain, false);
}

// Sparks, trails and the tools' lines share one program and one stream buffer; depth is tested
// (never written) unless asked not to, so blended effects stay behind what hides them.
void GlRenderer::DrawEffectVertices(const std::vector<UiVertex>& vertices, unsigned mode,
                                    const FrameView& view, bool depthTest) {
    glUseProgram(effectProgram->id);
    glUniformMatrix4fv(effectProgram->Uniform("uViewProjection"), 1, GL_FALSE,
                       &view.viewProjection[0][0]);
    SetFogUniforms(*effectProgram, view);
    // Both cases set the depth test outright, so the result doesn't depend on the state left by
    // the previous pass.
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer);
    // Replaces the buffer's whole contents; draws already issued from it still use the data they
    // were given, so effects and debug lines can share it within a frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    // Depth writing and testing go back on for whoever draws next; blending stays enabled.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace eng
