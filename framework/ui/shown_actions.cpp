/*
 * Runs the actions once, however many activations came before the tick.
 */
#include "framework/ui/shown_actions.h"

namespace fw {

void ShownActions::OnFrameTick() {
  if (!pending_) return;
  // Cleared first, so an activation caused by the actions stays pending.
  pending_ = false;
  InvokeAll(actions_);
}

}  // namespace fw
