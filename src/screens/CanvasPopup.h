#pragma once

#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "screens/UICanvas.h"

namespace eng {
class GameObject;
class Image;
}  // namespace eng

// The ball unlock offer: opened by the win screen when its progress has just made a ball
// reachable, it offers to keep that ball at once for a rewarded advert. A kept ball is owned
// (not equipped); declined, it stays claimable in the ball shop.
class CanvasPopup : public UICanvas {
public:
    eng::Ref<eng::Image> ballImage;
    eng::Ref<eng::GameObject> nothanksButton;

    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void OnClickKeepItButton();
    void OnClickNoThanksButton();

    // Escape: the no-thanks button, once it shows.
    void Update() override;

    static eng::Prefab Template();

private:
    eng::RoutineHandle noThanksTask;
    // Set while the advert is asked for, so a second tap does not ask again.
    bool isAsking = false;
};
