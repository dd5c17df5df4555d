/*
 * Brings the analytics service up, then copies the remote settings into the ads manager. Start
 * runs a routine that asks for the dependency check, waits for firebaseIniting to fall and fetches
 * if fireBaseReady has risen. OnFetchEnded then activates the values and RefrectProperties copies
 * them over. OnSetUserProperty waits on fireBaseReady too, so properties asked for early go out
 * later. Exceptions from the service calls are caught and logged, and a failed fetch leaves the
 * ads manager's fields as they were.
 */
#include "services/FirebaseManager.h"

#include <exception>

#include "frame/SingletonClaim.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "services/AdsManager.h"
#include "services/OutsideServices.h"

void FirebaseManager::Awake() {
    // An instance that loses the claim just marks itself, and Start then returns before a second
    // check and fetch can run.
    if (!ClaimSingleton(Ins, this, false)) {
        duplicate = true;
        return;
    }
    firebaseIniting = true;
}

void FirebaseManager::Start() {
    if (duplicate) return;
    // The wait ends on any outcome of the check; fireBaseReady, read afterwards, tells success
    // from failure.
    StartRoutine(eng::Routines::Sequence()
                     .Do([this] { CheckDependencies(); })
                     .WaitUntil([this] { return !firebaseIniting; })
                     .Do([this] {
                         if (fireBaseReady) {
                             OutsideServices::Analytics().SetLogLevel(
                                 eng::AnalyticsLogLevel::Debug);
                             fetch([](bool) {});
                         } else {
                             eng::Log::Error("Ko khởi tạo đc Firebase");
                         }
                     }));
}

void FirebaseManager::CheckDependencies() {
    try {
        eng::Ref<FirebaseManager> self(this);
        OutsideServices::Analytics().CheckAndFixDependencies(
            [self](eng::AnalyticsDependencyStatus status) {
                // The Ref is resolved on the main thread, at the moment of use, and the answer is
                // dropped if the manager is gone by then.
                eng::MainThreadQueue::Post([self, status] {
                    if (FirebaseManager* manager = self.Get()) manager->OnDependencyAnswer(status);
                });
            });
    } catch (const std::exception& e) {
        // After a throw no answer may come, so the flag falls here; otherwise the wait in Start
        // would never end.
        firebaseIniting = false;
        eng::Log::Error(std::string("Lỗi khởi tạo Firebase:") + e.what());
    }
}

void FirebaseManager::OnDependencyAnswer(const eng::AnalyticsDependencyStatus& status) {
    firebaseIniting = false;
    if (status.available)
        fireBaseReady = true;
    else
        eng::Log::Error("Lỗi dependencies của Firebase: " + status.name);
}

void FirebaseManager::fetch(std::function<void(bool)> completionHandler) {
    try {
        eng::IRemoteConfig& config = OutsideServices::RemoteConfig();
        config.SetConfigSettings(config.GetConfigSettings());
        eng::Ref<FirebaseManager> self(this);
        // The handler travels with the callback, as the fetch outlives this call.
        config.Fetch(0, [self, handler = std::move(completionHandler)](
                            eng::RemoteFetchStatus status, std::string) {
            eng::MainThreadQueue::Post([self, handler, status] {
                if (FirebaseManager* manager = self.Get()) manager->OnFetchEnded(status, handler);
            });
        });
    } catch (const std::exception& e) {
        // Code polling this flag is released on failure as well: done means ended, not succeeded.
        is_remote_config_done = true;
        eng::Log::Debug(e.what());
    }
}

void FirebaseManager::OnFetchEnded(eng::RemoteFetchStatus status,
                                   const std::function<void(bool)>& handler) {
    is_remote_config_done = true;
    if (status != eng::RemoteFetchStatus::Success) {
        eng::Log::Warning("fetchTask Firebase Fail");
        is_remote_config_success = false;
        if (handler) handler(false);
        return;
    }
    eng::Log::Warning("fetchTask Firebase Commplete");
    try {
        // A failed activation is logged and the copy below still runs. The handler's true reports
        // the fetch itself; is_remote_config_success reports the copy.
        OutsideServices::RemoteConfig().Activate(nullptr);
    } catch (const std::exception& e) {
        eng::Log::Debug(e.what());
    }
    RefrectProperties();
    if (handler) handler(true);
}

// Built on the first call and kept until exit, so the reference stays valid. RefrectProperties
// spells the names out itself: a new key has to be added in both places.
const std::vector<std::string>& FirebaseManager::RemoteKeys() {
    static const std::vector<std::string> keys = {
        "AOA_FirstOpen",
        "AOA_SessionStart",
        "AOA_SwitchApps",
        "AOA_SwitchApps_Seconds",
        "isShowAdsInLv1_2",
        "Inter_Alphabet_exit",
        "Inter_Ball_exit",
        "Is_One_Shot_Obstacle",
        "Base_Ball_Addiction_Unlock_Gap",
        "Is_Speed_Up_On_Road",
        "Speed_up_on_running_level_threshold",
        "Is_App_Review",
    };
    return keys;
}

void FirebaseManager::RefrectProperties() {
    try {
        AdsManager* ads = AdsManager::Ins.Get();
        // Thrown into the catch below. A throw partway keeps the fields already copied and leaves
        // is_remote_config_success unchanged.
        if (!ads) throw std::runtime_error("the ads manager does not exist");
        const eng::IRemoteConfig& c = OutsideServices::RemoteConfig();
        // Unconditional: a key the server does not hold reads as the service's default (false,
        // 0) and replaces the local default.
        ads->AOA_FirstOpen = c.GetBool("AOA_FirstOpen");
        ads->AOA_SessionStart = c.GetBool("AOA_SessionStart");
        ads->AOA_SwitchApps = c.GetBool("AOA_SwitchApps");
        ads->AOA_SwitchApps_Seconds = c.GetInt64("AOA_SwitchApps_Seconds");
        ads->isShowAdsInLv1_2 = c.GetBool("isShowAdsInLv1_2");
        ads->Inter_Alphabet_exit = c.GetBool("Inter_Alphabet_exit");
        ads->Inter_Ball_exit = c.GetBool("Inter_Ball_exit");
        ads->Is_One_Shot_Obstacle = c.GetBool("Is_One_Shot_Obstacle");
        ads->Base_Ball_Addiction_Unlock_Gap = c.GetInt64("Base_Ball_Addiction_Unlock_Gap");
        ads->Is_Speed_Up_On_Road = c.GetBool("Is_Speed_Up_On_Road");
        ads->Speed_up_on_running_level_threshold =
            static_cast<int32_t>(c.GetInt64("Speed_up_on_running_level_threshold"));
        ads->Is_App_Review = c.GetBool("Is_App_Review");
        is_remote_config_success = true;
    } catch (const std::exception& e) {
        eng::Log::Debug(std::string("Error RefrectProperties: ") + e.what());
    }
}

void FirebaseManager::OnSetUserProperty() {
    // If the service never becomes ready, the routine goes on waiting and sends nothing.
    StartRoutine(eng::Routines::Sequence().WaitUntil([this] { return fireBaseReady; }).Do([this] {
        if (eng::Time::IsDevelopmentBuild()) return;
        try {
            AdsManager* ads = AdsManager::Ins.Get();
            if (!ads) throw std::runtime_error("the ads manager does not exist");
            // 86400 seconds make a day, so a gap of 172800 seconds is sent as 2.
            OnSetProperty("retent_type",
                          std::to_string((ads->timeLastOpen - ads->timeInstall) / 86400));
            OnSetProperty("days_played", std::to_string(ads->daysPlayed));
        } catch (const std::exception& e) {
            eng::Log::Error(std::string("Firebase: (Userproperties) Error: ") + e.what());
        }
    }));
}

// Catches for itself, so a failure on the first property does not stop the second.
void FirebaseManager::OnSetProperty(const std::string& key, const std::string& value) {
    try {
        OutsideServices::Analytics().SetUserProperty(key, value);
    } catch (const std::exception& e) {
        eng::Log::Error("Lỗi UserProperty của Firebase: " + key + " _ " + e.what());
    }
}
