#pragma once

// The small helpers map authors use in an authoring scene: a mesh-vertex picker, the control
// points of an enemy ball's curve, a Bézier drawer and a line baker. The game flow calls none of
// them.

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/render/LineRenderer.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshRenderer.h"

// Walks the vertices of a mesh with an indicator node, takes two of them and makes a node
// halfway between (where an item goes between two road edges).
class MeshPoint : public eng::Component {
public:
    eng::Ref<eng::MeshRenderer> meshFilter;
    std::shared_ptr<const eng::Mesh> mesh;
    std::vector<eng::Vector3> verticles;
    int index = 0;
    int instanceIndex = 0;
    eng::Ref<eng::GameObject> indicator;
    eng::Ref<eng::GameObject> oneindicator;
    eng::Ref<eng::GameObject> twoindicator;
    eng::Vector3 one{0, 0, 0};
    eng::Vector3 two{0, 0, 0};

    void Init();
    void DisPlay();
    void DisplayNext();
    void DisPlayPrev();
    void Take1();
    void Take2();
    // The node made ("Point <n>").
    eng::GameObject* GetPoint();
};

// One cubic Bézier segment of an enemy ball's curve; it starts where the previous one ended.
class CubeizerPoint : public eng::Component {
public:
    eng::Ref<eng::GameObject> controlPointStart;
    eng::Ref<eng::GameObject> controlPointEnd;
    eng::Ref<eng::GameObject> endPoint;
};

class DrawCubeizer {
public:
    static constexpr int SEGMENTS = 50;

    // The curve in white as 50 overlay lines, its two handles in green; `duration` as for any
    // overlay line (0: this frame).
    static void DrawCubeizerPath(eng::Vector3 startPoint, eng::Vector3 controlPointStart,
                                 eng::Vector3 controlPointEnd, eng::Vector3 endPoint,
                                 float duration = 0.0f);
    static void DrawCubeizerPath(const eng::GameObject* startPoint,
                                 const eng::GameObject* controlPointStart,
                                 const eng::GameObject* controlPointEnd,
                                 const eng::GameObject* endPoint, float duration = 0.0f);
    // The point at t of the cubic through A, B, C, D, by repeated linear interpolation.
    static eng::Vector3 PointAt(const std::array<eng::Vector3, 4>& abcd, float t) {
        return DeCasteljausAlgorithm(abcd, t);
    }

private:
    static eng::Vector3 DeCasteljausAlgorithm(const std::array<eng::Vector3, 4>& abcd, float t);
};

// Bakes its line through the `points` nodes (world positions, in list order) into `mesh` at its
// first frame.
class TestLineRenderer : public eng::Component {
public:
    eng::Ref<eng::LineRenderer> lineRenderer;
    std::vector<eng::Ref<eng::GameObject>> points;
    std::shared_ptr<eng::Mesh> mesh = std::make_shared<eng::Mesh>();

    void Start() override;
};

// Marks a Catmull-Rom road in an authoring scene; it has no settings and does nothing itself.
class DrawCatmulrom : public eng::Component {};
