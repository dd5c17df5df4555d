/*
 * Awake turns the designer's list into a registry of one template per id, which has to happen
 * before screens are requested. GetUICanvas returns the live copy of a screen or instantiates one
 * and remembers it, and OpenUI builds on that. The closing and querying calls go through Created,
 * so they do not instantiate anything.
 */
#include "screens/UIManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void UIManager::Awake() {
    SingleTons<UIManager>::Awake();
    UICanvasReferenceDict.clear();
    for (const UICanvasRef& ref : UIRefList) {
        if (!ref.Canvas) continue;
        if (FindTemplate(ref.Id)) {
            eng::Log::Error("Screen " + std::string(EnumName(ref.Id)) +
                            " has more than one template; the first one is used");
            continue;
        }
        UICanvasReferenceDict.emplace_back(ref.Id, ref.Canvas);
    }
}

// The pointer leads into UICanvasReferenceDict, so it holds good until that vector is next
// changed.
const eng::Prefab* UIManager::FindTemplate(UICanvasID canvasId) const {
    for (const auto& [key, prefab] : UICanvasReferenceDict)
        if (key == canvasId) return &prefab;
    return nullptr;
}

// A remembered screen that is gone or on its way out, as after a close with isDestroyOnClose,
// counts as not created. GetUICanvas then makes a fresh copy and overwrites the old entry.
UICanvas* UIManager::Created(UICanvasID canvasId) const {
    auto it = UICanvasDict.find(canvasId);
    if (it == UICanvasDict.end()) return nullptr;
    UICanvas* canvas = it->second.Get();
    if (!canvas || canvas->IsDestroying() || canvas->gameObject()->IsDestroying()) return nullptr;
    return canvas;
}

UICanvas* UIManager::GetUICanvas(UICanvasID canvasId) {
    if (UICanvas* existing = Created(canvasId)) return existing;
    const eng::Prefab* prefab = FindTemplate(canvasId);
    if (!prefab) {
        eng::Log::Error("No screen template is registered for " + std::string(EnumName(canvasId)));
        return nullptr;
    }
    eng::GameObject* parent = UICanvasParentTrans.Get();
    eng::GameObject* copy = prefab->Instantiate(parent ? parent->transform() : nullptr);
    UICanvas* canvas = copy->GetComponent<UICanvas>();
    if (!canvas) {
        eng::Log::Error("The template of screen " + std::string(EnumName(canvasId)) +
                        " has no UICanvas");
        // The unusable copy is removed and nothing is stored, so a later request tries the
        // template again.
        eng::Destroy(copy);
        return nullptr;
    }
    UICanvasDict[canvasId] = canvas;
    return canvas;
}

UICanvas* UIManager::OpenUI(UICanvasID canvasId) {
    UICanvas* canvas = GetUICanvas(canvasId);
    if (canvas) canvas->Open();
    return canvas;
}

void UIManager::CloseUI(UICanvasID canvasId) {
    // IsUICanvasOpened has already found a live screen through Created, which is why the second
    // result is used without a null check.
    if (IsUICanvasOpened(canvasId)) Created(canvasId)->Close();
}

bool UIManager::IsUICanvasOpened(UICanvasID canvasId) const {
    const UICanvas* canvas = Created(canvasId);
    return canvas && canvas->IsOpening();
}

void UIManager::CloseAllUI() {
    // Walks the registry rather than UICanvasDict, so a close hook that creates another screen
    // does not change the container under the loop.
    for (const auto& entry : UICanvasReferenceDict) CloseUI(entry.first);
}

void UIManager::CloseAllUI(UICanvasID canvasID) {
    for (const auto& entry : UICanvasReferenceDict)
        if (entry.first != canvasID) CloseUI(entry.first);
}
