#pragma once

#include <cstddef>

namespace eng {

// Runs every live tween once per frame (see Tween.h for the tween API).
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    void Update(float scaledDelta, float realDelta);
    void KillAll();
    size_t ActiveCount() const;
};

}  // namespace eng
