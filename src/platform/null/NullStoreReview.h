#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/IStoreReview.h"

namespace eng {

// Test double: records the calls. Operations finish at once unless held; a held one finishes
// when the test calls Finish(). A request can be made to fail.
class NullStoreReview : public IStoreReview {
public:
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;

    // Requests fail with this error while it is not empty.
    std::string requestError;
    // While set, operations stay pending until Finish().
    bool hold = false;
    void Finish();

    const std::vector<std::string>& Calls() const { return calls; }

private:
    std::shared_ptr<ReviewOperation> Start(std::string call, std::string error);

    std::vector<std::string> calls;
    std::vector<std::shared_ptr<ReviewOperation>> pending;
    std::vector<std::string> pendingErrors;
};

}  // namespace eng
