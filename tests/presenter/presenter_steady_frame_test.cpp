// A steady scene must not allocate per frame: the presenter reuses its draw
// list and scratch text, and stepping animators allocates nothing either.
#include <gtest/gtest.h>

#include "framework/ui/input_field.h"
#include "framework/ui/text_label.h"
#include "presenter_fixture.h"
#include "tests/support/allocation_counter.h"

namespace fw {
namespace {

// Warms the scene up until its buffers have grown, then counts the allocations made inside Present
// alone. The long texts matter, because copying one into a fresh string would need the heap and be
// counted.
TEST(PresenterSteadyFrame, BuildsAndStepsWithoutAllocating) {
  testing::PresenterWorld world;
  world.Load(R"([
    {"name": "sky", "components": [{"type": "Sprite", "image": "background_sky.svg", "size": [2, 1.125]}]},
    {"name": "culo", "components": [{"type": "Sprite", "image": "enemy.svg"}, {"type": "Animator", "controller": "enemy"}]},
    {"name": "Player", "components": [
      {"type": "Sprite", "image": "player_body.svg"}, {"type": "Animator", "controller": "player"}]},
    {"name": "BarraVerde", "position": [150, 110], "components": [
      {"type": "Sprite", "image": "energy_green_100.svg", "screenSpace": true},
      {"type": "Animator", "controller": "energy_green"}]},
    {"name": "Canvas", "children": [
      {"name": "Score", "components": [{"type": "TextLabel", "text": "00000000"}]},
      {"name": "Hint", "components": [{"type": "PlainText", "text": "A label long enough to leave the small-string buffer"}]},
      {"name": "Pausa", "components": [{"type": "Button"}]},
      {"name": "Input", "components": [{"type": "InputField", "text": "A name long enough to be on the heap"}]}]}])");
  world.engine.Find("Canvas/Input")->GetComponent<InputField>()->SetFocused(true);
  // Focus and a composition add the caret and the underline, so those paths are measured too.
  world.engine.Find("Canvas/Input")->GetComponent<InputField>()->SetComposition("かな");
  auto& score = *world.engine.Find("Canvas/Score")->GetComponent<TextLabel>();
  const char* scores[] = {"00000025", "00000050"};
  // Alternates the score on each frame and fires the damage trigger every thirty frames, which is
  // every 0.6 s.
  auto frame = [&](int i) {
    score.SetText(scores[i % 2]);  // same length: the label keeps its buffer
    if (i % 30 == 0) world.AnimatorOf("Player").SetTrigger("damage");
    world.engine.Frame(0.02);
  };
  // Sixty frames last 1.2 s, long enough for the caret to hide and come back.
  for (int i = 0; i < 60; ++i) frame(i);  // every state and the caret's both halves seen once

  const long before = test_support::AllocationsSoFar();
  // If the counter were not linked in, it would stay at zero and the final check would pass
  // without measuring anything.
  ASSERT_GT(before, 0) << "the counting operator new is not in use";
  long presenterAllocations = 0;
  for (int i = 0; i < 120; ++i) {
    score.SetText(scores[i % 2]);
    // Only the Present call lies between the two readings. The SetText before it and the Frame
    // after it are left out of the sum.
    const long start = test_support::AllocationsSoFar();
    world.presenter.Present(world.engine);
    presenterAllocations += test_support::AllocationsSoFar() - start;
    world.engine.Frame(0.02);
  }
  EXPECT_EQ(presenterAllocations, 0);
  // Guards against a result of zero from an empty list. Four sprites, two labels, the button and
  // the field's background make eight commands, and the field's text and underline take it past
  // that.
  EXPECT_GT(world.list().size(), 8u);
}

}  // namespace
}  // namespace fw
