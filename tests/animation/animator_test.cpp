// How an Animator plays its state table: flags hold states, triggers play a
// state for a while, the frame time drives it all and a pause freezes it.
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "framework/animation/animation_controller.h"

namespace fw {
namespace {

using testing::AnimationWorld;
using testing::TempAssets;

// The tween lasts 0.2 s and the trigger 0.4 s, so at 0.02 s a step the blink moves for 10 steps
// and then holds its end for the rest of its 20. With neither flag nor trigger the table falls
// back to "off", which changes nothing about the sprite.
constexpr const char* kLamp = R"({
  "initial": "off",
  "states": {
    "off": {},
    "on": {"image": "lamp_on.svg", "tint": "#ffee88"},
    "blink": {"image": "lamp_blink.svg",
              "tween": {"property": "offset", "from": [0, 0], "to": [0.1, 0], "duration": 0.2}}
  },
  "flags": [{"flag": "lit", "state": "on"}],
  "triggers": [{"trigger": "flash", "state": "blink", "duration": 0.4}]
})";

// The caller owns the table and lends it to each Step() as a plain pointer, so it has to live as
// long as the animator is stepped with it.
std::unique_ptr<AnimationController> Lamp() {
  std::string error;
  auto table = AnimationController::ParseText(kLamp, error);
  EXPECT_NE(table, nullptr) << error;
  return table;
}

// The tour: a table says what each state shows; the game only sets parameters.
TEST(Animator, AFlagShowsItsStateWhileItIsTrue) {
  auto lamp = Lamp();
  Animator animator;
  animator.Step(0.02f, lamp.get());
  EXPECT_EQ(animator.currentState(), "off");
  EXPECT_TRUE(animator.effect().image.empty()) << "the plain state keeps the sprite's own image";

  animator.SetBool("lit", true);
  animator.Step(0.02f, lamp.get());
  EXPECT_EQ(animator.effect().image, "lamp_on.svg");
  // The table's colour has no alpha digits, which reads as fully opaque.
  EXPECT_EQ(animator.effect().tint, (Color{0xff, 0xee, 0x88, 0xff}));

  animator.SetBool("lit", false);
  animator.Step(0.02f, lamp.get());
  EXPECT_EQ(animator.currentState(), "off");
  EXPECT_EQ(animator.effect(), AnimationEffect{});
}

TEST(Animator, ATriggerPlaysItsStateForItsDurationThenHandsBackToTheFlags) {
  auto lamp = Lamp();
  Animator animator;
  // The flag is set first so that the end of the trigger has somewhere other than "off" to return
  // to.
  animator.SetBool("lit", true);
  animator.Step(0.02f, lamp.get());
  animator.SetTrigger("flash");
  int framesShown = 0;
  // 40 steps are 0.8 s, twice the trigger's length, so the loop sees both the blink and the return
  // from it.
  for (int i = 0; i < 40; ++i) {
    animator.Step(0.02f, lamp.get());
    if (animator.currentState() == "blink") ++framesShown;
  }
  EXPECT_EQ(framesShown, 20) << "0.4 s at 0.02 s a frame";
  EXPECT_EQ(animator.currentState(), "on") << "back to what the flag says";
  EXPECT_FALSE(animator.ConsumeTrigger("flash")) << "the table took the trigger";
  // The count tells how often the trigger was fired and is not lowered when the table takes it.
  EXPECT_EQ(animator.triggerCount("flash"), 1);
}

TEST(Animator, ATriggerFiredAgainReplaysFromTheStart) {
  auto lamp = Lamp();
  Animator animator;
  animator.SetTrigger("flash");
  // The first step enters the state at time 0, so 15 steps make 14 * 0.02 = 0.28 s.
  for (int i = 0; i < 15; ++i) animator.Step(0.02f, lamp.get());  // 0.28 s into the blink
  animator.SetTrigger("flash");
  animator.Step(0.02f, lamp.get());
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.0f);
  int more = 0;
  // The step above already showed the blink at time 0. The loop adds 19 steps in the blink, up to
  // 0.38 s, and one that leaves it, hence 20. Had the first flash's time counted on, the blink
  // would have ended much sooner.
  for (int i = 0; i < 40 && animator.currentState() == "blink"; ++i, ++more) animator.Step(0.02f, lamp.get());
  EXPECT_EQ(more, 20) << "the second flash lasts its full 0.4 s";
}

TEST(Animator, TweensFollowTheStateTime) {
  auto lamp = Lamp();
  Animator animator;
  animator.SetTrigger("flash");
  animator.Step(0.02f, lamp.get());
  EXPECT_FLOAT_EQ(animator.effect().offsetX, 0.0f) << "a state starts at its beginning";
  // Five steps after the start the state time is 0.1 s, half of the 0.2 s tween, so the offset is
  // half of 0.1.
  for (int i = 0; i < 5; ++i) animator.Step(0.02f, lamp.get());
  EXPECT_NEAR(animator.effect().offsetX, 0.05f, 1e-5f) << "halfway through the 0.2 s tween";
  // Now at 0.3 s, past the tween's end but still inside the trigger's 0.4 s.
  for (int i = 0; i < 10; ++i) animator.Step(0.02f, lamp.get());
  EXPECT_NEAR(animator.effect().offsetX, 0.1f, 1e-5f) << "a tween that ran once holds its end";
}

TEST(Animator, APausedStepFreezesStateTimeTriggersAndFlags) {
  auto lamp = Lamp();
  Animator animator;
  animator.SetTrigger("flash");
  for (int i = 0; i < 5; ++i) animator.Step(0.02f, lamp.get());
  const AnimationEffect before = animator.effect();
  const float time = animator.stateTime();

  animator.SetBool("lit", true);
  // A step of zero time also leaves flags unapplied, so setting "lit" does not disturb the blink.
  for (int i = 0; i < 100; ++i) animator.Step(0.0f, lamp.get());
  EXPECT_EQ(animator.effect(), before);
  EXPECT_EQ(animator.stateTime(), time);
  EXPECT_EQ(animator.currentState(), "blink") << "2 s of pause do not run out a 0.4 s trigger";

  animator.SetTrigger("flash");
  animator.Step(0.0f, lamp.get());
  // ConsumeTrigger() answers true when the trigger is still pending, which shows that the paused
  // step did not take it.
  EXPECT_TRUE(animator.ConsumeTrigger("flash")) << "a trigger fired in a pause waits for the game to run";
}

// The effect is worked out when asked: one read after many unread steps
// (triggers, flags, pauses, a reactivation) shows what reading every step shows.
TEST(Animator, AnEffectReadLateIsTheOneOfTheLastStep) {
  auto lamp = Lamp();
  Animator eager, lazy;
  // Applies the same action to both animators but reads the effect of the eager one alone. The
  // lazy one is read once at the end of each move, so any state lost between unread steps shows up
  // as a difference.
  auto both = [&](auto&& act) {
    act(eager);
    act(lazy);
    (void)eager.effect();
  };
  struct Move {
    const char* what;
    int steps;
    float dt;
  };
  // The 30 steps of "lit" are 0.6 s and outlast the first flash, so that move crosses from "blink"
  // to "on". "unlit" falls inside the second flash. "shown again" takes no step, so the effects
  // are compared straight after the reactivation.
  const Move moves[] = {{"flash", 3, 0.02f}, {"", 4, 0.0f}, {"lit", 30, 0.02f}, {"flash", 2, 0.02f},
                        {"unlit", 1, 0.02f}, {"shown again", 0, 0.0f}, {"", 2, 0.02f}};
  for (const Move& m : moves) {
    // Held as a string so that == compares the text; on the plain pointers it would compare
    // addresses.
    const std::string what = m.what;
    both([&](Animator& a) {
      if (what == "flash") a.SetTrigger("flash");
      if (what == "lit") a.SetBool("lit", true);
      if (what == "unlit") a.SetBool("lit", false);
      if (what == "shown again") a.OnActivated();
    });
    for (int i = 0; i < m.steps; ++i) both([&](Animator& a) { a.Step(m.dt, lamp.get()); });
    EXPECT_EQ(lazy.effect(), eager.effect()) << "after " << what << ", " << m.steps << " steps";
    EXPECT_EQ(lazy.currentState(), eager.currentState());
  }
}

// With no table there is nothing to take the trigger, so it remains for other code to consume.
TEST(Animator, WithoutATableTheEffectIsPlainAndTriggersStayPending) {
  Animator animator;
  animator.SetBool("lit", true);
  animator.SetTrigger("flash");
  animator.Step(0.02f, nullptr);
  EXPECT_EQ(animator.effect(), AnimationEffect{});
  EXPECT_TRUE(animator.currentState().empty());
  EXPECT_TRUE(animator.ConsumeTrigger("flash"));
}

// Through the engine: the system steps each active animator with the scaled
// frame time, and a time scale of 0 (the pause) holds everything.
TEST(AnimationSystem, StepsActiveAnimatorsWithScaledTimeOnly) {
  TempAssets assets;
  assets.Write("lamp", kLamp);
  AnimationWorld world(assets.dir());
  world.Load(R"([{"name": "a", "components": [{"type": "Animator", "controller": "lamp"}]},
                 {"name": "b", "active": false, "children": [
                   {"name": "c", "components": [{"type": "Animator", "controller": "lamp"}]}]}])");
  Animator& a = world.AnimatorOf("a");
  Animator& c = world.AnimatorOf("b/c");
  a.SetTrigger("flash");
  c.SetTrigger("flash");
  world.Frames(5);
  EXPECT_EQ(a.currentState(), "blink");
  // The first of the five frames enters the state at time 0, leaving 4 * 0.02 = 0.08 s.
  EXPECT_NEAR(a.stateTime(), 0.08f, 1e-5f);
  EXPECT_TRUE(c.currentState().empty()) << "an animator under an inactive parent is not stepped";

  world.engine.clock().SetTimeScale(0.0f);
  world.Frames(50);
  EXPECT_NEAR(a.stateTime(), 0.08f, 1e-5f);
  EXPECT_EQ(a.currentState(), "blink");

  world.engine.clock().SetTimeScale(0.5f);
  world.Frames(2);
  EXPECT_NEAR(a.stateTime(), 0.10f, 1e-5f) << "half speed: 0.01 s a frame";

  // The time scale goes back to 1 first, so that the suspension alone accounts for the animator
  // standing still.
  world.engine.clock().SetTimeScale(1.0f);
  world.engine.SetSuspended(true);
  world.Frames(50);
  EXPECT_NEAR(a.stateTime(), 0.10f, 1e-5f) << "a suspended game does not animate";
}

// A pooled object's table is read when the object joins the world, hidden,
// so the frame that first shows it parses nothing; an animator added later is
// preloaded on the next frame too.
TEST(AnimationSystem, ReadsTheTablesOfHiddenAnimatorsWhenTheyJoinTheWorld) {
  TempAssets assets;
  assets.Write("lamp", kLamp);
  // The content is the same, but tables are cached by name, so this one raises the count
  // separately.
  assets.Write("fade", kLamp);
  AnimationWorld world(assets.dir());
  world.Load(R"([{"name": "pool", "active": false, "children": [
                   {"name": "c", "components": [{"type": "Animator", "controller": "lamp"}]}]}])");
  // Loading the scene reads no table yet; that happens on the next frame.
  EXPECT_EQ(world.library.cachedCount(), 0u);
  world.Frames(1);
  EXPECT_EQ(world.library.cachedCount(), 1u) << "read while its object is hidden";
  EXPECT_TRUE(world.AnimatorOf("pool/c").currentState().empty()) << "but not stepped";

  auto late = world.engine.NewObject("late");
  // Hidden before it joins the world, so its table can only have been read by preloading and not
  // by a step.
  late->SetActive(false);
  late->AddComponent<Animator>()->SetController("fade");
  world.engine.AddRoot(std::move(late));
  world.Frames(1);
  EXPECT_EQ(world.library.cachedCount(), 2u);

  // Preloading enters the table's names unset: they read as never set.
  Animator& c = world.AnimatorOf("pool/c");
  EXPECT_FALSE(c.GetBool("lit"));
  EXPECT_EQ(c.triggerCount("flash"), 0);
  EXPECT_FALSE(c.ConsumeTrigger("flash"));
  world.engine.Find("pool")->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(c.currentState(), "off");
}

TEST(AnimationSystem, StepsOnceAFrameHoweverOftenItIsAsked) {
  TempAssets assets;
  assets.Write("lamp", kLamp);
  AnimationWorld world(assets.dir());
  world.Load(R"([{"name": "a", "components": [{"type": "Animator", "controller": "lamp"}]}])");
  Animator& a = world.AnimatorOf("a");
  a.SetTrigger("flash");
  world.Frames(3);
  // These calls fall in a frame that has already been stepped and must add nothing. Three frames
  // give 0.04 s and the next one 0.06 s; counting the extra calls would give 0.10 s.
  world.system.Step(world.engine);  // a presenter that steps it too
  world.system.Step(world.engine);
  world.Frames(1);
  EXPECT_NEAR(a.stateTime(), 0.06f, 1e-5f);
}

TEST(AnimationSystem, AReactivatedObjectStartsItsTableAfresh) {
  TempAssets assets;
  assets.Write("fade", R"({"initial": "show", "states": {"show": {
      "tween": {"property": "alpha", "from": 1, "to": 0, "duration": 1.0}}}})");
  AnimationWorld world(assets.dir());
  world.Load(R"([{"name": "popup", "components": [{"type": "Animator", "controller": "fade"}]}])");
  Animator& fade = world.AnimatorOf("popup");
  // The first frame starts the tween at time 0, so 26 frames make 0.5 s, and an alpha going from 1
  // to 0 stands at about 128 of 255.
  world.Frames(26);
  EXPECT_NEAR(fade.effect().tint.a, 128, 1) << "half faded after 0.5 s";
  world.engine.Find("popup")->SetActive(false);
  world.Frames(5);
  world.engine.Find("popup")->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(fade.effect().tint.a, 255) << "a pooled pop-up fades from the start each time it is shown";
}

}  // namespace
}  // namespace fw
