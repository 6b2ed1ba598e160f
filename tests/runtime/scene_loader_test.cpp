// The scene loader refuses a bad file whole, with one message that names the
// file, the object and the field.
#include <gtest/gtest.h>

#include "test_world.h"

namespace fw::testing {
namespace {

// A component with an action list, like a button.
class Clicker : public Behaviour {
 public:
  // The scenes below pick this class by putting this text in a component's "type" key, so the two
  // must stay the same.
  static constexpr std::string_view kTypeName = "Clicker";
  std::string_view typeName() const override { return kTypeName; }
  // The strings given here are the keys a scene uses for these members. The action and template
  // cases below depend on both being described, since an undescribed key would be refused as an
  // unknown field first.
  void Describe(FieldVisitor& f) override {
    f.Field("actions", actions);
    f.Field("spawn", spawn);
  }
  ActionList actions;
  TemplateRef spawn;
};

struct Refusal {
  // Names the case, and is also turned into the last part of the test's name, so it must be unique
  // in the list.
  const char* what;
  const char* text;
  std::vector<const char*> mentions;  // parts the message must name
};

class SceneLoaderRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SceneLoaderRefusal, RefusesWithOneMessageAndBuildsNothing) {
  TestWorld world;
  // TestWorld registers Recorder alone. Without this line the Clicker scenes would be refused for
  // their class and never reach the fault they are there to show.
  world.registry.Register<Clicker>();
  std::string error;
  EXPECT_FALSE(world.Load(GetParam().text, &error));
  EXPECT_EQ(world.engine.roots().size(), 0u) << "nothing half-loaded goes live";
  EXPECT_TRUE(world.journal.empty());
  // The scene is handed over as a string, so test.json is the name the load gives that text, not a
  // file the test writes.
  EXPECT_NE(error.find("test.json"), std::string::npos) << error;
  // Parts are searched for one by one, so the wording and order of a message can change as long as
  // each part stays in it.
  for (const char* part : GetParam().mentions) EXPECT_NE(error.find(part), std::string::npos) << error;
}

// An object is expected by its path from the root: b under a is reported as 'a/b'. A fault in an
// action list is placed by its index, as in actions[0]. In the unknown operation case, a does hold
// a Recorder, so Fly is the one name that cannot be found.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, SceneLoaderRefusal,
    ::testing::Values(
        Refusal{"malformed", R"({"objects": [ {"name": "a", )", {"malformed JSON"}},
        Refusal{"unknown top-level key", R"({"things": []})", {"things"}},
        Refusal{"no object list", R"({"scene": "x"})", {"objects"}},
        Refusal{"unknown class", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
                {"object 'a'", "Nope"}},
        Refusal{"unknown field",
                R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Recorder", "colour": 1}]}]}]})",
                {"object 'a/b'", "colour", "Recorder"}},
        Refusal{"missing reference",
                R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "other": "x/y"}]}]})",
                {"object 'a'", "other", "x/y"}},
        Refusal{"wrong type", R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "count": 1.5}]}]})",
                {"count", "integer"}},
        Refusal{"string for a number",
                R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "speed": "fast"}]}]})",
                {"speed"}},
        Refusal{"unknown object key", R"({"objects": [{"name": "a", "colour": "red"}]})", {"object 'a'", "colour"}},
        Refusal{"nameless object", R"({"objects": [{"components": []}]})", {"name"}},
        Refusal{"bad action target",
                R"({"objects": [{"name": "a", "components": [{"type": "Clicker", "actions": [{"target": "zz", "call": "SetActive", "arg": true}]}]}]})",
                {"actions[0]", "zz"}},
        Refusal{"unknown operation",
                R"({"objects": [{"name": "a", "components": [{"type": "Recorder"}, {"type": "Clicker", "actions": [{"target": "a", "call": "Recorder.Fly"}]}]}]})",
                {"actions[0]", "Fly"}},
        Refusal{"missing template",
                R"({"objects": [{"name": "a", "components": [{"type": "Clicker", "spawn": "no_such_template"}]}]})",
                {"spawn", "no_such_template"}}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in these names, so "unknown top-level
      // key" becomes unknown_top_level_key. Two cases that differ only in punctuation would end up
      // with the same name.
      std::string name = info.param.what;
      // The cast matters because isalnum is undefined for a negative char.
      for (auto& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(SceneLoader, ActionsCallOperationsAndSwitchObjects) {
  TestWorld world;
  world.registry.Register<Clicker>();
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "target", "components": [{"type": "Recorder", "label": "t"}]},
      {"name": "button", "components": [{"type": "Clicker", "actions": [
         {"target": "target", "call": "Recorder.Ping"},
         {"target": "target", "call": "Recorder.Say", "arg": "hola"},
         {"target": "target", "call": "SetActive", "arg": false}]}]}]})"));
  // Drops whatever the hooks wrote during the load, so that the comparison below sees the actions
  // alone.
  world.journal.clear();
  InvokeAll(world.engine.Find("button")->GetComponent<Clicker>()->actions);
  // Comparing the whole journal checks the order of the calls, that "hola" reached Say, and that
  // switching the object off logged nothing more.
  EXPECT_EQ(world.journal, std::vector<std::string>({"t:ping", "t:say hola"}));
  EXPECT_FALSE(world.engine.Find("target")->activeSelf());
}

TEST(SceneLoader, SetsEveryKindOfField) {
  TestWorld world;
  // Object a refers to b/c before b appears in the text, so a reference must resolve whatever the
  // order of the objects.
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "a", "tag": "Player", "components": [{"type": "Recorder", "label": "x", "count": -7, "speed": 0.05,
                                     "enabled": true, "other": "b/c"}]},
      {"name": "b", "children": [{"name": "c"}]}]})"));
  GameObject* a = world.engine.Find("a");
  auto* r = a->GetComponent<Recorder>();
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(r->count, -7);
  // An exact comparison works because both sides are floats. The double 0.05 would not equal the
  // stored value.
  EXPECT_EQ(r->speed, 0.05f);
  EXPECT_TRUE(r->enabled);
  EXPECT_EQ(r->other.get(), world.engine.Find("b/c"));
}

}  // namespace
}  // namespace fw::testing

namespace fw::testing {
namespace {

TEST(SceneLoader, TakesSharedFieldsFromADataFileUnderTheEntrysOwn) {
  TestWorld world;
  // The part after # picks one entry of the data file. That entry also holds a count, the 9 seen
  // in the next test, so reading 2 here shows which side wins.
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "a", "components": [{"type": "Recorder", "fieldsFrom": "shared.json#greeting", "count": 2}]}]})"));
  auto* r = world.engine.Find("a")->GetComponent<Recorder>();
  EXPECT_EQ(r->label, "from table");
  EXPECT_EQ(r->count, 2) << "the entry's own field wins";
  std::string error;
  // A missing entry refuses the scene instead of leaving the fields at their defaults.
  EXPECT_FALSE(world.Load(R"({"objects": [{"name": "b", "components": [{"type": "Recorder", "fieldsFrom": "shared.json#nobody"}]}]})", &error));
  EXPECT_NE(error.find("nobody"), std::string::npos) << error;
}

// The filter sees only the entries' fields: an entry's own name is never refused.
TEST(SceneLoader, ADataFieldFilterDropsRefusedFieldsOfTheEntries) {
  TestWorld world;
  // Returning true keeps a field. The filter also turns down "greeting", the entry's own name, to
  // show that it is not asked about it.
  world.loader.SetDataFieldFilter([](std::string_view field) { return field != "label" && field != "greeting"; });
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "a", "components": [{"type": "Recorder", "fieldsFrom": "shared.json#greeting"}]}]})"));
  auto* r = world.engine.Find("a")->GetComponent<Recorder>();
  EXPECT_EQ(r->label, "");
  // Recorder starts with a count of 0, so 9 can only have come from the entry, which was therefore
  // still found and read.
  EXPECT_EQ(r->count, 9);
}

}  // namespace
}  // namespace fw::testing

namespace fw::testing {
namespace {

TEST(SceneLoader, StringFieldsMayTakeASettingOfTheBuild) {
  TestWorld world;
  // Set before the load, which is when the ${GAME_ID} in the label is replaced.
  world.loader.SetVariable("GAME_ID", "1234567");
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "label": "${GAME_ID}"}]}]})"));
  EXPECT_EQ(world.engine.Find("a")->GetComponent<Recorder>()->label, "1234567");
  std::string error;
  // An unknown variable refuses the scene, so the raw ${NOPE} never ends up in a field.
  EXPECT_FALSE(world.Load(R"({"objects": [{"name": "b", "components": [{"type": "Recorder", "label": "${NOPE}"}]}]})", &error));
  EXPECT_NE(error.find("NOPE"), std::string::npos);
}

}  // namespace
}  // namespace fw::testing
