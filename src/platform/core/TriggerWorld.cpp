#include "platform/core/TriggerWorld.h"

namespace eng {

TriggerWorld::TriggerWorld() = default;
TriggerWorld::~TriggerWorld() = default;
void TriggerWorld::Pass() {}

}  // namespace eng
