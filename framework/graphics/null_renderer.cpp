#include "framework/graphics/null_renderer.h"

namespace fw {

void NullRenderer::Render(const DrawList& list) {
  ++stats_.frames;
  stats_.lastFrameCommands = list.size();
  stats_.commands += list.size();
}

}  // namespace fw
