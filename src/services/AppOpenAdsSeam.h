#pragma once

// What the ads manager asks of the app-open advert manager. The app-open manager (a scene
// component) implements it; the ads manager finds it in the scene, waits for it at start-up, and
// forwards ShowAOA / DropAOA to it.
class IAppOpenAdsManager {
public:
    virtual ~IAppOpenAdsManager() = default;
    // Initialise the app-open advert service and start loading.
    virtual void Setup() = 0;
    // Request an app-open advert now (nothing in a marketing build).
    virtual void ShowAOA() = 0;
    // Stop the pending show request, if any, and mark it dropped.
    virtual void DropShowAOA() = 0;
};
