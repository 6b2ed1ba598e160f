// A steady scene must not allocate per frame: the presenter reuses its draw
// list and scratch text, and stepping animators allocates nothing either.
#include <gtest/gtest.h>

// The counting operator new below is malloc-backed and paired with its own
// delete; GCC cannot see that pairing through inlined library code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "framework/ui/input_field.h"
#include "framework/ui/text_label.h"
#include "presenter_fixture.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace fw {
namespace {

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
  world.engine.Find("Canvas/Input")->GetComponent<InputField>()->SetComposition("かな");
  auto& score = *world.engine.Find("Canvas/Score")->GetComponent<TextLabel>();
  const char* scores[] = {"00000025", "00000050"};
  auto frame = [&](int i) {
    score.SetText(scores[i % 2]);  // same length: the label keeps its buffer
    if (i % 30 == 0) world.AnimatorOf("Player").SetTrigger("damage");
    world.engine.Frame(0.02);
  };
  for (int i = 0; i < 60; ++i) frame(i);  // every state and the caret's both halves seen once

  const long before = gAllocations.load();
  ASSERT_GT(before, 0) << "the counting operator new is not in use";
  long presenterAllocations = 0;
  for (int i = 0; i < 120; ++i) {
    score.SetText(scores[i % 2]);
    const long start = gAllocations.load();
    world.presenter.Present(world.engine);
    presenterAllocations += gAllocations.load() - start;
    world.engine.Frame(0.02);
  }
  EXPECT_EQ(presenterAllocations, 0);
  EXPECT_GT(world.list().size(), 8u);
}

}  // namespace
}  // namespace fw
