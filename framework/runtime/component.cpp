/*
 * Reaches the engine and the lifetime token through the owner, which must be set.
 */
#include "framework/runtime/component.h"

#include "framework/runtime/game_object.h"

namespace fw {

Engine& Component::engine() const { return owner_->engine(); }

const std::shared_ptr<Lifetime>& Component::lifetimeToken() const { return owner_->lifetimeToken(); }

}  // namespace fw
