/*
 * Moves marker nodes over a mesh's vertices, draws cubic curves as debug lines and bakes a line
 * through scene nodes into a mesh. The vertex picker keeps its state between calls: Init copies
 * the vertices, stepping moves the indicator, each take stores where the indicator stands, and
 * GetPoint places a new node between the two stored positions. The curve drawer holds no state,
 * and its node version passes world positions to the vector version. Missing nodes are skipped or
 * end the call quietly.
 */
#include "track/AuthoringTools.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/DebugLines.h"

// Works on a copy of the positions, so a changed mesh needs another Init. Without a renderer or
// mesh the list is empty and stepping shows nothing.
void MeshPoint::Init() {
    const eng::MeshRenderer* filter = meshFilter.Get();
    mesh = filter ? filter->mesh : nullptr;
    verticles = mesh ? mesh->positions : std::vector<eng::Vector3>{};
    index = 0;
    instanceIndex = 0;
}

void MeshPoint::DisPlay() {
    // Stepping past either end stops on the last vertex there rather than reading outside.
    const int count = static_cast<int>(verticles.size());
    // With 5 vertices, an index of 5 goes back to 4 and -1 to 0. This happens before the indicator
    // check, so the index stays in range even without an indicator.
    index = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    eng::GameObject* node = indicator.Get();
    if (node == nullptr || count == 0) return;
    node->transform()->SetPosition(verticles[static_cast<size_t>(index)]);
}

void MeshPoint::DisplayNext() {
    ++index;
    DisPlay();
}

void MeshPoint::DisPlayPrev() {
    --index;
    DisPlay();
}

// Takes the indicator's present position, not the vertex at the index, so an indicator moved by
// hand counts as well.
void MeshPoint::Take1() {
    eng::GameObject* node = indicator.Get();
    if (node == nullptr) return;
    one = node->transform()->GetPosition();
    if (eng::GameObject* mark = oneindicator.Get()) mark->transform()->SetPosition(one);
}

void MeshPoint::Take2() {
    eng::GameObject* node = indicator.Get();
    if (node == nullptr) return;
    two = node->transform()->GetPosition();
    if (eng::GameObject* mark = twoindicator.Get()) mark->transform()->SetPosition(two);
}

eng::GameObject* MeshPoint::GetPoint() {
    eng::GameObject* point = eng::CreateGameObject("Point " + std::to_string(instanceIndex));
    // Positions never taken are still at the origin: with one at (0,0,0) and two at (4,0,2) the
    // node lands on (2,0,1).
    point->transform()->SetPosition((one + two) * 0.5f);
    ++instanceIndex;
    return point;
}

// Three rounds of mixing reduce four points to three, two and one. At t = 0.5 the weights come to
// 1/8, 3/8, 3/8 and 1/8.
eng::Vector3 DrawCubeizer::DeCasteljausAlgorithm(const std::array<eng::Vector3, 4>& p, float t) {
    const eng::Vector3 ab = glm::mix(p[0], p[1], t);
    const eng::Vector3 bc = glm::mix(p[1], p[2], t);
    const eng::Vector3 cd = glm::mix(p[2], p[3], t);
    const eng::Vector3 abc = glm::mix(ab, bc, t);
    const eng::Vector3 bcd = glm::mix(bc, cd, t);
    return glm::mix(abc, bcd, t);
}

void DrawCubeizer::DrawCubeizerPath(eng::Vector3 a, eng::Vector3 b, eng::Vector3 c, eng::Vector3 d,
                                    float duration) {
    const std::array<eng::Vector3, 4> abcd{a, b, c, d};
    eng::Vector3 previous = a;
    // Starts at 1 because the first line begins at a itself; the last step has t = 50/50 = 1 and
    // so ends on d.
    for (int i = 1; i <= SEGMENTS; ++i) {
        const eng::Vector3 next =
            DeCasteljausAlgorithm(abcd, static_cast<float>(i) / static_cast<float>(SEGMENTS));
        eng::Debug::DrawLine(previous, next, eng::Color::white, duration);
        previous = next;
    }
    eng::Debug::DrawLine(a, b, eng::Color::green, duration);
    eng::Debug::DrawLine(c, d, eng::Color::green, duration);
}

void DrawCubeizer::DrawCubeizerPath(const eng::GameObject* startPoint,
                                    const eng::GameObject* controlPointStart,
                                    const eng::GameObject* controlPointEnd,
                                    const eng::GameObject* endPoint, float duration) {
    if (!startPoint || !controlPointStart || !controlPointEnd || !endPoint) return;
    DrawCubeizerPath(startPoint->transform()->GetPosition(),
                     controlPointStart->transform()->GetPosition(),
                     controlPointEnd->transform()->GetPosition(),
                     endPoint->transform()->GetPosition(), duration);
}

void TestLineRenderer::Start() {
    eng::LineRenderer* line = lineRenderer.Get();
    if (line == nullptr || !mesh) return;
    std::vector<eng::Vector3> positions;
    positions.reserve(points.size());
    // An empty reference is left out, and the line then joins its neighbours directly.
    for (const auto& p : points)
        if (const eng::GameObject* node = p.Get())
            positions.push_back(node->transform()->GetPosition());
    // The positions must be set before the bake, which turns them into the mesh.
    line->SetPositions(std::move(positions));
    line->BakeMesh(*mesh);
}
