#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiGeometry.h"

namespace eng {

class Canvas;
class Engine;
class EventSystem;
class GameObject;
class Graphic;
class RectTransform;

// A screen is built from ordinary objects:
//
//   GameObject* screen = CreateGameObject("CanvasHome");
//   screen->AddComponent<Canvas>();                  // overlay, sorting order 0
//   screen->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
//   GameObject* go = CreateGameObject("InitScoreButton", screen->transform());
//   auto* rt = go->AddComponent<RectTransform>();
//   rt->SetAnchoredPosition({-165, -500});           // reference units of 1080 x 1920
//   go->AddComponent<Image>()->sprite = "button_upgrade";
//   go->AddComponent<Button>()->onClick.AddListener([this] { OnClickInitScoreButton(); });
//
// and one object in the scene carries an EventSystem, which routes the pointer events.
//
// The UI of one engine: the registry of canvases, sprite sizes and font metrics, the layout
// pass, hit testing and the draw list. Created on first use and held in the engine's services,
// so every engine (every test) starts with a fresh one.
//
// The layout runs before every hit test and every draw list, so it always reflects the screen
// size and whatever game code changed since. Nothing is drawn on its own: the renderer calls
// BuildDrawList() in the render phase, tests call it whenever they look.
class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem& Of(Engine& engine);
    static UiSystem& Current();

    Engine& GetEngine() const { return engine; }
    Vector2 ScreenSize() const;

    // Lays out every active root canvas for the current screen size.
    void Layout();
    // Lays out and builds this frame's draw list (kept, and reused next time).
    const UiDrawList& BuildDrawList();
    // Whether the root canvases that would be laid out now are the ones the last draw list was
    // built from: false once a screen has opened or closed since. Cheap, with no layout, so the
    // renderer can ask before it decides what to draw first.
    bool SameRootCanvasesAsLastDrawList() const;

    // Topmost raycast target under a screen point (pixels, origin bottom-left), or null.
    GameObject* Raycast(Vector2 screenPoint);
    // Every raycast target under the point, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screenPoint);

    // Node space of a node under a screen canvas ↔ screen pixels. The screen point is carried
    // onto the node's plane; false when the node is under no screen canvas or seen edge on.
    bool ScreenPointToLocalPoint(const RectTransform& node, Vector2 screenPoint,
                                 Vector2& local) const;
    std::optional<Matrix4> NodeToScreenMatrix(const RectTransform& node) const;

    // Sprite sizes in reference units, for Image::SetNativeSize.
    void RegisterSpriteSize(const std::string& sprite, Vector2 size);
    std::optional<Vector2> GetSpriteSize(const std::string& sprite) const;

    // The desktop binding replaces the headless metrics with those of the real fonts.
    void SetFontMetrics(std::shared_ptr<IFontMetrics> metrics);
    const IFontMetrics& GetFontMetrics() const { return *fonts; }

    // The event system that routes pointer events (the first one enabled).
    EventSystem* GetEventSystem() const;

    // Called by the components themselves.
    void RegisterCanvas(Canvas* canvas);
    void RegisterEventSystem(EventSystem* system);
    void UnregisterEventSystem(EventSystem* system);
    uint64_t NextCanvasIndex() { return ++canvasCounter; }
    // Places a root canvas's Transform for the current screen (screen canvases only).
    void PlaceRootCanvas(Canvas& canvas);

private:
    struct Node {
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        Matrix4 toOutput{1.0f};
        Rect localRect;
        Rect bounds;
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip;
    };
    struct CanvasEntry {
        Canvas* canvas = nullptr;
        size_t first = 0, count = 0;
    };
    struct Visit {
        Matrix4 toOutput;
        Rect rect;
        float alpha;
        bool blocksRaycasts;
        bool clipped;
        Rect clip;
    };
    void EnterNode(RectTransform& node, Visit state);
    bool HitNode(const Node& node, Vector2 point) const;

    Engine& engine;
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<EventSystem>> eventSystems;
    std::vector<CanvasEntry> laidOut;  // root canvases in draw order, after Layout
    std::vector<ObjectId> drawnRoots;  // the last draw list's root canvases, in registry order
    std::vector<Node> nodes;
    UiDrawList drawList;
    std::unordered_map<std::string, Vector2> spriteSizes;
    std::shared_ptr<IFontMetrics> fonts;
    uint64_t canvasCounter = 0;
};

}  // namespace eng
