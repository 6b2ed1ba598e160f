// The engine's world and frame: the order of the calls, handles, single
// instances across scene loads, templates, deferred destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "framework/runtime/single_instance.h"
#include "test_world.h"

namespace fw::testing {
namespace {

// A behaviour of which one live copy is meant to hold the static slot. OnCreate offers each new
// copy to RegisterSingleInstance; a copy that finds the slot taken has its own object destroyed,
// which the scene load test checks through manager2. The slot is a Handle, so it empties when its
// object is really destroyed and the next scene's copy can register.
class Solo : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Solo";
  std::string_view typeName() const override { return kTypeName; }
  // Fills label from the scene file, which lets a test tell by Instance()->label which scene's
  // copy holds the slot.
  void Describe(FieldVisitor& f) override { f.Field("label", label); }
  void OnCreate() override { RegisterSingleInstance(_instance, *this); }
  static Solo* Instance() { return _instance.get(); }
  static inline Handle<Solo> _instance;
  std::string label;
};

// Marks its own object as surviving scene loads as soon as it is created, so a scene file can ask
// for this just by listing the component.
class Keeper : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Keeper";
  std::string_view typeName() const override { return kTypeName; }
  void OnCreate() override { engine().KeepAcrossLoads(gameObject()); }
};

// The classes must be registered before a scene that names them is loaded. The scene names are
// only mapped to files here, so the faulty content of "broken" does no harm until a test loads it.
// Each test gets a new world, while the static slot in Solo is shared by the whole process.
struct EngineTest : ::testing::Test {
  EngineTest() {
    world.registry.Register<Solo>();
    world.registry.Register<Keeper>();
    world.loader.AddScene("one", "one.json");
    world.loader.AddScene("two", "two.json");
    world.loader.AddScene("broken", "broken.json");
  }
  TestWorld world;
};

TEST_F(EngineTest, HelloWorld) {
  // A scene is data: objects with components whose fields the file sets.
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "hello", "position": [0.25, -0.5], "components": [{"type": "Recorder", "label": "hi", "count": 3}]}]})"));
  GameObject* hello = world.engine.Find("hello");
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(hello->position(), Vec3(0.25f, -0.5f, 0.0f));
  auto* recorder = hello->GetComponent<Recorder>();
  EXPECT_EQ(recorder->count, 3);
  // Creation runs when the object goes live; the first tick comes with the first frame.
  EXPECT_EQ(world.journal, std::vector<std::string>({"hi:create"}));
  world.Frames(1);
  EXPECT_EQ(world.journal, std::vector<std::string>({"hi:create", "hi:first", "hi:physics", "hi:frame"}));
}

TEST_F(EngineTest, PhysicsTicksFollowScaledTimeInFixedSteps) {
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "label": "a"}]}]})"));
  auto count = [&](const char* what) {
    return std::count(world.journal.begin(), world.journal.end(), std::string("a:") + what);
  };
  // 60 frames of 1/60 s make 1 s of scaled time, and 1 / 0.02 = 50 steps. With fewer steps than
  // frames, at least ten frames run no physics at all.
  world.Frames(60, 1.0 / 60.0);  // one second: fifty 0.02 s steps
  EXPECT_EQ(count("physics"), 50);
  EXPECT_EQ(count("frame"), 60);
  // At scale 0 no scaled time builds up, so no step falls due. The journal is not cleared, so the
  // counts below are totals: physics stays at 50 while frame reaches 60 + 60 = 120.
  world.engine.clock().SetTimeScale(0.0f);
  world.Frames(60, 1.0 / 60.0);
  EXPECT_EQ(count("physics"), 50) << "no physics step while paused";
  EXPECT_EQ(count("frame"), 120) << "frame ticks go on while paused";
}

TEST_F(EngineTest, AnInactiveObjectIsCreatedOnlyWhenItFirstBecomesActive) {
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "parent", "active": false, "children": [
        {"name": "child", "components": [{"type": "Recorder", "label": "c"}]}]}]})"));
  world.Frames(3);
  EXPECT_TRUE(world.journal.empty());
  GameObject* parent = world.engine.Find("parent");
  // activeInScene takes the ancestors into account, activeSelf only the object's own switch. The
  // child is on by itself but held off by its parent.
  EXPECT_FALSE(world.engine.Find("parent/child")->activeInScene());
  EXPECT_TRUE(world.engine.Find("parent/child")->activeSelf());
  // Creation happens inside this call, before any frame runs, and reaches down to the child. The
  // first tick still waits for the next frame.
  parent->SetActive(true);
  EXPECT_EQ(world.journal, std::vector<std::string>({"c:create"}));
  world.Frames(1);
  EXPECT_EQ(world.journal[1], "c:first");
}

TEST_F(EngineTest, HandlesEmptyOnlyOnceTheObjectIsReallyDestroyed) {
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "label": "a"}]}]})"));
  GameObject* a = world.engine.Find("a");
  Handle<GameObject> object(a);
  Handle<Recorder> recorder(a->GetComponent<Recorder>());
  // This frame gets creation and the first ticks over with. After the clear below, the journal can
  // only show what follows the destroy request.
  world.Frames(1);
  world.journal.clear();
  world.engine.Destroy(*a);
  EXPECT_TRUE(object) << "destruction is deferred to the end of the frame";
  world.Frames(1);
  EXPECT_FALSE(object);
  EXPECT_FALSE(recorder);
  EXPECT_EQ(recorder, nullptr);
  EXPECT_EQ(world.journal, std::vector<std::string>({"a:destroyed"})) << "no tick after the destroy request";
}

TEST_F(EngineTest, SingleInstancesRegisterAfreshAfterASceneLoad) {
  // LoadSceneNow replaces the scene before it returns, whereas LoadScene below only queues the
  // change until the end of the next frame.
  ASSERT_TRUE(world.engine.LoadSceneNow("one"));
  ASSERT_NE(Solo::Instance(), nullptr);
  EXPECT_EQ(Solo::Instance()->label, "one");
  world.engine.LoadScene("two");
  EXPECT_EQ(Solo::Instance()->label, "one") << "the load happens at the end of the frame";
  // The old copy has to leave the slot before the new scene's copies are created, or the newcomer
  // would count as a duplicate and be destroyed instead.
  world.Frames(1);
  EXPECT_EQ(world.engine.activeSceneName(), "two");
  ASSERT_NE(Solo::Instance(), nullptr);
  EXPECT_EQ(Solo::Instance()->label, "two");
  // The duplicate was created during the load at the end of the last frame, and its destruction is
  // deferred too, so it takes one more frame to go. That is also the only frame the new scene's
  // clock has counted: 0.02 s, the default length in Frames.
  world.Frames(1);
  EXPECT_EQ(world.engine.Find("manager2"), nullptr) << "the second copy destroyed its own object";
  EXPECT_EQ(world.engine.clock().time(), 0.02) << "the new scene's time starts at its load";
}

TEST_F(EngineTest, ObjectsKeptAcrossLoadsSurviveAndTheRestGoes) {
  ASSERT_TRUE(world.engine.LoadSceneNow("one"));
  // Handles rather than plain pointers, since the box is gone after the load and only a handle can
  // report that.
  Handle<GameObject> keeper(world.engine.Find("keeper"));
  Handle<GameObject> box(world.engine.Find("box"));
  world.engine.LoadScene("two");
  world.Frames(1);
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(box);
}

TEST_F(EngineTest, ASceneLoadReplacesThePerClassLists) {
  ASSERT_TRUE(world.engine.LoadSceneNow("one"));
  // Asking before the load makes the list exist, so the check at the end would catch one that
  // still held the old scene's behaviours.
  const std::vector<Behaviour*> before = world.engine.Components<Behaviour>();
  ASSERT_FALSE(before.empty());
  world.engine.LoadScene("two");
  world.Frames(1);
  std::vector<Behaviour*> walked;
  for (const auto& root : world.engine.roots()) root->CollectComponentsInChildren(walked);
  EXPECT_EQ(world.engine.Components<Behaviour>(), walked);
}

// Two ways to fail: a name that was never added, and a known scene whose file names an
// unregistered class. In both cases the old scene must not be torn down before the new one is
// known to be good.
TEST_F(EngineTest, UnknownAndBrokenScenesLeaveTheSceneInPlay) {
  ASSERT_TRUE(world.engine.LoadSceneNow("one"));
  world.engine.LoadScene("nowhere");
  world.Frames(1);
  EXPECT_EQ(world.engine.activeSceneName(), "one");
  EXPECT_NE(std::find_if(world.logLines.begin(), world.logLines.end(),
                         [](auto& l) { return l.find("nowhere") != std::string::npos; }),
            world.logLines.end());
  world.engine.LoadScene("broken");
  world.Frames(1);
  EXPECT_EQ(world.engine.activeSceneName(), "one");
  EXPECT_NE(world.engine.Find("box"), nullptr);
  EXPECT_NE(world.logLines.back().find("NoSuchClass"), std::string::npos);
}

TEST_F(EngineTest, ChildrenMoveWithTheirParent) {
  ASSERT_TRUE(world.engine.LoadSceneNow("one"));
  GameObject* box = world.engine.Find("box");
  GameObject* inner = world.engine.Find("box/inner");
  // The inner object sits at (0.1, 0, 2) relative to the box, which starts at (0.5, 0.25, 0). With
  // the box at x = -0.5 it lands at -0.5 + 0.1 = -0.4.
  EXPECT_EQ(inner->position(), Vec3(0.6f, 0.25f, 2.0f));
  box->SetPosition(Vec3(-0.5f, 0.0f, 0.0f));
  EXPECT_EQ(inner->position(), Vec3(-0.4f, 0.0f, 2.0f));
  // SetPosition takes a world position, so the local one is worked out from the parent: 0 - (-0.5)
  // = 0.5.
  inner->SetPosition(Vec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(inner->localPosition(), Vec3(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(&inner->root(), box);
}

// Writes its label when a move reaches it; only a listening one asks for moves.
class MoveLog : public Component {
 public:
  // The components of a test share one log, so the order of its entries is the order of the calls
  // across objects. Listening is chosen in the constructor, before the component's object joins
  // the tree.
  MoveLog(std::string label, std::vector<std::string>& log, bool listens) : label_(std::move(label)), log_(log) {
    if (listens) ListenToMoves();
  }
  std::string_view typeName() const override { return "MoveLog"; }
  void OnMoved() override { log_.push_back(label_); }

 private:
  std::string label_;
  std::vector<std::string>& log_;
};

TEST_F(EngineTest, MovesReachTheListeningComponentsOfTheObjectAndBelowInHierarchyOrder) {
  std::vector<std::string> moved;
  auto parentObject = world.engine.NewObject("parent");
  parentObject->AddComponent<MoveLog>("parent, not listening", moved, false);
  parentObject->AddComponent<MoveLog>("parent", moved, true);
  GameObject& parent = world.engine.AddRoot(std::move(parentObject));
  auto childObject = world.engine.NewObject("child");
  childObject->AddComponent<MoveLog>("child", moved, true);
  GameObject& child = world.engine.AddChild(parent, std::move(childObject));
  auto bare = world.engine.NewObject("bare");
  bare->AddComponent<MoveLog>("bare, not listening", moved, false);
  // An object with no listener of its own between the parent and a listening grandchild: the move
  // must pass through it, not stop there.
  GameObject& between = world.engine.AddChild(parent, std::move(bare));
  world.engine.AddChild(between, world.engine.NewObject("grandchild"))
      .AddComponent<MoveLog>("grandchild", moved, true);
  // Added last, yet expected before the grandchild, which shows that the order follows the
  // hierarchy and not the time of registration.
  child.AddComponent<MoveLog>("child, added live", moved, true);

  parent.SetPosition(Vec3(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(moved, std::vector<std::string>({"parent", "child", "child, added live", "grandchild"}));
  moved.clear();
  // A move goes down only: neither the parent nor the sibling branch with the grandchild hears of
  // it.
  child.Translate(Vec3(0.1f, 0.0f, 0.0f));
  EXPECT_EQ(moved, std::vector<std::string>({"child", "child, added live"}));
}

TEST_F(EngineTest, TemplatesCopyIntoLiveTreesAtTheirOwnPosition) {
  std::string error;
  TemplateRef tmpl = world.loader.LoadTemplate("thing", error);
  ASSERT_TRUE(tmpl) << error;
  GameObject* a = world.engine.Instantiate(tmpl);
  GameObject* b = world.engine.Instantiate(tmpl);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->position(), Vec3(0.0f, 0.4f, 0.0f));
  // A reference inside a template binds to the copy's own part.
  EXPECT_EQ(a->GetComponent<Recorder>()->other.get(), a->FindChild("part"));
  EXPECT_EQ(b->GetComponent<Recorder>()->other.get(), b->FindChild("part"));
  EXPECT_FALSE(world.loader.LoadTemplate("../scenes/one", error));
}

// The frame order: first ticks, physics, touches, frame ticks, routines,
// destruction, draw.
class OrderProbe : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "OrderProbe";
  std::string_view typeName() const override { return kTypeName; }
  void OnFirstTick() override {
    // The routine awaits before it writes anything, so "routine" is missing from the first frame
    // and appears from the second.
    steps->push_back("first");
    StartRoutine(Loop());
  }
  void OnPhysicsTick() override { steps->push_back("physics"); }
  void OnFrameTick() override {
    steps->push_back("frame");
    // Posted once, from the frame tick. By then the frame's point for posted work has passed, so
    // "service" shows up in the next frame, before physics. The lambda copies the pointer to the
    // list and does not depend on the probe itself.
    if (!posted) {
      posted = true;
      engine().mainThread().Post([s = steps] { s->push_back("service"); });
    }
  }
  void OnDestroyed() override { steps->push_back("destroyed"); }
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      steps->push_back("routine");
    }
  }
  // Must be set before the object goes live, because the callbacks use it without a null check.
  std::vector<std::string>* steps = nullptr;
  bool posted = false;
};

// Writes the engine's own stages into the same list as OrderProbe, so that both interleave in one
// sequence.
class ProbeSystem : public EngineSystem {
 public:
  explicit ProbeSystem(std::vector<std::string>& s) : steps(s) {}
  void PollEvents(Engine&) override { steps.push_back("events"); }
  void DispatchTouches(Engine&) override { steps.push_back("touches"); }
  void Present(Engine&) override { steps.push_back("present"); }
  std::vector<std::string>& steps;
};

TEST_F(EngineTest, OneFrameRunsItsStepsInOrder) {
  std::vector<std::string> steps;
  ProbeSystem system(steps);
  world.engine.AddSystem(&system);
  auto object = world.engine.NewObject("probe");
  auto* probe = object->AddComponent<OrderProbe>();
  probe->steps = &steps;
  world.engine.AddRoot(std::move(object));
  world.Frames(1);
  EXPECT_EQ(steps, std::vector<std::string>({"events", "first", "physics", "touches", "frame", "present"}));
  steps.clear();
  world.Frames(1);
  EXPECT_EQ(steps, std::vector<std::string>({"events", "service", "physics", "touches", "frame", "routine", "present"}));
  steps.clear();
  // Requested between frames, so the coming frame runs none of the probe's ticks nor its routine.
  // Only the destruction is left, after the touches and before the draw.
  world.engine.Destroy(probe->gameObject());
  world.Frames(1);
  EXPECT_EQ(steps, std::vector<std::string>({"events", "touches", "destroyed", "present"}));
}

// Switches its targets on or off from inside one kind of tick.
class Switcher : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Switcher";
  std::string_view typeName() const override { return kTypeName; }
  void OnFrameTick() override {
    if (inPhysics == false) Apply();
  }
  void OnPhysicsTick() override {
    if (inPhysics == true) Apply();
  }
  void Apply() {
    // Each request is carried out once: the reset below stops later ticks from switching the
    // targets again.
    if (!pending) return;
    for (GameObject* o : targets) o->SetActive(*pending);
    pending.reset();
  }
  bool inPhysics = false;
  // Empty means nothing to do; false switches the targets off and true switches them on.
  std::optional<bool> pending;
  std::vector<GameObject*> targets;
};

// A behaviour with only the base's empty ticks.
class Idle : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Idle";
  std::string_view typeName() const override { return kTypeName; }
};

TEST_F(EngineTest, ATickSwitchingObjectsReachesThoseAfterItInTheSameTick) {
  // A walk of every behaviour in creation order: an object switched on by a
  // tick ticks in that same tick when it comes later, from the next when it
  // came earlier; one switched off does not tick again until switched on.
  for (const bool inPhysics : {false, true}) {
    SCOPED_TRACE(inPhysics ? "physics ticks" : "frame ticks");
    // A new world for each pass, so the frame pass leaves no objects or journal lines to the
    // physics pass.
    TestWorld w;
    const std::string hook = inPhysics ? ":physics" : ":frame";
    auto make = [&](const char* name) -> GameObject& {
      auto o = w.engine.NewObject(name);
      o->AddComponent<Idle>();
      auto* r = o->AddComponent<Recorder>();
      r->label = name;
      r->journal = &w.journal;
      return w.engine.AddRoot(std::move(o));
    };
    GameObject& early = make("early");
    auto sw = w.engine.NewObject("switch");
    auto* switcher = sw->AddComponent<Switcher>();
    switcher->inPhysics = inPhysics;
    w.engine.AddRoot(std::move(sw));
    GameObject& late = make("late");
    // The switcher stands between its two targets in creation order: early has had its turn when
    // the switch happens, late has not.
    switcher->targets = {&early, &late};
    // Gives the labels that ticked since the last call, then clears the journal. "early:physics"
    // has 13 characters and the hook 8, which leaves "early".
    auto ticks = [&] {
      std::vector<std::string> out;
      for (const auto& line : w.journal)
        if (line.ends_with(hook)) out.push_back(line.substr(0, line.size() - hook.size()));
      w.journal.clear();
      return out;
    };
    w.Frames(1);
    EXPECT_EQ(ticks(), std::vector<std::string>({"early", "late"}));
    // Early ticks before the switcher turns it off, late is off before its turn comes, so this
    // frame shows only early.
    switcher->pending = false;
    w.Frames(1);
    EXPECT_EQ(ticks(), std::vector<std::string>({"early"}));
    w.Frames(1);
    EXPECT_EQ(ticks(), std::vector<std::string>());
    // The mirror image: late is back on in time for its turn, while the walk has already passed
    // early, which waits for the next frame.
    switcher->pending = true;
    w.Frames(1);
    EXPECT_EQ(ticks(), std::vector<std::string>({"late"}));
    w.Frames(1);
    EXPECT_EQ(ticks(), std::vector<std::string>({"early", "late"}));
  }
}

}  // namespace
}  // namespace fw::testing
