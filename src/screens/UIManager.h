#pragma once

#include <map>
#include <utility>
#include <vector>

#include "frame/Enums.h"
#include "frame/SingleTons.h"
#include "platform/core/Prefab.h"
#include "screens/UICanvas.h"
#include "screens/UICanvasRef.h"

// Creates each screen from its template the first time it is asked for, keeps the copy, and
// opens and closes screens by id. Screens are independent overlays: opening one closes nothing.
class UIManager : public SingleTons<UIManager> {
public:
    // Designer-set: the templates in the designer's order, and the parent of created screens.
    std::vector<UICanvasRef> UIRefList;
    eng::Ref<eng::GameObject> UICanvasParentTrans;

    // The template registry, in UIRefList order.
    std::vector<std::pair<UICanvasID, eng::Prefab>> UICanvasReferenceDict;
    std::map<UICanvasID, eng::Ref<UICanvas>> UICanvasDict;

    void Awake() override;

    // The screen for `id`, created (not opened) if needed; null with an error line when no
    // template is registered for it.
    UICanvas* GetUICanvas(UICanvasID canvasId);
    template <class T>
    T* GetUICanvas(UICanvasID canvasId) {
        return dynamic_cast<T*>(GetUICanvas(canvasId));
    }
    UICanvas* OpenUI(UICanvasID canvasId);
    template <class T>
    T* OpenUI(UICanvasID canvasId) {
        return dynamic_cast<T*>(OpenUI(canvasId));
    }
    // Closes an open screen; never creates one.
    void CloseUI(UICanvasID canvasId);
    bool IsUICanvasOpened(UICanvasID canvasId) const;
    void CloseAllUI();
    void CloseAllUI(UICanvasID canvasID);

private:
    const eng::Prefab* FindTemplate(UICanvasID canvasId) const;
    UICanvas* Created(UICanvasID canvasId) const;
};
