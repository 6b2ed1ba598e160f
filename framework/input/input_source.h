// Something that feeds InputState at the start of a frame: the SDL event
// pump, the input script. The input system polls each in the order added.
#pragma once

namespace fw {

class Engine;
class InputState;

class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(Engine& engine, InputState& state) = 0;
};

}  // namespace fw
