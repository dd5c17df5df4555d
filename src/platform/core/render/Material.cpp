/*
 * Builds a shared material from a name, a colour and two flags; the other fields keep their
 * defaults.
 */
#include "platform/core/render/Material.h"

namespace eng {

std::shared_ptr<Material> Material::Create(std::string name, Color color, bool transparent,
                                           bool unlit) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->transparent = transparent;
    m->unlit = unlit;
    return m;
}

}  // namespace eng
