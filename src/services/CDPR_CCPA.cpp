/*
 * Finds the player's region, asks for consent if no answer is stored, and passes the answer to the
 * analytics and attribution services. Setup starts a web request, a time limit and a routine that
 * waits for whichever ends first; the routine then applies the stored answer or opens a panel. The
 * buttons go through Answer, which stores the choice before applying it. isComplete and the stored
 * key together tell other services whether a question is still open.
 */
#include "services/CDPR_CCPA.h"

#include "frame/Timer.h"
#include "platform/core/AsyncHttp.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "services/Country.h"
#include "services/OutsideServices.h"

namespace {

void SetActive(const eng::Ref<eng::GameObject>& ref, bool active) {
    if (eng::GameObject* go = ref.Get()) go->SetActive(active);
}

}  // namespace

void CDPR_CCPA::Awake() {
    Ins = this;
}

eng::Toggle* CDPR_CCPA::ToggleAge() const {
    return toggleAge.Get();
}

// The first child holds both panels, so hiding it leaves this component's own object as it was.
// With no child the result is null, which callers must check.
eng::GameObject* CDPR_CCPA::PanelsRoot() const {
    eng::Transform* child = transform()->GetChild(0);
    return child ? child->gameObject() : nullptr;
}

void CDPR_CCPA::Setup() {
    setupStarted = true;
    // Setup can run again: the earlier wait and time limit are stopped before the flags are
    // cleared, or an old timer could end the new wait early.
    StopRoutine(setupRoutine);
    StopRoutine(timeoutTask);
    isComplete = false;
    _isDetectCountryDone = false;
    timedOut = false;
    for (const auto& content : {transContentCCPA, transContentGDPR})
        if (eng::RectTransform* rect = content.Get()) rect->SetAnchoredPosition({0, -1000});
    // Until the first answer the game under the panel takes no touches, detection included.
    const bool answered = eng::PlayerPrefs::HasKey(KEY_CONSENT);
    if (eng::GameObject* root = PanelsRoot()) {
        root->SetActive(!answered);
        SetActive(GDPR, false);
        SetActive(CCPA, false);
    }

    DetectCountry();
    eng::Ref<CDPR_CCPA> self(this);
    timeoutTask = Timer::Schedule(this, DETECT_TIMEOUT_SECONDS, [self] {
        eng::Log::Warning(DETECT_TIMEOUT_LOG);
        if (CDPR_CCPA* c = self.Get()) c->timedOut = true;
    });
    setupRoutine =
        StartRoutine(eng::Routines::Sequence()
                         .WaitUntil([self] {
                             CDPR_CCPA* c = self.Get();
                             // A destroyed component also ends the wait; otherwise the condition
                             // could not become true any more. The next step checks for null again
                             // before it touches anything.
                             return c == nullptr || c->_isDetectCountryDone || c->timedOut;
                         })
                         .Do([self] {
                             CDPR_CCPA* c = self.Get();
                             if (c == nullptr) return;
                             // After a time-out isCalifornia still has its earlier value, false at
                             // first, so 0 is stored and the GDPR panel is chosen. ShowAgain reads
                             // this stored value later.
                             eng::PlayerPrefs::SetInt(KEY_IS_CALIFORNIA, c->isCalifornia ? 1 : 0);
                             c->toggleAge = c->isCalifornia ? c->toggleAgeCCPA : c->toggleAgeGDPR;
                             c->isComplete = false;
                             if (eng::PlayerPrefs::HasKey(KEY_CONSENT)) {
                                 c->isAgree = eng::PlayerPrefs::GetInt(KEY_CONSENT) == 1;
                                 SetActive(c->GDPR, false);
                                 SetActive(c->CCPA, false);
                                 if (eng::GameObject* root = c->PanelsRoot())
                                     root->SetActive(false);
                                 c->isComplete = true;
                                 // A stored answer is passed on at each Setup that finds one, with
                                 // no button pressed: 1 means agreed, any other number declined.
                                 c->ApplyAnswer();
                             } else {
                                 c->ShowPanel(c->isCalifornia);
                             }
                         })
                         .Build());
}

void CDPR_CCPA::DetectCountry() {
    const std::string& url = OutsideServices::Settings().geolocationUrl;
    eng::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept", "application/json"}};
    request.connectTimeoutMs = 3000;
    // Longer than the wait: a late answer still refreshes isCalifornia.
    request.totalTimeoutMs = 10000;
    // The transfer is held to the same size limit that Country::Parse checks.
    request.maxResponseBytes = Country::MAX_BYTES;
    eng::Ref<CDPR_CCPA> self(this);
    eng::AsyncHttp::Of(eng::Engine::Current())
        .Send(OutsideServices::Http(), std::move(request),
              [self](const eng::HttpResponse& response) {
                  if (CDPR_CCPA* c = self.Get()) c->OnGeolocationAnswer(response);
              });
}

void CDPR_CCPA::OnGeolocationAnswer(const eng::HttpResponse& response) {
    if (!response.Ok()) {
        eng::Log::Debug(response.transportOk ? "HTTP/1.1 " + std::to_string(response.status)
                                             : response.error);
        // A failed request ends the wait at once, with the GDPR panel as the choice, instead of
        // using up the 3 seconds.
        isCalifornia = false;
        _isDetectCountryDone = true;
        return;
    }
    std::string why;
    const auto country = Country::Parse(response.body, &why);
    if (!country) {
        // Left undone on purpose: the time limit decides, as for a service that never answers.
        eng::Log::Warning("Geolocation answer not read: " + why);
        return;
    }
    // The search is case-sensitive and accepts the word anywhere in the region name; an empty name
    // gives false.
    isCalifornia = country->regionName.find("California") != std::string::npos;
    _isDetectCountryDone = true;
}

bool CDPR_CCPA::AwaitsAnswer() const {
    if (isComplete) return false;
    const eng::GameObject* root = PanelsRoot();
    // The stored key alone is not enough: ShowAgain leaves it in place while the question is open
    // again, and then the active root gives true. During Setup with a stored answer the root is
    // off, so detection does not hold back an app-open advert.
    return !eng::PlayerPrefs::HasKey(KEY_CONSENT) || (root != nullptr && root->IsActiveSelf());
}

void CDPR_CCPA::ShowPanel(bool california) {
    if (eng::GameObject* root = PanelsRoot()) root->SetActive(true);
    SetActive(GDPR, !california);
    SetActive(CCPA, california);
}

void CDPR_CCPA::ShowAgain() {
    // A setup still waiting would, with an answer stored, hide the reopened panel in its last
    // step, so it is stopped first.
    StopRoutine(setupRoutine);
    StopRoutine(timeoutTask);
    // The region stored by the last finished setup wins; isCalifornia is used only when none is
    // stored.
    const bool california = eng::PlayerPrefs::GetInt(KEY_IS_CALIFORNIA, isCalifornia ? 1 : 0) == 1;
    toggleAge = california ? toggleAgeCCPA : toggleAgeGDPR;
    isComplete = false;
    ShowPanel(california);
}

void CDPR_CCPA::Btn_Agree() {
    Answer(true);
}

void CDPR_CCPA::BtnNoThanks() {
    Answer(false);
}

void CDPR_CCPA::Answer(bool agree) {
    isAgree = agree;
    eng::PlayerPrefs::SetInt(KEY_CONSENT, agree ? 1 : 0);
    // An answer is worth keeping at once, not at the next save of the record.
    eng::PlayerPrefs::Save();
    // From here AwaitsAnswer gives false, which lets a waiting app-open advert request go on.
    isComplete = true;
    if (eng::GameObject* root = PanelsRoot()) root->SetActive(false);
    ApplyAnswer();
}

void CDPR_CCPA::ApplyAnswer() const {
    OutsideServices::Analytics().SetUploadAllowed(isAgree);
    OutsideServices::Attribution().SetUploadAllowed(isAgree);
}

void CDPR_CCPA::Btn_Ruler2() {
    const std::string& url = OutsideServices::Settings().privacyPolicyUrl;
    if (!OutsideServices::Browser().OpenUrl(url))
        eng::Log::Warning("Privacy policy not opened: " + (url.empty() ? "no address set" : url));
}
