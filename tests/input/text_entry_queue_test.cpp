// What a page's text input reports reaches the field in the order typed,
// however many reports a single frame brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/input/input_source.h"
#include "framework/input/text_entry_queue.h"
#include "framework/ui/input_field.h"
#include "input_world.h"

namespace {

using input_testing::InputWorld;
using Kind = fw::TextEntryQueue::Kind;

// The queue as the page's input source: one frame's share per poll.
struct QueueSource : fw::InputSource {
  explicit QueueSource(fw::InputSystem& s) : system(s) {}
  void Poll(fw::Engine&, fw::InputState& state) override { queue.FeedFrame(system.focusedField() != nullptr, state); }
  fw::InputSystem& system;
  fw::TextEntryQueue queue;
};

fw::TextEntryQueue::Op Text(std::string t) { return {Kind::Text, std::move(t)}; }
fw::TextEntryQueue::Op Key(Kind k) { return {k, ""}; }

struct Typing {
  InputWorld world;
  QueueSource source{world.system};
  fw::InputField& field = world.Get<fw::InputField>("Canvas/Campo");
  Typing() { world.system.AddSource(&source); }
  void Tap(float x, float y) {
    world.state.PointerDown(1, x, y);
    world.state.PointerUp(1, x, y);
    world.Frames(1);
  }
  /// Everything queued before the first frame, then frames until it is all taken.
  void Send(const std::vector<fw::TextEntryQueue::Op>& ops) {
    for (const auto& op : ops) source.queue.Push(op);
    for (int i = 0; i < 50 && !source.queue.empty(); ++i) world.Frames(1);
    ASSERT_TRUE(source.queue.empty());
  }
};

TEST(TextEntryQueue, OneFrameOfReportsArrivesInTypedOrder) {
  const Kind B = Kind::Backspace;
  struct Case {
    const char* what;
    std::vector<fw::TextEntryQueue::Op> ops;
    std::string text;
  } cases[] = {
      {"letters", {Text("A"), Text("ñ"), Text("a")}, "Aña"},
      {"a correction then more letters", {Text("ab"), Key(B), Text("c")}, "ac"},
      {"a word replaced by autocorrect", {Text("teh"), Key(B), Key(B), Key(B), Text("the")}, "the"},
      {"Backspace removes a whole character", {Text("名前"), Key(B)}, "名"},
      {"an input method's word", {{Kind::Composition, "か"}, {Kind::Composition, ""}, Text("漢字")}, "漢字"},
  };
  for (const Case& c : cases) {
    Typing t;
    t.Tap(640, 500);
    ASSERT_TRUE(t.field.focused()) << c.what;
    t.Send(c.ops);
    EXPECT_EQ(t.field.text(), c.text) << c.what;
    EXPECT_EQ(t.field.composition(), "") << c.what;
  }
}

TEST(TextEntryQueue, EnterSubmitsWhatWasTypedBeforeIt) {
  Typing t;
  t.Tap(640, 500);
  t.source.queue.Push(Text("Ana"));
  t.source.queue.Push(Key(Kind::Enter));
  t.source.queue.Push(Text("x"));
  t.world.Frames(1);
  EXPECT_EQ(t.field.text(), "Ana");
  EXPECT_EQ(t.world.hits(), 1);  // submitted with "Ana", not "Anax"
  t.world.Frames(1);
  EXPECT_EQ(t.field.text(), "Anax");
  EXPECT_EQ(t.world.hits(), 1);
}

TEST(TextEntryQueue, AClosedKeyboardLeavesTheFieldAndNeverPauses) {
  Typing t;
  t.Tap(640, 500);
  t.Send({Text("Ana"), Key(Kind::Dismissed)});
  EXPECT_FALSE(t.field.focused());
  EXPECT_EQ(t.field.text(), "Ana");
  EXPECT_EQ(t.world.hits(), 0);
  // Closed again with no field focused: nothing is pressed (Escape would pause).
  t.Send({Key(Kind::Dismissed)});
  EXPECT_EQ(t.world.hits(), 0);
}

}  // namespace

namespace {

// Where a page's keyboard must open: the field's rectangle in window pixels,
// in a window twice the canvas and in a letterboxed one.
TEST(TextEntryQueue, FieldAreasAreWhereTheWindowShowsTheFields) {
  Typing t;
  t.world.state.SetWindowSize(2560, 1440);
  t.world.Frames(1);
  auto areas = t.world.system.FieldAreas(t.world.engine);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].window, (fw::RectF{880, 940, 800, 120}));
  EXPECT_FALSE(areas[0].focused);

  t.world.state.SetWindowSize(1280, 1000);  // bars above and below the 1280x720 field
  t.Tap(640, 140 + 500);
  t.Send({Text("Ana")});
  areas = t.world.system.FieldAreas(t.world.engine);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].window, (fw::RectF{440, 610, 400, 60}));
  EXPECT_TRUE(areas[0].focused);
  EXPECT_EQ(areas[0].text, "Ana");
}

}  // namespace
