/*
 * Answers each review step on the spot: every call logs a line and returns a fresh operation whose
 * isDone is already set, so a caller polling it never waits on the desktop.
 */
#include "platform/desktop/DesktopStoreReview.h"

#include "platform/core/Log.h"

namespace eng {

std::shared_ptr<ReviewOperation> DesktopStoreReview::RequestReviewFlow() {
    Log::Debug("Store review requested (no store on the desktop: nothing is opened)");
    auto op = std::make_shared<ReviewOperation>();
    op->result.token = "desktop";
    op->isDone = true;
    return op;
}

std::shared_ptr<ReviewOperation> DesktopStoreReview::LaunchReviewFlow(const ReviewInfo&) {
    Log::Debug("Store review flow launched (desktop: no prompt)");
    auto op = std::make_shared<ReviewOperation>();
    op->isDone = true;
    return op;
}

}  // namespace eng
