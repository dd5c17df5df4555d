/*
 * Turns each review call into an operation that is finished on return or, while held, parked until
 * Finish.
 */
#include "platform/null/NullStoreReview.h"

namespace eng {

std::shared_ptr<ReviewOperation> NullStoreReview::RequestReviewFlow() {
    return Start("RequestReviewFlow", requestError);
}

std::shared_ptr<ReviewOperation> NullStoreReview::LaunchReviewFlow(const ReviewInfo& info) {
    return Start("LaunchReviewFlow " + info.token, "");
}

std::shared_ptr<ReviewOperation> NullStoreReview::Start(std::string call, std::string error) {
    calls.push_back(std::move(call));
    auto op = std::make_shared<ReviewOperation>();
    // The number is the call count after this one was added, shared by requests and launches: a
    // request gets review-1 and the launch after it review-2.
    op->result.token = "review-" + std::to_string(calls.size());
    if (hold) {
        pending.push_back(op);
        // Kept in step with pending, as Finish pairs the two by index.
        pendingErrors.push_back(std::move(error));
        return op;
    }
    op->error = std::move(error);
    op->isDone = true;
    return op;
}

void NullStoreReview::Finish() {
    for (size_t i = 0; i < pending.size(); ++i) {
        pending[i]->error = pendingErrors[i];
        pending[i]->isDone = true;
    }
    pending.clear();
    pendingErrors.clear();
}

}  // namespace eng
