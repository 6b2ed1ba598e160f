// A text input field: it takes focus when pressed, shows a caret, and receives
// the platform's text input (so accents and IME composition arrive as UTF-8),
// with backspace removing one whole character. `maxCharacters` bounds what fits
// on screen only; the game itself passes the text on unchanged.
#pragma once

#include <string>

#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"

namespace fw {

class InputField : public Component {
 public:
  static constexpr std::string_view kTypeName = "InputField";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(FieldVisitor& f) override {
    f.Field("text", text_);
    f.Field("placeholder", placeholder_);
    f.Field("maxCharacters", maxCharacters_);
    f.Field("size", size_);
    f.Field("layer", layer_);
    f.Field("submit", submit_);
  }

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  /// Appends UTF-8 text up to the character bound; returns false when nothing fit.
  bool Insert(std::string_view utf8);
  /// Removes the last character (a whole UTF-8 sequence).
  void Backspace();
  /// Enter: runs the submit actions (the save button's).
  void Submit() { InvokeAll(submit_); }

  bool focused() const { return focused_; }
  void SetFocused(bool on) { focused_ = on; }
  /// Text being composed by an input method, shown after the caret until committed.
  const std::string& composition() const { return composition_; }
  void SetComposition(std::string text) { composition_ = std::move(text); }
  const std::string& placeholder() const { return placeholder_; }
  int maxCharacters() const { return maxCharacters_; }
  float width() const { return size_.x; }
  float height() const { return size_.y; }
  int layer() const { return layer_; }

 private:
  std::string text_;
  std::string placeholder_;
  std::string composition_;
  int maxCharacters_ = 25;
  Vec3 size_{420.0f, 64.0f, 0.0f};
  int layer_ = 90;
  bool focused_ = false;
  ActionList submit_;
};

}  // namespace fw
