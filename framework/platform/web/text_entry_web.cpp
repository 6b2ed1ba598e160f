/*
 * Carries text entry between the page's hidden input and the game. Poll drains what the page
 * gathered into queue_ and lets the queue feed InputState for this frame; Publish, run after the
 * frame, sends back the field rectangles and the focused field's text.
 */
#include "framework/platform/web/text_entry_web.h"

#include <emscripten/emscripten.h>

#include <array>
#include <string>

#include "framework/input/input_state.h"
#include "framework/input/input_system.h"
#include "framework/runtime/engine.h"

// The page's side lives in text_entry.js (a --pre-js of the page).
EM_JS(int, kestrumble_entry_take, (char* buffer, int capacity), {
  var op = Module["kestrumbleEntry"] && Module["kestrumbleEntry"].take();
  if (!op) return 0;
  stringToUTF8(op.text || "", buffer, capacity);
  return op.kind;
});
EM_JS(void, kestrumble_entry_begin, (), {
  if (Module["kestrumbleEntry"]) Module["kestrumbleEntry"].beginFields();
});
EM_JS(void, kestrumble_entry_field, (float left, float top, float right, float bottom, const char* text), {
  if (Module["kestrumbleEntry"]) Module["kestrumbleEntry"].addField(left, top, right, bottom, UTF8ToString(text));
});
EM_JS(void, kestrumble_entry_end, (int focused, const char* text, int settled), {
  if (Module["kestrumbleEntry"]) Module["kestrumbleEntry"].endFields(!!focused, UTF8ToString(text), !!settled);
});

namespace fw {

void WebTextEntry::Poll(Engine&, InputState& state) {
  std::array<char, 1024> buffer{};
  // Kind 0 means the page has nothing more and ends the loop; text beyond the buffer's 1023 bytes
  // is cut.
  while (const int kind = kestrumble_entry_take(buffer.data(), static_cast<int>(buffer.size()))) {
    if (kind < 1 || kind > 5) continue;
    queue_.Push({static_cast<TextEntryQueue::Kind>(kind), std::string(buffer.data())});
  }
  queue_.FeedFrame(system_.focusedField() != nullptr, state);
}

void WebTextEntry::Publish(Engine& engine, const InputState& state) {
  const Viewport& vp = state.viewport();
  const float w = static_cast<float>(vp.windowWidth()), h = static_cast<float>(vp.windowHeight());
  // The edges below are divided by the window size, so an empty window publishes nothing.
  if (w <= 0.0f || h <= 0.0f) return;
  kestrumble_entry_begin();
  std::string focusedText;
  bool focused = false;
  for (const InputSystem::FieldArea& f : system_.FieldAreas(engine)) {
    const RectF& r = f.window;
    // Edges go out as fractions of the window: x = 320 in a 1280 wide window is 0.25.
    kestrumble_entry_field(r.x / w, r.y / h, (r.x + r.w) / w, (r.y + r.h) / h, f.text.c_str());
    if (f.focused) {
      focused = true;
      focusedText = f.text;
    }
  }
  // The last argument is true only when no typed entry still waits in queue_.
  kestrumble_entry_end(focused, focusedText.c_str(), queue_.empty());
}

}  // namespace fw
