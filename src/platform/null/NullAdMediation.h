/*
 * Answers mediation calls by writing them down as text, method name first and arguments after, in
 * one list that tests read through Calls or CountCalls. Readiness is separate state: a load call
 * is only recorded and does not make its unit ready, so a test calls SetReady first. A show that
 * does not throw takes the readiness away again, and the unit must be marked again before the next
 * one.
 */
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/api/IAdMediation.h"

namespace eng {

// Test double: serves nothing on its own. It records every call; tests mark units ready and
// raise the callbacks themselves through the public events, or make a call throw.
class NullAdMediation : public IAdMediation {
public:
    void SetUserId(const std::string& userId) override { Record("SetUserId " + userId); }
    void SetSdkKey(const std::string& sdkKey) override { Record("SetSdkKey " + sdkKey); }
    // The flag flips within the call, with no wait for Poll, and stays set from then on.
    void InitializeSdk() override {
        Record("InitializeSdk");
        initializedFlag = true;
    }
    bool IsInitialized() const override { return initializedFlag; }
    MediationConfiguration GetConfiguration() const override { return configuration; }

    void LoadInterstitial(const std::string& u) override { Record("LoadInterstitial " + u); }
    // One set serves every ad format, so only the unit id counts: after SetReady("a", true) this
    // and IsRewardedAdReady("a") are both true, and showing either format clears both.
    bool IsInterstitialReady(const std::string& u) const override { return ready.count(u) > 0; }
    void ShowInterstitial(const std::string& u) override { Show("ShowInterstitial " + u, u); }
    void LoadRewardedAd(const std::string& u) override { Record("LoadRewardedAd " + u); }
    bool IsRewardedAdReady(const std::string& u) const override { return ready.count(u) > 0; }
    void ShowRewardedAd(const std::string& u) override { Show("ShowRewardedAd " + u, u); }

    // The position is left out of the record, so tests cannot check it here; UpdateMRecPosition
    // does write it.
    void CreateBanner(const std::string& u, AdViewPosition) override {
        Record("CreateBanner " + u);
    }
    void SetBannerExtraParameter(const std::string& u, const std::string& k,
                                 const std::string& v) override {
        Record("SetBannerExtraParameter " + u + " " + k + "=" + v);
    }
    void SetBannerBackgroundColor(const std::string& u, uint32_t) override {
        Record("SetBannerBackgroundColor " + u);
    }
    void ShowBanner(const std::string& u) override { Record("ShowBanner " + u); }
    void HideBanner(const std::string& u) override { Record("HideBanner " + u); }
    void CreateMRec(const std::string& u, AdViewPosition) override { Record("CreateMRec " + u); }
    void LoadMRec(const std::string& u) override { Record("LoadMRec " + u); }
    // The position is written as its enum number, so reordering AdViewPosition changes the text
    // tests have to expect.
    void UpdateMRecPosition(const std::string& u, AdViewPosition p) override {
        Record("UpdateMRecPosition " + u + " " + std::to_string(static_cast<int>(p)));
    }
    void ShowMRec(const std::string& u) override { Show("ShowMRec " + u, u); }
    void HideMRec(const std::string& u) override { Show("HideMRec " + u, u); }
    void Poll() override {}

    void SetReady(const std::string& unit, bool value) {
        if (value)
            ready.insert(unit);
        else
            ready.erase(unit);
    }
    // Show and hide calls throw with this message while it is set.
    void SetThrowOnShow(std::optional<std::string> message) { throwOnShow = std::move(message); }
    void SetCountryCode(std::string code) { configuration.countryCode = std::move(code); }
    const std::vector<std::string>& Calls() const { return calls; }
    // Compares whole strings, arguments included: after LoadMRec("a"), counting "LoadMRec a" gives
    // 1 and counting "LoadMRec" gives 0.
    int CountCalls(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += (c == call);
        return n;
    }
    // Forgets the calls only; ready units, the initialized flag and the throw message stay.
    void ClearCalls() { calls.clear(); }

private:
    void Record(std::string call) { calls.push_back(std::move(call)); }
    void Show(std::string call, const std::string& unit);

    std::vector<std::string> calls;
    std::set<std::string> ready;
    std::optional<std::string> throwOnShow;
    MediationConfiguration configuration;
    bool initializedFlag = false;
};

}  // namespace eng
