#pragma once

#include <string>

// One paid advert impression, handed from the advert wrapper to the analytics facade.
struct ImpressionData {
    std::string CountryCode;
    std::string NetworkName;
    std::string AdUnitIdentifier;
    std::string Placement;
    double Revenue = 0.0;  // US dollars
    std::string AdFormat;  // "interstitial", "video_reward" or "Banner"
};
