// What the five worded labels share: 26 wordings and six font assets set in
// the scene, the text label on their own object, the font picked once at
// creation from the system language, and the text kept, on the first tick and
// every frame tick, as the language's wording followed by what the class
// appends (nothing, the level, the score or the credits). A frame whose
// wording, live value and label are as the last one left them composes
// nothing: the labels are shown every frame and change a few times a match.
#pragma once

#include <string>

#include "framework/device/system_language.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "framework/ui/text_label.h"

class LocalisedLabel : public fw::Behaviour {
 public:
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override { Refresh(); }
  void OnFrameTick() override { Refresh(); }

  /// The wording the language selects; languages without one of their own get `English_`.
  const std::string& WordingFor(fw::SystemLanguage language) const {
    if (wordingField_ && language == wordingLanguage_) return this->*wordingField_;  // every frame
    return PickWording(language);
  }
  /// The font asset the language selects; `style_Occidental` for every script not listed.
  const fw::FontRef& FontFor(fw::SystemLanguage language) const;

  std::string Bulgarian_, Czech_, Danish_, Dutch_, English_, Estonian_, Finnish_, French_, German_, Greek_,
      Italian_, Japanese_, Korean_, Latvian_, Lithuanian_, Norwegian_, Polish_, Portuguese_, Romanian_, Russian_,
      Slovak_, Slovenian_, Spanish_, Swedish_, ChineseSimplified_, Hungarian_;
  fw::Handle<fw::TextLabel> miText;  // replaced at creation by the label on the own object
  fw::FontRef style_Bulgarian;         // Bulgarian and Russian
  fw::FontRef style_ChineseSimplified; // the three Chinese values
  fw::FontRef style_Greek;
  fw::FontRef style_Japanese;
  fw::FontRef style_Korean;
  fw::FontRef style_Occidental;        // every other language

 protected:
  /// Appends what follows the wording to `out`; nothing for a label without
  /// a live value. Appending into the caller's buffer keeps a frame's text
  /// off the heap.
  virtual void AppendLiveSuffix(std::string& out) { (void)out; }
  /// Whether what AppendLiveSuffix would append may differ from the last
  /// time this was asked; a class that appends something overrides both.
  /// Asked once every refresh, so a class may remember the value it saw.
  virtual bool LiveSuffixChanged() { return false; }
  /// Runs before the text is composed (a label reading the store refreshes here).
  virtual void BeforeCompose() {}
  /// Appends the decimal digits of `value`, through a stack buffer.
  static void AppendInt(std::string& out, long long value);

 private:
  void Refresh();
  const std::string& PickWording(fw::SystemLanguage language) const;

  /// The label still shows what the last refresh composed from `wording`.
  bool StillShown(const fw::TextLabel& label, const std::string& wording) const;

  std::string composed_;  // the text of the last refresh; its capacity is reused
  // What the last composed text was made from and written to.
  const fw::TextLabel* shownLabel_ = nullptr;
  unsigned shownVersion_ = 0;
  std::size_t shownWordingSize_ = 0;
  // The wording field last picked and the language it was picked for: the
  // labels refresh every frame and the language seldom changes.
  mutable const std::string LocalisedLabel::*wordingField_ = nullptr;
  mutable fw::SystemLanguage wordingLanguage_{};
};
