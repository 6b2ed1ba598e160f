// Timed input from a file of JSON lines (the headless runner's
// --input-script), played through the same path a person's input takes:
//   {"t": 3.0, "click": "Canvas/Pausa"}                     press and release a button
//   {"t": 4.0, "type": "Ana", "into": "Canvas/ponerNick/Input"}  focus a field and type
//   {"t": 5.0, "key": "Left", "down": true}                 a key goes down (false: up)
//   {"t": 6.0, "pointer": [x, y], "down": true}             a finger, in pixels of a
//                                                           1280x720 window; without
//                                                           "down" it moves while held
// "t" counts seconds of frames run since the script started: game time until
// the first pause or scene change, and unlike game time it keeps running
// through a pause, so a script can resume what it paused. Blank lines are
// skipped. Lines with the same "t" play in file order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/input/input_source.h"

namespace fw {

class InputSystem;

class InputScript : public InputSource {
 public:
  enum class Kind { Click, Type, Key, Pointer };
  struct Step {
    int line = 0;    // 1-based, for messages
    double t = 0.0;  // seconds since the script started
    Kind kind = Kind::Click;
    std::string path;   // click: the button; type: the field
    std::string text;   // type: the text; key: the key name
    bool down = false;  // key, pointer
    bool hasDown = false;
    float x = 0.0f, y = 0.0f;  // pointer, 1280x720 window pixels
  };

  /// The id of the script's pointer in InputState.
  static constexpr int kPointerId = 1000;

  /// Parses the whole text; on the first bad line returns nullopt with one
  /// message naming `source` and the line number.
  static std::optional<InputScript> Parse(std::string_view text, const std::string& source, std::string& error);
  static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);

  /// Clicks and typing go through this system; required before the first Poll.
  void Bind(InputSystem& system) { system_ = &system; }
  void Poll(Engine& engine, InputState& state) override;

  const std::vector<Step>& steps() const { return steps_; }
  bool finished() const { return next_ >= steps_.size(); }
  double elapsed() const { return elapsed_; }

 private:
  void Play(Engine& engine, InputState& state, const Step& step);

  std::string source_;
  std::vector<Step> steps_;  // sorted by t, stable
  std::size_t next_ = 0;
  double elapsed_ = 0.0;
  bool polledOnce_ = false;
  InputSystem* system_ = nullptr;
};

}  // namespace fw
