#include "framework/input/text_entry_queue.h"

#include "framework/input/input_state.h"

namespace fw {

namespace {

void Press(InputState& state, const char* key) {
  state.KeyDown(key);
  state.KeyUp(key);
}

}  // namespace

void TextEntryQueue::FeedFrame(bool fieldFocused, InputState& state) {
  bool backspaceTaken = false;
  while (!ops_.empty()) {
    const Op& op = ops_.front();
    switch (op.kind) {
      case Kind::Composition:
        state.SetComposition(op.text);
        break;
      case Kind::Text:
        // Text after this frame's Backspace would be inserted before it runs.
        if (backspaceTaken) return;
        state.TextCommit(op.text);
        break;
      case Kind::Backspace:
        if (backspaceTaken) return;
        Press(state, "Backspace");
        backspaceTaken = true;
        break;
      case Kind::Enter:
      case Kind::Dismissed:
        // The frame ends here: what follows was typed after the submit.
        if (op.kind == Kind::Enter)
          Press(state, "Return");
        else if (fieldFocused)
          Press(state, "Escape");
        ops_.pop_front();
        return;
    }
    ops_.pop_front();
  }
}

}  // namespace fw
