#pragma once

#include <string>

#include "platform/api/IHttpClient.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace eng {
class RectTransform;
class Toggle;
}  // namespace eng

// The privacy consent screen. It asks the geolocation service where the device is, then shows
// the CCPA-style panel in California and the GDPR-style panel everywhere else, until the player
// has answered once; the answer lives in the preference store. Agreeing lets the analytics and
// attribution uploaders send their records to the collector; declining (or no answer yet)
// keeps them on this computer.
class CDPR_CCPA : public eng::Component {
public:
    static constexpr const char* KEY_CONSENT = "CDPR/CCPA";
    static constexpr const char* KEY_IS_CALIFORNIA = "IsCalifornia";
    static constexpr float DETECT_TIMEOUT_SECONDS = 3.0f;
    static constexpr const char* DETECT_TIMEOUT_LOG = "Detech location lau qua";

    static inline eng::Ref<CDPR_CCPA> Ins;

    // Designer-set.
    eng::Ref<eng::GameObject> GDPR;
    eng::Ref<eng::GameObject> CCPA;
    eng::Ref<eng::Toggle> toggleAgeGDPR;
    eng::Ref<eng::Toggle> toggleAgeCCPA;
    eng::Ref<eng::RectTransform> transContentGDPR;
    eng::Ref<eng::RectTransform> transContentCCPA;

    bool isComplete = false;
    bool isAgree = false;
    bool isCalifornia = false;
    bool _isDetectCountryDone = false;

    void Awake() override;

    void Setup();
    void Btn_Agree();
    void BtnNoThanks();
    void Btn_Ruler2();

    // Shows the panel of the last detection again so the player can change the answer (the
    // settings screen, the tester panel). The stored answer stands until a button is pressed.
    void ShowAgain();

    bool SetupStarted() const { return setupStarted; }
    // The player has a consent question in front of them, or will have on this start: no answer
    // is stored yet, or a panel shown again waits for its buttons.
    bool AwaitsAnswer() const;
    eng::Toggle* ToggleAge() const;

private:
    void DetectCountry();
    void OnGeolocationAnswer(const eng::HttpResponse& response);
    void ShowPanel(bool california);
    void Answer(bool agree);
    void ApplyAnswer() const;
    eng::GameObject* PanelsRoot() const;

    eng::Ref<eng::Toggle> toggleAge;
    bool timedOut = false;
    bool setupStarted = false;
    eng::RoutineHandle setupRoutine;
    eng::RoutineHandle timeoutTask;
};
