#pragma once

#include <memory>
#include <string>

namespace eng {

// What the store hands back for one review flow; passed on to the launch unchanged.
struct ReviewInfo {
    std::string token;
};

// One asynchronous step of the review service. The game polls it once per frame; the binding
// sets isDone (and error, empty on success) when the step has finished.
struct ReviewOperation {
    bool isDone = false;
    std::string error;
    ReviewInfo result;
};

// The store's in-app review prompt: request a flow, then launch it with what the request
// returned. The store decides on its own whether a prompt really shows; neither step says.
class IStoreReview {
public:
    virtual ~IStoreReview() = default;
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

}  // namespace eng
