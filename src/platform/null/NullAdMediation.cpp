/*
 * Records each show first, then either throws the set message or uses up the unit's readiness.
 */
#include "platform/null/NullAdMediation.h"

#include <stdexcept>

namespace eng {

void NullAdMediation::Show(std::string call, const std::string& unit) {
    Record(std::move(call));
    if (throwOnShow) throw std::runtime_error(*throwOnShow);
    ready.erase(unit);
}

}  // namespace eng
