#pragma once

#include <memory>

#include "platform/api/IStoreReview.h"

namespace eng {

// A desktop build has no store to rate the game in: both steps finish at once and the request
// is only written to the log, so a player is never sent anywhere.
class DesktopStoreReview : public IStoreReview {
public:
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;
};

}  // namespace eng
