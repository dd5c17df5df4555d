#pragma once

namespace eng {

// Whether the device is online. Polled every frame, so it must answer at once from what the
// binding already knows.
class INetworkReachability {
public:
    virtual ~INetworkReachability() = default;
    virtual bool IsReachable() const = 0;
};

}  // namespace eng
