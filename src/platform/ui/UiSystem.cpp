/*
 * Turns the live canvases into a flat list of nodes, then answers drawing and hit testing from it.
 * Layout sorts the root canvases back to front and walks each tree depth first, so a parent
 * precedes its children and each canvas owns one contiguous range of nodes. BuildDrawList reads
 * those ranges forwards and RaycastAll backwards, which keeps what is seen and what is hit in the
 * same order. Both rerun Layout first, because the entries and nodes hold raw pointers that are
 * good only until the objects change.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace eng {

UiSystem::UiSystem(Engine& engineRef)
    : engine(engineRef), fonts(std::make_shared<HeadlessFontMetrics>()) {}

UiSystem::~UiSystem() = default;

// The services share ownership of the new instance, so the returned reference stays valid after
// the local pointer goes.
UiSystem& UiSystem::Of(Engine& engine) {
    if (UiSystem* existing = engine.Services().Get<UiSystem>()) return *existing;
    auto created = std::make_shared<UiSystem>(engine);
    engine.Services().Set<UiSystem>(created);
    return *created;
}

UiSystem& UiSystem::Current() {
    return Of(Engine::Current());
}

Vector2 UiSystem::ScreenSize() const {
    const ScreenState& s = engine.GetScreen();
    return {static_cast<float>(std::max(0, s.width)), static_cast<float>(std::max(0, s.height))};
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
    canvases.emplace_back(canvas);
}

void UiSystem::RegisterEventSystem(EventSystem* system) {
    // Registering the same system twice is harmless: the earlier entry and its place in the order
    // are kept.
    for (const auto& e : eventSystems)
        if (e.Get() == system) return;
    eventSystems.emplace_back(system);
}

void UiSystem::UnregisterEventSystem(EventSystem* system) {
    // References whose object has gone are dropped along with the requested one.
    std::erase_if(eventSystems, [&](const Ref<EventSystem>& e) { return !e || e.Get() == system; });
}

EventSystem* UiSystem::GetEventSystem() const {
    for (const auto& e : eventSystems)
        if (EventSystem* s = e.Get()) return s;
    return nullptr;
}

void UiSystem::RegisterSpriteSize(const std::string& sprite, Vector2 size) {
    spriteSizes[sprite] = size;
}

std::optional<Vector2> UiSystem::GetSpriteSize(const std::string& sprite) const {
    auto it = spriteSizes.find(sprite);
    if (it == spriteSizes.end()) return std::nullopt;
    return it->second;
}

void UiSystem::SetFontMetrics(std::shared_ptr<IFontMetrics> metrics) {
    // A null argument restores the headless metrics, so fonts is never null and GetFontMetrics can
    // dereference it unchecked.
    fonts = metrics ? std::move(metrics) : std::make_shared<HeadlessFontMetrics>();
}

void UiSystem::PlaceRootCanvas(Canvas& canvas) {
    if (!canvas.IsScreenSpace() || !canvas.IsRootCanvas()) return;
    const Vector2 screen = ScreenSize();
    const float s = canvas.ScaleFactor();
    Transform* t = canvas.transform();
    const Vector3 centre(screen * 0.5f, 0.0f);
    if (t->GetPosition() != centre) t->SetPosition(centre);
    if (t->GetLocalScale() != Vector3(s)) t->SetLocalScale(Vector3(s));
    RectTransform* rt = canvas.GetRectTransform();
    // The rect is sized in canvas units so that scaling fills the screen: 1080 x 1920 pixels at
    // scale 0.5 need a rect of 2160 x 3840. Each setter here runs only when its value differs, so
    // an unchanged screen causes no writes.
    const Vector2 size = screen / s;
    if (rt->GetPivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
    if (rt->GetSizeDelta() != size) rt->SetSizeDelta(size);
}

namespace {

int KindOrder(RenderMode m) {
    switch (m) {
        case RenderMode::WorldSpace:
            return 0;
        case RenderMode::ScreenSpaceCamera:
            return 1;
        case RenderMode::ScreenSpaceOverlay:
            return 2;
    }
    return 2;
}

// Draw order of root canvases: back to front.
bool DrawnBefore(const Canvas* a, const Canvas* b) {
    // Render mode outranks sortingOrder: an overlay canvas with order -5 still draws after a
    // camera canvas with order 10.
    if (KindOrder(a->renderMode) != KindOrder(b->renderMode))
        return KindOrder(a->renderMode) < KindOrder(b->renderMode);
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    // The farther camera canvas is drawn first, so nearer ones cover it.
    if (a->renderMode == RenderMode::ScreenSpaceCamera && a->planeDistance != b->planeDistance)
        return a->planeDistance > b->planeDistance;
    // std::sort does not preserve the order of equal elements, so the creation index settles ties,
    // with later canvases on top.
    return a->CreationIndex() < b->CreationIndex();
}

Matrix4 LocalMatrix(const Transform& t) {
    // Read right to left: a point is scaled, then rotated, then moved into the parent's space.
    return glm::translate(Matrix4(1.0f), t.GetLocalPosition()) *
           glm::mat4_cast(t.GetLocalRotation()) * glm::scale(Matrix4(1.0f), t.GetLocalScale());
}

}  // namespace

void UiSystem::Layout() {
    laidOut.clear();
    nodes.clear();
    // Dead references must go first: the loop below, and the one in BuildDrawList, dereference
    // each entry without a null check.
    std::erase_if(canvases, [](const Ref<Canvas>& c) { return !c; });
    for (const Ref<Canvas>& ref : canvases) {
        Canvas* c = ref.Get();
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        laidOut.push_back({c, 0, 0});
    }
    std::sort(laidOut.begin(), laidOut.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        return DrawnBefore(a.canvas, b.canvas);
    });

    const Vector2 screen = ScreenSize();
    for (CanvasEntry& entry : laidOut) {
        Canvas& canvas = *entry.canvas;
        PlaceRootCanvas(canvas);
        RectTransform& root = *canvas.GetRectTransform();
        Visit state;
        // A world-space root keeps the identity, so its output stays in canvas units. For a screen
        // canvas the origin goes to the screen centre: at scale 2 on 1080 x 1920, canvas point
        // (10, 0) lands on pixel (560, 960).
        state.toOutput = Matrix4(1.0f);
        if (canvas.IsScreenSpace()) {
            state.toOutput = glm::translate(Matrix4(1.0f), Vector3(screen * 0.5f, 0.0f)) *
                             glm::scale(Matrix4(1.0f), Vector3(canvas.ScaleFactor()));
        }
        state.rect = root.GetRect();
        state.alpha = 1.0f;
        state.blocksRaycasts = true;
        state.clipped = false;
        entry.first = nodes.size();
        EnterNode(root, state);
        entry.count = nodes.size() - entry.first;
    }
}

// The state is passed by value, so what a group or mask changes reaches its own node and
// descendants but not its siblings.
void UiSystem::EnterNode(RectTransform& rt, Visit state) {
    const RectTransform::Siblings& sib = rt.GetSiblings();
    if (sib.group && sib.group->IsEnabled()) {
        const CanvasGroup& g = *sib.group;
        // A group of alpha 0.5 inside another of 0.5 yields 0.25, or 0.5 when it ignores its
        // parents.
        state.alpha = g.ignoreParentGroups ? g.alpha : state.alpha * g.alpha;
        state.blocksRaycasts =
            g.ignoreParentGroups ? g.blocksRaycasts : state.blocksRaycasts && g.blocksRaycasts;
    }
    const Rect bounds = TransformedBounds(state.toOutput, state.rect);
    if (sib.mask && sib.mask->IsEnabled()) {
        // Nested masks can only shrink the clip. It is an axis-aligned box, so a rotated mask
        // clips to its bounds, and the mask's own graphic is clipped as well.
        state.clip = state.clipped ? Intersect(state.clip, bounds) : bounds;
        state.clipped = true;
    }
    if (sib.graphic && sib.graphic->IsEnabled()) {
        Node node;
        node.rect = &rt;
        node.graphic = sib.graphic;
        node.toOutput = state.toOutput;
        node.localRect = state.rect;
        node.bounds = bounds;
        node.alpha = state.alpha;
        node.blocksRaycasts = state.blocksRaycasts;
        node.clipped = state.clipped;
        node.clip = state.clip;
        nodes.push_back(node);
    }
    for (Transform* child : rt.transform()->Children()) {
        GameObject* go = child->gameObject();
        // Checking the child's own flag is enough, since the walk never descends through an
        // inactive parent.
        if (!go->IsActiveSelf() || go->IsDestroying()) continue;
        auto* crt = go->GetComponent<RectTransform>();
        // Its whole subtree is skipped too, including descendants that have a RectTransform.
        if (!crt) continue;  // a plain node (a 3D preview) is not part of the UI
        Visit inner = state;
        inner.rect = crt->ApplyLayout(state.rect);
        // The child's transform is read after ApplyLayout, so any placement done there is
        // included.
        inner.toOutput = state.toOutput * LocalMatrix(*child);
        EnterNode(*crt, inner);
    }
}

bool UiSystem::SameRootCanvasesAsLastDrawList() const {
    size_t n = 0;
    for (const Ref<Canvas>& ref : canvases) {
        const Canvas* c = ref.Get();
        if (c == nullptr || !c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        // Both lists follow registry order, so one parallel walk compares them. The size test
        // comes first to keep the index in range when a canvas was added.
        if (n == drawnRoots.size() || drawnRoots[n] != c->GetId()) return false;
        ++n;
    }
    return n == drawnRoots.size();
}

const UiDrawList& UiSystem::BuildDrawList() {
    Layout();
    drawnRoots.clear();
    for (const Ref<Canvas>& ref : canvases)
        if (ref->IsActiveAndEnabled() && ref->IsRootCanvas()) drawnRoots.push_back(ref->GetId());
    UiDrawList& list = drawList;
    list.screen = ScreenSize();
    list.canvases.resize(laidOut.size());
    // Counts the accepted items. It advances only at the end of the inner loop, so a node rejected
    // partway leaves its slot to be overwritten by the next one.
    size_t used = 0;
    for (size_t ci = 0; ci < laidOut.size(); ++ci) {
        const CanvasEntry& entry = laidOut[ci];
        const Canvas& canvas = *entry.canvas;
        UiDrawCanvas& dc = list.canvases[ci];
        dc.canvas = canvas.GetId();
        dc.renderMode = canvas.renderMode;
        dc.sortingOrder = canvas.sortingOrder;
        dc.planeDistance = canvas.planeDistance;
        dc.worldCamera = canvas.worldCamera.Id();
        dc.scaleFactor = canvas.ScaleFactor();
        dc.world = canvas.transform()->LocalToWorldMatrix();
        dc.first = used;
        for (size_t n = entry.first; n < entry.first + entry.count; ++n) {
            const Node& node = nodes[n];
            Color color = node.graphic->color * node.graphic->GetTint();
            color.a *= node.alpha;
            if (color.a <= 0.0f) continue;  // faded out: nothing to see
            if (used == list.items.size()) list.items.emplace_back();
            // A reused slot still holds its previous contents; fields not assigned here keep them
            // unless BuildDrawItem sets them.
            UiDrawItem& item = list.items[used];
            item.canvas = static_cast<int>(ci);
            item.node = node.rect->gameObject()->GetId();
            item.transform = node.toOutput;
            item.localRect = node.localRect;
            item.color = color;
            item.clipped = node.clipped;
            item.clipRect = node.clip;
            if (!node.graphic->BuildDrawItem(item)) continue;
            // BuildDrawItem receives the item by reference and can crop localRect, so corners and
            // bounds are computed only afterwards.
            const Rect& r = item.localRect;
            const Vector2 local[4] = {r.Min(), {r.XMax(), r.y}, r.Max(), {r.x, r.YMax()}};
            for (int k = 0; k < 4; ++k)
                item.corners[k] = Vector2(node.toOutput * Vector4(local[k], 0.0f, 1.0f));
            item.bounds = TransformedBounds(node.toOutput, r);
            if (item.clipped && !item.bounds.Overlaps(item.clipRect)) continue;
            ++used;
        }
        dc.count = used - dc.first;
    }
    // Cuts off slots left from a longer previous frame or a rejected last node.
    list.items.resize(used);
    return list;
}

bool UiSystem::HitNode(const Node& node, Vector2 point) const {
    // The cheap box tests come before the matrix inverse. The exact test is still needed for
    // rotated nodes: a square spanning -1 to 1 turned by 45 degrees has bounds to 1.41, yet point
    // (1.3, 1.3) maps to 1.84 along one axis and misses.
    if (!node.bounds.Contains(point)) return false;
    if (node.clipped && !node.clip.Contains(point)) return false;
    Vector2 local;
    if (!ScreenPointToLocal(glm::inverse(node.toOutput), point, local)) return false;
    return node.localRect.Contains(local);
}

std::optional<Matrix4> UiSystem::NodeToScreenMatrix(const RectTransform& node) const {
    const Canvas* canvas = node.GetRootCanvas();
    if (!canvas || !canvas->IsScreenSpace()) return std::nullopt;
    const Matrix4 rootToScreen = glm::translate(Matrix4(1.0f), Vector3(ScreenSize() * 0.5f, 0.0f)) *
                                 glm::scale(Matrix4(1.0f), Vector3(canvas->ScaleFactor()));
    // The canvas's inverse world matrix cancels its own placement before the screen mapping is
    // applied. This works from current transforms and does not run Layout.
    return rootToScreen * canvas->transform()->WorldToLocalMatrix() *
           node.transform()->LocalToWorldMatrix();
}

bool UiSystem::ScreenPointToLocalPoint(const RectTransform& node, Vector2 screenPoint,
                                       Vector2& local) const {
    const auto m = NodeToScreenMatrix(node);
    // When there is no matrix the conversion is skipped and local is left untouched.
    return m && ScreenPointToLocal(glm::inverse(*m), screenPoint, local);
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 point) {
    Layout();
    std::vector<GameObject*> hits;
    // Walking canvases and nodes from the back of the draw order yields topmost hits first. The
    // decrement sits inside the condition because a size_t cannot go below zero.
    for (size_t ci = laidOut.size(); ci-- > 0;) {
        const CanvasEntry& entry = laidOut[ci];
        // World-space canvases carry labels, not controls: nothing there takes a press.
        if (!entry.canvas->IsScreenSpace()) continue;
        for (size_t n = entry.first + entry.count; n-- > entry.first;) {
            const Node& node = nodes[n];
            // Alpha is not consulted, so a fully faded node still takes hits unless one of these
            // flags is off.
            if (!node.graphic->raycastTarget || !node.blocksRaycasts) continue;
            if (HitNode(node, point)) hits.push_back(node.rect->gameObject());
        }
    }
    return hits;
}

GameObject* UiSystem::Raycast(Vector2 point) {
    const std::vector<GameObject*> hits = RaycastAll(point);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace eng
