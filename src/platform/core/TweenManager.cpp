#include "platform/core/TweenManager.h"

namespace eng {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;
void TweenManager::Update(float, float) {}
void TweenManager::KillAll() {}
size_t TweenManager::ActiveCount() const { return 0; }

}  // namespace eng
