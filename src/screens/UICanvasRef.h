#pragma once

#include "frame/Enums.h"
#include "platform/core/Prefab.h"

// A screen id and its template (a code-built factory whose root carries a UICanvas).
struct UICanvasRef {
    UICanvasID Id = UICanvasID::Home;
    eng::Prefab Canvas;
};
