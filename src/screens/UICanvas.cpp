/*
 * Open and Close switch the screen's object first and then call the matching hook, so a hook sees
 * the new state.
 */
#include "screens/UICanvas.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

bool UICanvas::IsOpening() const {
    return gameObject()->IsActiveSelf();
}

void UICanvas::Open() {
    gameObject()->SetActive(true);
    OnOpenCanvas();
}

void UICanvas::OnOpenCanvas() {
    eng::Log::Debug("Open Canvas " + gameObject()->GetName());
}

void UICanvas::Close() {
    gameObject()->SetActive(false);
    OnCloseCanvas();
    // Destruction comes last because OnCloseCanvas still uses the object.
    if (isDestroyOnClose) eng::Destroy(gameObject());
}

void UICanvas::OnCloseCanvas() {
    eng::Log::Debug("Close Canvas " + gameObject()->GetName());
}
