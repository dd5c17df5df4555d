#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"

namespace eng {

// Routes the frame's pointer events (Input::FrameEvents, replayed in order in this component's
// Update) to the UI:
// - down: the topmost raycast target under the pointer is hit; the first object from it up its
//   parents with a pointer-down handler takes the press (or, failing that, one with a click
//   handler); the first with a drag handler will take a drag.
// - move: once the pointer has moved pixelDragThreshold from the press, the drag begins; if the
//   drag goes to another object than the press (a scroll view under a button) the press is let
//   go (pointer-up) and will not click.
// - up: pointer-up to the pressed object, a click when the release is over that same object,
//   then end-drag.
// A target with no handler anywhere above it (a full-screen blocker) swallows the touch. Only
// the first enabled event system routes.
class EventSystem : public Component {
public:
    float pixelDragThreshold = 10.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Routes one event now (Update does this for every event of the frame).
    void ProcessEvent(const PointerEvent& e);

    // The object with keyboard focus (an input field after a press on it).
    GameObject* GetSelectedGameObject() const { return selected.Get(); }
    void SetSelectedGameObject(GameObject* go);
    // Keyboard input for the selected object (the desktop binding forwards typed text).
    void SubmitTextInput(std::string_view utf8);
    void SubmitKey(UiKey key);

    // True while the pointer is over a raycast target.
    bool IsPointerOverGameObject() const {
        return static_cast<bool>(pointer.pointerCurrentRaycast);
    }
    const PointerEventData& GetPointerData() const { return pointer; }

    // Whether `go` has an active and enabled component implementing I.
    template <class I>
    static bool HasHandler(GameObject* go) {
        if (!go) return false;
        for (const auto& c : go->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
        return false;
    }
    // The first object from `go` up its parents with a handler of I.
    template <class I>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->GetParent())
            if (HasHandler<I>(t->gameObject())) return t->gameObject();
        return nullptr;
    }
    // Calls fn on every active and enabled handler of I on `go` (not its parents).
    template <class I, class F>
    static bool Execute(GameObject* go, F&& fn) {
        if (!go) return false;
        bool any = false;
        // By index: a handler may add components to its own object.
        for (size_t i = 0; i < go->Components().size(); ++i) {
            Component* c = go->Components()[i].get();
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<I*>(c)) {
                fn(*h);
                any = true;
            }
        }
        return any;
    }

private:
    void Press(Vector2 position);
    void Move(Vector2 position);
    void Release(Vector2 position);

    PointerEventData pointer;
    Ref<GameObject> selected;
};

}  // namespace eng
