/*
 * Holds one atomic flag, so a test can switch the network on or off while another thread reads it
 * without a lock.
 */
#pragma once

#include <atomic>

#include "platform/api/INetworkReachability.h"

namespace eng {

// Test double: online unless told otherwise.
class NullNetworkReachability : public INetworkReachability {
public:
    explicit NullNetworkReachability(bool initial = true) : reachable(initial) {}
    bool IsReachable() const override { return reachable.load(); }
    void SetReachable(bool value) { reachable = value; }

private:
    std::atomic<bool> reachable;
};

}  // namespace eng
