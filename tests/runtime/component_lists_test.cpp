// The engine's per-class component lists must always say what a walk from
// the roots would find, in the same order, however the world changes: the
// autopilot draws its random aim errors in that order, so a list out of order
// would change the game.
#include <gtest/gtest.h>

#include <functional>

#include "test_world.h"

namespace fw::testing {
namespace {

class Marker : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Marker";
  std::string_view typeName() const override { return kTypeName; }
};

std::vector<Recorder*> Walk(Engine& engine) {
  std::vector<Recorder*> found;
  for (const auto& root : engine.roots()) root->CollectComponentsInChildren(found);
  return found;
}

std::vector<std::string> Labels(const std::vector<Recorder*>& list) {
  std::vector<std::string> out;
  for (const Recorder* r : list) out.push_back(r->label);
  return out;
}

Recorder* Labelled(GameObject& o, std::string label) {
  auto* r = o.AddComponent<Recorder>();
  r->label = std::move(label);
  return r;
}

TEST(ComponentLists, MatchAWalkFromTheRootsThroughEveryKindOfChange) {
  TestWorld world;
  world.registry.Register<Marker>();
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "a", "components": [{"type": "Recorder", "label": "a"}, {"type": "Marker"}],
       "children": [{"name": "a1", "components": [{"type": "Recorder", "label": "a1"}]}]},
      {"name": "b", "components": [{"type": "Marker"}, {"type": "Recorder", "label": "b"}]}]})"));
  Engine& engine = world.engine;
  // Asked once before the changes, so every step tests keeping a list, not making one.
  ASSERT_EQ(Labels(engine.Components<Recorder>()), (std::vector<std::string>{"a", "a1", "b"}));
  EXPECT_EQ(engine.Components<Marker>().size(), 2u);
  EXPECT_EQ(engine.Components<Behaviour>().size(), 5u) << "a base class lists every derived one";

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"an object switched off stays listed", [&] { engine.Find("a/a1")->SetActive(false); }},
      {"a child added under the first root sits before the second root",
       [&] {
         auto child = engine.NewObject("a2");
         Labelled(*child, "a2");
         engine.AddChild(*engine.Find("a"), std::move(child));
       }},
      {"a component added to a live object", [&] { Labelled(*engine.Find("b"), "b+"); }},
      {"a new root", [&] {
         auto root = engine.NewObject("c");
         Labelled(*root, "c");
         engine.AddRoot(std::move(root));
       }},
      {"a destroyed tree leaves at the end of the frame",
       [&] {
         engine.Destroy(*engine.Find("a"));
         world.Frames(1);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(Labels(engine.Components<Recorder>()), Labels(Walk(engine)));
  }
  EXPECT_EQ(Labels(engine.Components<Recorder>()), (std::vector<std::string>{"b", "b+", "c"}));
  EXPECT_EQ(engine.Components<Marker>().size(), 1u);
}

std::vector<std::string> ActiveLabels(Engine& engine) {
  std::vector<std::string> out;
  for (const Recorder* r : Walk(engine))
    if (r->gameObject().activeInScene()) out.push_back(r->label);
  return out;
}

// The active view is kept between asks and filtered again only when something
// was switched on or off: a switch it missed would step a pooled object that
// is out of play, or skip one that came back.
TEST(ComponentLists, ActiveViewFollowsEverySwitchOnAndOff) {
  TestWorld world;
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "a", "components": [{"type": "Recorder", "label": "a"}],
       "children": [{"name": "a1", "components": [{"type": "Recorder", "label": "a1"}]},
                    {"name": "a2", "active": false, "components": [{"type": "Recorder", "label": "a2"}]}]},
      {"name": "b", "components": [{"type": "Recorder", "label": "b"}]}]})"));
  Engine& engine = world.engine;
  ASSERT_EQ(Labels(engine.ActiveComponents<Recorder>()), (std::vector<std::string>{"a", "a1", "b"}));

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"a pooled object switched on", [&] { engine.Find("a/a2")->SetActive(true); }},
      {"an object switched off", [&] { engine.Find("a/a1")->SetActive(false); }},
      {"a parent switched off takes its children out", [&] { engine.Find("a")->SetActive(false); }},
      {"the parent back on brings back only the children that are on", [&] { engine.Find("a")->SetActive(true); }},
      {"a component added to a live object", [&] { Labelled(*engine.Find("b"), "b+"); }},
      {"a new switched-off child",
       [&] {
         auto child = engine.NewObject("b1");
         Labelled(*child, "b1");
         child->SetActive(false);
         engine.AddChild(*engine.Find("b"), std::move(child));
       }},
      {"a destroy takes the object out at once", [&] { engine.Destroy(*engine.Find("a/a2")); }},
      {"and the end of the frame removes it", [&] { world.Frames(1); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(Labels(engine.ActiveComponents<Recorder>()), ActiveLabels(engine));
    EXPECT_EQ(Labels(engine.Components<Recorder>()), Labels(Walk(engine))) << "the full list is untouched by the view";
  }
  EXPECT_EQ(Labels(engine.ActiveComponents<Recorder>()), (std::vector<std::string>{"a", "b", "b+"}));
}

}  // namespace
}  // namespace fw::testing
