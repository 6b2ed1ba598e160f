/*
 * Reads timed input steps from JSON lines and plays them into InputState as their time comes.
 * Parse checks each line through ParseLine, stops at the first bad one and sorts the steps by
 * time. Poll then adds up frame times and hands every step that is due to Play, moving an index
 * that never goes back, so a script plays once. Clicks and typing also need the InputSystem set by
 * Bind; keys and pointer steps do not.
 */
#include "framework/input/input_script.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/graphics/viewport.h"
#include "framework/input/input_state.h"
#include "framework/input/input_system.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/read_file.h"

namespace fw {
namespace {

// The key names a script may use. Checking against this list makes a misspelt key fail when the
// script is parsed instead of doing nothing during the run.
constexpr std::array<std::string_view, 15> kKeys = {"Left",   "Right", "Up",     "Down",      "A",   "D", "W", "S",
                                                    "Escape", "P",     "Return", "Backspace", "F11", "M", "N"};

// Each line plays at the first frame that starts at or after its time; the
// slack absorbs the rounding of summed frame times (60 x 1/60 s).
constexpr double kTimeSlack = 1e-6;

// Fills step from one parsed line. Every failure must set why, since Parse looks at that text and
// not at the returned bool. The "why = ..., false" form stores the message and returns false in
// one statement.
bool ParseLine(const nlohmann::json& j, InputScript::Step& step, std::string& why) {
  if (!j.is_object()) return why = "expected a JSON object", false;
  if (!j.contains("t") || !j["t"].is_number()) return why = "\"t\" (seconds) is missing or not a number", false;
  step.t = j["t"].get<double>();
  if (!std::isfinite(step.t) || step.t < 0.0) return why = "\"t\" must be a finite number of seconds, 0 or more", false;

  // Also keeps a line to one action: {"t": 1, "click": "A", "key": "P"} is taken as a click and
  // then refused for its unexpected "key".
  auto allowOnly = [&](std::initializer_list<std::string_view> keys) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
        return why = "unexpected key \"" + it.key() + "\"", false;
    return true;
  };
  // Returns false only with why set. An optional flag that is absent succeeds and leaves hasDown
  // false, which Play reads as a move.
  auto downFlag = [&](bool required) {
    if (!j.contains("down")) {
      if (required) why = "\"down\" (true or false) is missing";
      return !required;
    }
    if (!j["down"].is_boolean()) return why = "\"down\" must be true or false", false;
    step.down = j["down"].get<bool>();
    step.hasDown = true;
    return true;
  };
  auto nonEmptyString = [&](const char* key) {
    if (!j[key].is_string() || j[key].get<std::string>().empty())
      return why = std::string("\"") + key + "\" must be a non-empty string", false;
    return true;
  };

  if (j.contains("click")) {
    step.kind = InputScript::Kind::Click;
    if (!allowOnly({"t", "click"}) || !nonEmptyString("click")) return false;
    step.path = j["click"].get<std::string>();
    return true;
  }
  if (j.contains("type")) {
    step.kind = InputScript::Kind::Type;
    if (!allowOnly({"t", "type", "into"})) return false;
    // An empty string is allowed here: the field still gets focus, and TextCommit ignores the
    // empty text.
    if (!j["type"].is_string()) return why = "\"type\" must be a string", false;
    if (!j.contains("into")) return why = "\"type\" needs \"into\": the path of the field", false;
    if (!nonEmptyString("into")) return false;
    step.text = j["type"].get<std::string>();
    step.path = j["into"].get<std::string>();
    return true;
  }
  if (j.contains("key")) {
    step.kind = InputScript::Kind::Key;
    if (!allowOnly({"t", "key", "down"}) || !nonEmptyString("key") || !downFlag(true)) return false;
    step.text = j["key"].get<std::string>();
    if (std::find(kKeys.begin(), kKeys.end(), step.text) == kKeys.end())
      return why = "unknown key \"" + step.text + "\"", false;
    return true;
  }
  if (j.contains("pointer")) {
    step.kind = InputScript::Kind::Pointer;
    // "down" is optional for a pointer but required for a key, as only a pointer can move without
    // changing state.
    if (!allowOnly({"t", "pointer", "down"}) || !downFlag(false)) return false;
    const auto& p = j["pointer"];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      return why = "\"pointer\" must be [x, y] in pixels of a 1280x720 window", false;
    step.x = p[0].get<float>();
    step.y = p[1].get<float>();
    if (!std::isfinite(step.x) || !std::isfinite(step.y)) return why = "\"pointer\" coordinates must be finite", false;
    return true;
  }
  return why = "expected one of \"click\", \"type\", \"key\" or \"pointer\"", false;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& source, std::string& error) {
  InputScript script;
  script.source_ = source;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Blank lines are still counted above, so messages give the line's number in the file. The \r
    // covers files with Windows line endings.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Step step;
    step.line = number;
    std::string why;
    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded())
      why = "not valid JSON";
    else
      ParseLine(j, step, why);
    if (!why.empty()) {
      error = "input script " + source + " line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
    script.steps_.push_back(std::move(step));
  }
  // Poll only looks at the next step, so an early step left behind a later one would be held up
  // until that one played.
  std::stable_sort(script.steps_.begin(), script.steps_.end(), [](const Step& a, const Step& b) { return a.t < b.t; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
  std::string text;
  // A result that tests true means the read failed.
  if (ReadWholeFile(file, text)) {
    error = "input script " + file.string() + ": cannot be read";
    return std::nullopt;
  }
  return Parse(text, file.string(), error);
}

void InputScript::Poll(Engine& engine, InputState& state) {
  // Poll runs before the frame's clock step, so the time read here is the
  // previous frame's: the sum is the start time of the frame about to run.
  // A covering video suspends the engine and the script must still reach its
  // skip button; a suspended clock keeps its last frame time, the fixed one of a headless run.
  if (polledOnce_) elapsed_ += engine.clock().unscaledDeltaTime();
  // The first poll adds no time, so steps at t 0 play in the first frame. At 1/60 s per frame, a
  // step at 0.05 plays on the fourth poll, when three frame times have been added.
  polledOnce_ = true;
  while (next_ < steps_.size() && steps_[next_].t <= elapsed_ + kTimeSlack) Play(engine, state, steps_[next_++]);
}

void InputScript::Play(Engine& engine, InputState& state, const Step& step) {
  auto complain = [&](const std::string& why) {
    engine.log().Write("input script " + source_ + " line " + std::to_string(step.line) + ": " + why);
  };
  std::string why;
  switch (step.kind) {
    case Kind::Click:
      // The conditional inside picks the message: why is filled in only if a system was there to
      // be asked.
      if (!system_ || !system_->ClickButton(engine, step.path, why)) complain(system_ ? why : "no input system bound");
      break;
    case Kind::Type:
      // Focus has to come before the text. If it fails the text is dropped, as the intended field
      // would not be the one receiving it.
      if (!system_ || !system_->FocusField(engine, step.path, why)) {
        complain(system_ ? why : "no input system bound");
        break;
      }
      state.TextCommit(step.text);
      break;
    case Kind::Key:
      if (step.down)
        state.KeyDown(step.text);
      else
        state.KeyUp(step.text);
      break;
    // In a 2560x1440 window the script's [640, 360] becomes (1280, 720), so one script works at
    // any window size.
    case Kind::Pointer: {
      // Script pixels are those of a 1280x720 window, i.e. canvas pixels.
      const Point2 w = state.viewport().CanvasToWindow({step.x, step.y});
      if (!step.hasDown)
        state.PointerMove(kPointerId, w.x, w.y);
      else if (step.down)
        state.PointerDown(kPointerId, w.x, w.y);
      else
        state.PointerUp(kPointerId, w.x, w.y);
      break;
    }
  }
}

}  // namespace fw
