/*
 * Stands in as the log's sink for as long as it lives, copying analytics lines to standard output
 * while a console sink of its own still gets each line. The clock starts in the constructor, and
 * the per-frame call reads it once, when the home screen is first found open.
 */
#include "RunReport.h"

#include <cstdio>
#include <string>

#include "screens/UIManager.h"
#include "services/AdsManager.h"

namespace {

constexpr std::string_view kEventPrefix = "Analytics event: ";

}  // namespace

RunReport::RunReport() : started(std::chrono::steady_clock::now()) {
    eng::Log::SetSink(this);
}

RunReport::~RunReport() {
    // The log holds a bare pointer to this object, so it must let go before the object is gone.
    eng::Log::SetSink(nullptr);
}

void RunReport::Write(eng::LogLevel level, std::string_view text) {
    if (text.substr(0, kEventPrefix.size()) == kEventPrefix) {
        // A string_view need not end in a null, which %s relies on, hence the copy.
        const std::string name(text.substr(kEventPrefix.size()));
        std::printf("event %s\n", name.c_str());
        // Standard output into a pipe is normally buffered in blocks; without the flush a watching
        // program would get the event late.
        std::fflush(stdout);
    }
    console.Write(level, text);
}

void RunReport::AfterFrame(eng::Engine&) {
    // homeSeen makes this a one-time report; until then a UI manager that does not exist yet just
    // means another try next frame.
    if (homeSeen || !UIManager::ins || !UIManager::ins->IsUICanvasOpened(UICanvasID::Home)) return;
    homeSeen = true;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("home %.3f\n", seconds);
    if (const AdsManager* a = AdsManager::Ins.Get()) {
        std::printf(
            "remote AOA_FirstOpen=%d AOA_SessionStart=%d AOA_SwitchApps=%d "
            "AOA_SwitchApps_Seconds=%lld isShowAdsInLv1_2=%d Inter_Alphabet_exit=%d "
            "Inter_Ball_exit=%d Is_One_Shot_Obstacle=%d Base_Ball_Addiction_Unlock_Gap=%lld "
            "Is_Speed_Up_On_Road=%d Speed_up_on_running_level_threshold=%d Is_App_Review=%d\n",
            a->AOA_FirstOpen, a->AOA_SessionStart, a->AOA_SwitchApps,
            static_cast<long long>(a->AOA_SwitchApps_Seconds), a->isShowAdsInLv1_2,
            a->Inter_Alphabet_exit, a->Inter_Ball_exit, a->Is_One_Shot_Obstacle,
            static_cast<long long>(a->Base_Ball_Addiction_Unlock_Gap), a->Is_Speed_Up_On_Road,
            static_cast<int>(a->Speed_up_on_running_level_threshold), a->Is_App_Review);
    }
    std::fflush(stdout);
}
