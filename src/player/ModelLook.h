#pragma once

#include "frame/TemplateDesc.h"
#include "platform/core/Component.h"

// What a model copy looks like: the configured template it was made from (its name and settings:
// skin, colours, glyph or costume style). The renderer draws the model from this.
class ModelLook : public eng::Component {
public:
    TemplateDesc look;
};
