#pragma once

#include "platform/core/Component.h"

// Marks the full-screen blocker shown while an advert is being opened. No behaviour.
class AdsBlocker : public eng::Component {};
