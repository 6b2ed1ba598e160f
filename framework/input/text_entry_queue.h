// Typing that arrives faster than frames: what a page's text input reports
// (text, Backspace, Enter, the input method's composition, the keyboard being
// closed) queued in order and handed to InputState as frames can take it.
// A frame sees each key pressed at most once and gives the focused field its
// text, then its Backspace, then its Enter; so one frame takes text, at most
// one Backspace and an Enter, in that order, and the rest waits.
#pragma once

#include <deque>
#include <string>

namespace fw {

class InputState;

class TextEntryQueue {
 public:
  enum class Kind { Text = 1, Backspace = 2, Enter = 3, Dismissed = 4, Composition = 5 };
  struct Op {
    Kind kind;
    std::string text;  // Text and Composition only
  };

  void Push(Op op) { ops_.push_back(std::move(op)); }
  bool empty() const { return ops_.empty(); }
  /// Feeds one frame's share. A closed keyboard leaves the field as Escape
  /// does; with no field focused Escape would pause a match, so it is only
  /// sent while `fieldFocused`.
  void FeedFrame(bool fieldFocused, InputState& state);

 private:
  std::deque<Op> ops_;
};

}  // namespace fw
