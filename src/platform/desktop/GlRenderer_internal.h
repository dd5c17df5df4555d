#pragma once

// Pieces shared by the GlRenderer source files; not part of the renderer's interface.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/RenderSettings.h"
#include "platform/desktop/GlRenderer.h"

namespace eng {

struct GlRenderer::Program {
    GLuint id = 0;
    int64_t frameSet = -1;  // the frame whose shared uniforms were last set
    mutable std::unordered_map<std::string, GLint> locations;
    ~Program() {
        if (id) glDeleteProgram(id);
    }
    GLint Uniform(const char* name) const {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        locations.emplace(name, loc);
        return loc;
    }
};

struct GlRenderer::GpuMesh {
    std::weak_ptr<Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    Vector3 centre{0, 0, 0};
    float radius = 0;
    // Coarser copies, finest first: each one is used while the mesh's bounding sphere covers
    // fewer pixels (radius) than its threshold.
    struct Coarse {
        std::unique_ptr<GpuMesh> mesh;
        float belowPixels = 0;
    };
    std::vector<Coarse> coarser;
    ~GpuMesh() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
        if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    }
};

struct GlRenderer::Texture {
    GLuint id = 0;
    uint64_t version = 0;
    // A nine-slice sprite whose middle (and the texels next to it, which filtering reaches) is
    // one colour: that middle is drawn without sampling the texture.
    bool plainMiddle = false;
    Color middle;
    ~Texture() {
        if (id) glDeleteTextures(1, &id);
    }
};

// A camera's drawing target: a framebuffer with its colour texture and depth.
struct GlRenderer::RenderTarget {
    GLuint framebuffer = 0;
    GLuint depth = 0;
    Texture color;
    int width = 0, height = 0;
    ~RenderTarget() {
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    }
};

struct GlRenderer::Instance {
    Matrix4 model;
    Color color;
};

struct GlRenderer::FrameView {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Matrix4 viewProjection{1.0f};
    Vector3 cameraPosition{0, 0, 0};
    Quaternion cameraRotation{1, 0, 0, 0};
    Vector3 cameraRight{1, 0, 0};
    Vector3 cameraUp{0, 1, 0};
    Vector3 cameraForward{0, 0, 1};
    int width = 0, height = 0;
    bool fog = false;
    int fogMode = 0;
    float fogStart = 0, fogEnd = 1, fogDensity = 0;
    Vector4 frustum[6];
    SkyMaterial sky;
    Color ambient;
};

struct GlRenderer::UiVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

// Planes of the view frustum (normal inward, w the offset) from a view-projection matrix.
void ExtractFrustum(const Matrix4& m, Vector4 out[6]);

GLuint CompileProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace eng
