#pragma once

#include "platform/core/Prefab.h"
#include "screens/UICanvas.h"

// The lose screen: a medium-rectangle advert, an interstitial from the third level on (the
// second too when the remote switch allows it), and a retry of the same level.
class CanvasLose : public UICanvas {
public:
    static constexpr float kInterstitialDelay = 0.72f;

    void OnOpenCanvas() override;
    void OnClickRetryButton();

    static eng::Prefab Template();

private:
    bool isLeaving = false;
};
