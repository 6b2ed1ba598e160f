// What the presenter draws for a tiny scene: sprites, labels, buttons in their
// states, the input field, animator effects, layers, and what it skips.
#include <gtest/gtest.h>

#include "framework/graphics/sprite.h"
#include "framework/ui/button.h"
#include "framework/ui/input_field.h"
#include "presenter_fixture.h"

namespace fw {
namespace {

using testing::PresenterWorld;
using testing::TempAssets;

// The tour: a world sprite, a canvas label and a button become three commands.
TEST(ScenePresenter, DrawsSpritesLabelsAndButtonsWhereTheirObjectsAre) {
  PresenterWorld world;
  // Sets nearly every field to something unusual, so a value that is dropped on the way to the
  // command cannot pass for a default.
  world.Load(R"([
    {"name": "bird", "position": [0.25, 0.4], "components": [
      {"type": "Sprite", "image": "dropping.svg", "size": [0.2, 0.1], "layer": 5, "flipX": true, "tint": "#ff000080"}]},
    {"name": "Canvas", "children": [
      {"name": "Score", "position": [640, 40], "components": [
        {"type": "TextLabel", "text": "00000025", "size": 40, "color": "#102030", "align": "right",
         "font": "Japanese", "wrapWidth": 300, "layer": 120}]},
      {"name": "Note", "position": [100, 200], "components": [{"type": "PlainText", "text": "# 순위 Место"}]},
      {"name": "Play", "position": [640, 400], "components": [{"type": "Button", "size": [200, 80]}], "children": [
        {"name": "Label", "components": [{"type": "TextLabel", "text": "Play"}]}]}]}])");
  world.Frames(1);

  // The helper returns pointers into the presenter's current list. Look the commands up again
  // after running more frames, because the list is rebuilt.
  auto bird = world.WithImage("dropping.svg");
  ASSERT_EQ(bird.size(), 1u);
  EXPECT_EQ(bird[0]->space, Space::World);
  EXPECT_FLOAT_EQ(bird[0]->x, 0.25f);
  EXPECT_FLOAT_EQ(bird[0]->y, 0.4f);
  EXPECT_FLOAT_EQ(bird[0]->width, 0.2f);
  EXPECT_FLOAT_EQ(bird[0]->height, 0.1f);
  EXPECT_EQ(bird[0]->layer, 5);
  EXPECT_TRUE(bird[0]->flipX);
  // The last two digits of the tint are its alpha: hex 80 is 128. The score's colour below has
  // only six digits and so comes out fully opaque.
  EXPECT_EQ(bird[0]->color, (Color{255, 0, 0, 128}));

  auto score = world.WithText("00000025");
  ASSERT_EQ(score.size(), 1u);
  // A command does not hold its strings directly. Font, image and text are read through the list
  // that owns the command.
  EXPECT_EQ(world.list().font(*score[0]), "Japanese");
  EXPECT_EQ(score[0]->space, Space::Screen);
  EXPECT_FLOAT_EQ(score[0]->x, 640.0f);
  EXPECT_FLOAT_EQ(score[0]->y, 40.0f);
  EXPECT_FLOAT_EQ(score[0]->pixelSize, 40.0f);
  EXPECT_EQ(score[0]->align, HAlign::Right);
  EXPECT_FLOAT_EQ(score[0]->wrapWidth, 300.0f);
  EXPECT_EQ(score[0]->layer, 120);
  EXPECT_EQ(score[0]->color, (Color{0x10, 0x20, 0x30, 0xff}));

  // The text mixes scripts and the component names no font, so the presenter has to supply one.
  auto note = world.WithText("# 순위 Место");
  ASSERT_EQ(note.size(), 1u);
  EXPECT_EQ(world.list().font(*note[0]), "Plain") << "plain labels take the fallback chain";

  auto button = world.WithImage("button.svg");
  ASSERT_EQ(button.size(), 1u);
  EXPECT_EQ(button[0]->space, Space::Screen);
  EXPECT_FLOAT_EQ(button[0]->width, 200.0f);
  // Exactly one match matters: if the button drew its child's text as well, there would be two.
  EXPECT_EQ(world.WithText("Play").size(), 1u) << "the button's label is drawn by its own TextLabel";
  EXPECT_EQ(world.renderer.stats().frames, 1u);
  // The renderer must receive the same number of commands as the list now holds, in a single
  // Render call.
  EXPECT_EQ(world.renderer.stats().lastFrameCommands, world.list().size());
}

// The child of the hidden object has no active flag of its own, so only its parent keeps it out.
// The object with an empty text and an empty image is active but must add no command either.
TEST(ScenePresenter, SkipsInactiveObjectsAndEverythingBelowThem) {
  PresenterWorld world;
  world.Load(R"([
    {"name": "shown", "components": [{"type": "Sprite", "image": "a.svg"}]},
    {"name": "hidden", "active": false, "components": [{"type": "Sprite", "image": "b.svg"}], "children": [
      {"name": "child", "components": [{"type": "Sprite", "image": "c.svg"}, {"type": "PlainText", "text": "c"}]}]},
    {"name": "panel", "children": [
      {"name": "off", "active": false, "components": [{"type": "PlainText", "text": "off"}]},
      {"name": "empty", "components": [{"type": "PlainText", "text": ""}, {"type": "Sprite", "image": ""}]}]}])");
  world.Frames(1);
  // Comparing the whole drawing order makes any extra command a failure, not just a missing one.
  EXPECT_EQ(world.DrawnInOrder(), std::vector<std::string>{"a.svg"});

  // Nothing is loaded again: the presenter has to notice the new active states on the next frame.
  // A parent comes before its child, and on the child the sprite comes before the text.
  world.engine.Find("hidden")->SetActive(true);
  world.engine.Find("shown")->SetActive(false);
  world.Frames(1);
  EXPECT_EQ(world.DrawnInOrder(), (std::vector<std::string>{"b.svg", "c.svg", "c"}));
}

// The HUD sprite is first in the scene but fourth in the drawing, since layer 50 goes over -10 and
// 0. The sun is a child of the sky and still uses its own layer 0, where it precedes the cloud by
// scene order. The sprite and the text on layer 50 keep scene order as well, so the kind of
// command plays no part.
TEST(ScenePresenter, DrawsByLayerAndInSceneOrderWithinALayer) {
  PresenterWorld world;
  world.Load(R"([
    {"name": "hud", "components": [{"type": "Sprite", "image": "hud.svg", "layer": 50, "screenSpace": true}]},
    {"name": "sky", "components": [{"type": "Sprite", "image": "sky.svg", "layer": -10}], "children": [
      {"name": "sun", "components": [{"type": "Sprite", "image": "sun.svg", "layer": 0}]}]},
    {"name": "cloud", "components": [{"type": "Sprite", "image": "cloud.svg", "layer": 0}]},
    {"name": "label", "components": [{"type": "PlainText", "text": "score", "layer": 50}]}])");
  world.Frames(1);
  EXPECT_EQ(world.DrawnInOrder(), (std::vector<std::string>{"sky.svg", "sun.svg", "cloud.svg", "hud.svg", "score"}));
}

// One row of the button table. The fields text is pasted straight after the component's type, so
// it must be empty or begin with a comma.
struct ButtonCase {
  const char* what;
  const char* fields;
  bool pressed;
  const char* image;
  Color tint;
};
// Lets gtest name a failing case instead of dumping its bytes. It is found by argument lookup, so
// it has to stay in the same namespace as ButtonCase.
void PrintTo(const ButtonCase& c, std::ostream* os) {
  *os << c.what;
}

class ButtonLook : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonLook, FollowsTheButtonsState) {
  PresenterWorld world;
  world.Load(std::string(R"([{"name": "b", "components": [{"type": "Button")") + GetParam().fields + "}]}]");
  // The pressed state is not part of the scene text, so it is set on the loaded component before
  // the frame that draws it.
  world.engine.Find("b")->GetComponent<Button>()->SetPressed(GetParam().pressed);
  world.Frames(1);
  auto drawn = world.WithImage(GetParam().image);
  ASSERT_EQ(drawn.size(), 1u) << "expected " << GetParam().image;
  EXPECT_EQ(drawn[0]->color, GetParam().tint);
  // The button has no label child here, so its picture must be the only command. A second one
  // would mean that two states were drawn over each other.
  EXPECT_EQ(world.list().size(), 1u);
}

// The default picture has separate pressed and disabled files and keeps a white tint. The round
// one has a single file, so its state shows as a tint: 200 of 255 when pressed, a darker, partly
// transparent grey when disabled. The last argument names the tests after the case, so those names
// must be unique and use only characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(States, ButtonLook,
                         ::testing::Values(ButtonCase{"Normal", "", false, "button.svg", Color::White()},
                                           ButtonCase{"Pressed", "", true, "button_pressed.svg", Color::White()},
                                           ButtonCase{"Disabled", R"(, "interactable": false)", false,
                                                      "button_disabled.svg", Color::White()},
                                           ButtonCase{"DisabledWinsOverPressed", R"(, "interactable": false)", true,
                                                      "button_disabled.svg", Color::White()},
                                           ButtonCase{"RoundNormal", R"(, "image": "button_round.svg")", false,
                                                      "button_round.svg", Color::White()},
                                           ButtonCase{"RoundPressedDarkens", R"(, "image": "button_round.svg")", true,
                                                      "button_round.svg", Color{0xc8, 0xc8, 0xc8, 0xff}},
                                           ButtonCase{"RoundDisabledGreys",
                                                      R"(, "image": "button_round.svg", "interactable": false)", false,
                                                      "button_round.svg", Color{0x9a, 0x9a, 0x9a, 0xb4}}),
                         [](const auto& info) { return std::string(info.param.what); });

// The animator's effect belongs to the draw command alone. The test therefore looks at both sides:
// the commands change, while the sprite's image and the object's position stay as loaded.
TEST(ScenePresenter, AppliesTheAnimatorsEffectWithoutMovingTheObject) {
  PresenterWorld world;
  world.Load(R"([
    {"name": "culo", "position": [0.1, 0.4], "components": [
      {"type": "Sprite", "image": "enemy.svg", "size": [0.2, 0.2], "layer": 10},
      {"type": "Animator", "controller": "enemy"}]},
    {"name": "BarraVerde", "position": [150, 110], "components": [
      {"type": "Sprite", "image": "energy_green_100.svg", "size": [240, 56], "screenSpace": true},
      {"type": "Animator", "controller": "energy_green"}]}])");
  // One frame in the starting states comes first, and the parameters are changed after it.
  world.Frames(1);
  world.AnimatorOf("culo").SetBool("echarCaca", true);
  world.AnimatorOf("BarraVerde").SetBool("_50", true);
  world.Frames(10);

  auto enemy = world.WithImage("enemy_drop.svg");
  ASSERT_EQ(enemy.size(), 1u) << "the drop pose replaces the sprite's image";
  // With a size of 0.2 the width must pass 0.21 and the height drop below 0.19, so a tiny rounding
  // difference does not count as a squash.
  EXPECT_GT(enemy[0]->width, 0.2f * 1.05f) << "and squashes it";
  EXPECT_LT(enemy[0]->height, 0.2f * 0.95f);
  // If the pose were written back to the component, the original image would be lost once the
  // animation moved on.
  EXPECT_EQ(world.engine.Find("culo")->GetComponent<Sprite>()->image(), "enemy.svg");
  EXPECT_FLOAT_EQ(world.engine.Find("culo")->position().x, 0.1f);
  EXPECT_EQ(world.WithImage("energy_green_50.svg").size(), 1u);
  // The full bar must be gone, since both pictures drawn together would overlap.
  EXPECT_EQ(world.WithImage("energy_green_100.svg").size(), 0u);
}

TEST(ScenePresenter, ConvertsAnimationOffsetsToCanvasPixelsOnScreenSpaceObjects) {
  TempAssets assets;
  // A single state with a constant offset, so the expected positions do not depend on the time
  // that has passed.
  assets.Write("nudge", R"({"initial": "a", "states": {"a": {"offset": [0.1, 0.05]}}})");
  PresenterWorld world(assets.dir());
  // The defaults differ: a sprite is in the world unless it says screenSpace, and a plain text is
  // on the canvas unless it says worldSpace. Each object sets the flag on one component so that
  // both of its commands share one space.
  world.Load(R"([
    {"name": "world", "position": [0.5, 0.2], "components": [
      {"type": "Sprite", "image": "w.svg"}, {"type": "PlainText", "text": "w", "worldSpace": true},
      {"type": "Animator", "controller": "nudge"}]},
    {"name": "screen", "position": [100, 100], "components": [
      {"type": "Sprite", "image": "s.svg", "screenSpace": true}, {"type": "PlainText", "text": "s"},
      {"type": "Animator", "controller": "nudge"}]}])");
  world.Frames(1);
  // World positions just add the offset: 0.5 + 0.1 = 0.6 and 0.2 + 0.05 = 0.25. Sprite and text
  // must agree, or a label would drift from its picture.
  for (const auto* c : {world.WithImage("w.svg")[0], world.WithText("w")[0]}) {
    EXPECT_EQ(c->space, Space::World);
    EXPECT_FLOAT_EQ(c->x, 0.6f);
    EXPECT_FLOAT_EQ(c->y, 0.25f) << "world y is up";
  }
  for (const auto* c : {world.WithImage("s.svg")[0], world.WithText("s")[0]}) {
    EXPECT_EQ(c->space, Space::Screen);
    // The offset is scaled first: 100 + 0.1 × 640 = 164 across, and 100 − 0.05 × 640 = 68 down the
    // canvas.
    EXPECT_FLOAT_EQ(c->x, 164.0f) << "640 canvas pixels to a world unit";
    EXPECT_FLOAT_EQ(c->y, 68.0f) << "canvas y is down, so up is minus";
  }
}

// The label itself has a fixed size of 30 and an opaque colour, so any difference in the command
// comes from the animator. It is sampled after 0.02 s and again after 61 frames, at 1.22 s.
TEST(ScenePresenter, AFadingLabelTakesTheAnimatorsAlphaAndScale) {
  PresenterWorld world;
  world.Load(R"([{"name": "popup", "position": [0, 0], "components": [
      {"type": "TextLabel", "text": "+25", "size": 30, "color": "#ffcc00", "worldSpace": true},
      {"type": "Animator", "controller": "points_popup"}]}])");
  world.Frames(1);
  auto first = world.WithText("+25");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_LT(first[0]->pixelSize, 30.0f) << "it pops in from smaller";
  world.Frames(60);
  auto later = world.WithText("+25");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_FLOAT_EQ(later[0]->pixelSize, 30.0f);
  EXPECT_LT(later[0]->color.a, 128) << "and fades as it rises";
  // Red and green keep their values from the scene, so the fade touches alpha and does not darken
  // the colour.
  EXPECT_EQ(later[0]->color.r, 0xff);
  EXPECT_EQ(later[0]->color.g, 0xcc);
}

// The controller is readable JSON, but its initial state does not exist, so it is refused as a
// whole. The sprite must then look as if it had no animator.
TEST(ScenePresenter, ABrokenControllerLeavesThePlainSprite) {
  TempAssets assets;
  assets.Write("enemy", R"({"initial": "nowhere", "states": {"idle": {}}})");
  PresenterWorld world(assets.dir());
  world.Load(R"([{"name": "culo", "components": [
      {"type": "Sprite", "image": "enemy.svg", "size": [0.2, 0.2]}, {"type": "Animator", "controller": "enemy"}]}])");
  // Setting a parameter without a loaded controller must do nothing, and the log count below shows
  // that it is not reported either.
  world.AnimatorOf("culo").SetBool("echarCaca", true);
  world.Frames(20);
  auto drawn = world.WithImage("enemy.svg");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_FLOAT_EQ(drawn[0]->width, 0.2f);
  EXPECT_EQ(world.CountLines("Animation controller \"enemy\" not loaded"), 1);
  // Twenty frames and one line in total: the failure is remembered and not reported again on each
  // frame.
  EXPECT_EQ(world.logLines.size(), 1u);
}

TEST(ScenePresenter, ShowsTheInputFieldsTextCaretAndComposition) {
  PresenterWorld world;
  world.Load(R"([{"name": "Input", "position": [640, 300], "components": [
      {"type": "InputField", "placeholder": "Your name", "size": [400, 60], "layer": 90}]}])");
  InputField& field = *world.engine.Find("Input")->GetComponent<InputField>();
  // Replaces real text measuring with ten units for each byte, which makes the positions below
  // exact. The texts here are plain ASCII, so a byte is a letter. The font check runs on every
  // measurement.
  world.presenter.SetTextWidth([](std::string_view s, std::string_view font, float) {
    EXPECT_EQ(font, "Plain");
    return 10.0f * static_cast<float>(s.size());
  });
  world.Frames(1);
  ASSERT_EQ(world.WithImage("input_field.svg").size(), 1u);
  auto placeholder = world.WithText("Your name");
  ASSERT_EQ(placeholder.size(), 1u);
  EXPECT_LT(placeholder[0]->color.a, 255) << "the placeholder is dimmed";
  EXPECT_TRUE(world.Rects().empty()) << "no caret without focus";

  // Typed text and composition are kept apart in the field but drawn as one string, and either way
  // the placeholder has to go.
  field.SetFocused(true);
  field.SetText("Ana");
  field.SetComposition("ki");
  world.Frames(1);  // 0.04 s: the caret's shown half
  EXPECT_TRUE(world.WithText("Your name").empty());
  auto text = world.WithText("Anaki");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0]->align, HAlign::Left);
  // The field is centred on 640 and 400 wide, so its left edge is at 440, and the inset of 18 puts
  // the text at 458.
  EXPECT_FLOAT_EQ(text[0]->x, 640.0f - 200.0f + 18.0f);
  EXPECT_GT(text[0]->layer, 90);
  auto rects = world.Rects();
  ASSERT_EQ(rects.size(), 2u) << "the composition's underline and the caret";
  const float left = 640.0f - 200.0f + 18.0f;
  EXPECT_FLOAT_EQ(rects[0]->width, 20.0f) << "the underline spans the composition";
  // A rectangle's x is its centre. The underline starts after "Ana", 30 wide, and half of its own
  // 20 is added: 458 + 30 + 10 = 498.
  EXPECT_FLOAT_EQ(rects[0]->x, left + 30.0f + 10.0f);
  // Canvas y grows downwards, so a larger y puts the underline below the field's middle.
  EXPECT_GT(rects[0]->y, 300.0f);
  // "Anaki" is 50 wide, so the caret is at 458 + 50 + 2 = 510. This also fixes the order of the
  // two rectangles: underline first, caret second.
  EXPECT_FLOAT_EQ(rects[1]->x, left + 50.0f + 2.0f) << "the caret stands after the composition";

  world.Frames(25);  // 0.54 s: hidden half
  // Only the caret blinks, so the one rectangle left is the underline.
  EXPECT_EQ(world.Rects().size(), 1u);
  world.Frames(25);  // 1.04 s: shown again
  EXPECT_EQ(world.Rects().size(), 2u);
}

// A component of another module, drawn by the drawer the app adds for it.
class Dial : public Component {
 public:
  // This is the name that the scene text uses as the component's type.
  static constexpr std::string_view kTypeName = "Dial";
  std::string_view typeName() const override { return kTypeName; }
  // Offers the value to the scene reader by name, which is how the 0.5 in the scene below reaches
  // the object.
  void Describe(FieldVisitor& f) override { f.Field("value", value); }
  float value = 0.0f;
};

TEST(ScenePresenter, DrawsOtherModulesComponentsThroughTheirDrawers) {
  PresenterWorld world;
  // The type must be known before loading, because the scene text refers to it.
  world.registry.Register<Dial>();
  world.Load(R"([{"name": "dial", "position": [150, 580], "components": [
      {"type": "Dial", "value": 0.5}, {"type": "Sprite", "image": "joystick_base.svg"}]},
    {"name": "off", "active": false, "components": [{"type": "Dial"}]}])");
  int calls = 0;
  // The drawer is tied to the component type and gets the same list the presenter fills, so its
  // commands take part in the normal drawing. The counter is captured by reference to see how
  // often it runs.
  world.presenter.AddDrawer<Dial>([&](const Dial& dial, DrawList& list) {
    ++calls;
    const Vec3 at = dial.gameObject().position();
    list.Add(RectDraw{.x = at.x, .y = at.y, .width = 100.0f * dial.value, .height = 10.0f});
  });
  world.Frames(3);
  EXPECT_EQ(calls, 3) << "once a frame, for the active dial only";
  auto rects = world.Rects();
  // Three frames still leave one rectangle, because the list starts empty on each frame. Its width
  // is 100 × 0.5 = 50.
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_FLOAT_EQ(rects[0]->width, 50.0f);
  EXPECT_FLOAT_EQ(rects[0]->x, 150.0f);
  EXPECT_EQ(world.WithImage("joystick_base.svg").size(), 1u) << "other components keep their own drawing";
}

// Covers two kinds of bad colour, a word and a hex value that is too short, on a label and on a
// sprite. Both sit on the same object, so the reports must be told apart by more than the object's
// path.
TEST(ScenePresenter, ABadColourIsDrawnWhiteAndReportedOnce) {
  PresenterWorld world;
  world.Load(R"([{"name": "Canvas", "children": [{"name": "Score", "components": [
      {"type": "TextLabel", "text": "1", "color": "orange"}, {"type": "Sprite", "image": "x.svg", "tint": "#12"}]}]}])");
  world.Frames(10);
  EXPECT_EQ(world.WithText("1")[0]->color, Color::White());
  EXPECT_EQ(world.WithImage("x.svg")[0]->color, Color::White());
  EXPECT_EQ(world.CountLines("Colour \"orange\" on Canvas/Score"), 1);
  EXPECT_EQ(world.CountLines("Colour \"#12\" on Canvas/Score"), 1);
  // Ten frames and exactly two lines: one for each bad colour, with nothing added on later frames.
  EXPECT_EQ(world.logLines.size(), 2u);
}

// Suspending differs from a time scale of zero. The screenshot tests rely on the running time
// going on in a pause, while here it must stand still although frames are still rendered.
TEST(ScenePresenter, KeepsDrawingWhileSuspendedWithAnimationsHeld) {
  PresenterWorld world;
  world.Load(R"([{"name": "culo", "components": [
      {"type": "Sprite", "image": "enemy.svg"}, {"type": "Animator", "controller": "enemy"}]}])");
  world.Frames(10);
  // The drawn height and the running time are noted after ten frames, to be compared after ten
  // suspended ones.
  const float y = world.WithImage("enemy.svg")[0]->y;
  const double ran = world.presenter.runningTime();
  world.engine.SetSuspended(true);
  world.Frames(10);
  EXPECT_EQ(world.renderer.stats().frames, 20u) << "the window is still drawn";
  EXPECT_FLOAT_EQ(world.WithImage("enemy.svg")[0]->y, y);
  EXPECT_DOUBLE_EQ(world.presenter.runningTime(), ran);
}

}  // namespace
}  // namespace fw
