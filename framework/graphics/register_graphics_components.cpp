#include "framework/graphics/register_graphics_components.h"

#include "framework/graphics/sprite.h"

namespace fw {
void RegisterGraphicsComponents(ComponentRegistry& registry) { registry.Register<Sprite>(); }
}  // namespace fw
