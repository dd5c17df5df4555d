#pragma once

// The bonus state lives with the block field it shoots through.
#include "bonus/PlayerBonusState.h"
