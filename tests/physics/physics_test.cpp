// The physics layer through scene data: bodies fall, sensors report once to
// both sides, children's colliders ride on their parent's body, inactive
// objects take no part, and positions set by code move the body.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/physics/body.h"
#include "framework/physics/box2d_world.h"
#include "framework/physics/box_collider.h"
#include "framework/physics/circle_collider.h"
#include "framework/physics/register_physics_components.h"
#include "tests/support/engine_world.h"

namespace {

using ::testing::UnorderedElementsAre;

// Records every contact it gets as "<own name> touched <other name> (<tag>)".
class ContactLog : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "ContactLog";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override { f.Field("switchOff", switchOff); }
  void OnContact(const fw::Contact& c) override {
    if (journal)
      journal->push_back(gameObject().name() + " touched " + c.other->name() + " (" + std::string(c.otherTag) + ")");
    lastCollider = c.otherCollider;
    if (switchOff) gameObject().SetActive(false);
  }
  bool switchOff = false;
  fw::Component* lastCollider = nullptr;
  std::vector<std::string>* journal = nullptr;
};

// Built before the engine and kept after it: its teardown detaches bodies and may still report contacts.
struct PhysicsServices {
  std::vector<std::string> journal;
  fw::Box2DWorld world;
};

class PhysicsWorldTest : public ::testing::Test, public PhysicsServices, public test_support::EngineWorld {
 protected:
  PhysicsWorldTest() {
    fw::RegisterPhysicsComponents(registry);
    registry.Register<ContactLog>();
    engine.SetPhysics(&world);
  }

  void Load(const std::string& objects) { LoadSceneOrFail("{\"objects\": [" + objects + "]}", "physics.json"); }
  void OnBuilt(fw::GameObject& root) override { Wire(root); }
  void Wire(fw::GameObject& o) {
    if (auto* c = o.GetComponent<ContactLog>()) c->journal = &journal;
    for (auto& child : o.children()) Wire(*child);
  }
  fw::GameObject& At(std::string_view path) {
    fw::GameObject* o = engine.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
};

constexpr const char* kBall =
    R"({"name": "ball", "position": [0, 0.4], "components": [
         {"type": "Body", "bodyType": "dynamic", "gravityScale": 0.1},
         {"type": "CircleCollider", "radius": 0.03, "isSensor": true},
         {"type": "ContactLog"}]})";
constexpr const char* kBucket =
    R"({"name": "bucket", "tag": "espuerta", "position": [0, 0.0], "components": [
         {"type": "BoxCollider", "size": [0.16, 0.05], "isSensor": true},
         {"type": "ContactLog"}]})";

// Hello world: a dynamic body falls under (0, -9.81) scaled by its gravity
// scale, and its object follows after every step.
TEST_F(PhysicsWorldTest, DynamicBodyFallsAndItsObjectFollows) {
  Load(kBall);
  EXPECT_EQ(world.gravity().y, -9.81f);
  Frames(50);  // one second
  const float y = At("ball").position().y;
  // 0.4 - 0.5 * 0.981 * 1^2 = -0.09; Box2D's integrator runs a step ahead of the closed form.
  EXPECT_NEAR(y, 0.4f - 0.4905f, 0.02f);
  EXPECT_NEAR(At("ball").GetComponent<fw::Body>()->velocity().y, -0.981f, 0.01f);
  EXPECT_EQ(At("ball").position().x, 0.0f);
}

// A body with no shape (a floating label) still has mass, so negative gravity lifts it.
TEST_F(PhysicsWorldTest, BodyWithoutCollidersFeelsGravityToo) {
  Load(R"({"name": "label", "position": [0, -0.2], "components": [
            {"type": "Body", "bodyType": "dynamic", "gravityScale": -0.2, "linearDamping": 4.0}]})");
  Frames(50);
  EXPECT_GT(At("label").position().y, 0.0f);
}

TEST_F(PhysicsWorldTest, SensorReportsOnceToBothSidesWithoutBouncing) {
  Load(std::string(kBall) + "," + kBucket);
  auto* ball = At("ball").GetComponent<ContactLog>();
  auto* bucketCollider = At("bucket").GetComponent<fw::BoxCollider>();
  Frames(60);  // falls through the bucket at y 0 within about 0.9 s
  // Which side hears first is Box2D's pair order; both hear it exactly once.
  ASSERT_THAT(journal, UnorderedElementsAre("ball touched bucket (espuerta)", "bucket touched ball ()"));
  EXPECT_EQ(ball->lastCollider, bucketCollider);
  EXPECT_LT(At("ball").position().y, -0.03f) << "a sensor lets it fall through";
  EXPECT_LT(At("ball").GetComponent<fw::Body>()->velocity().y, -1.0f);
}

TEST_F(PhysicsWorldTest, SolidCollidersStopAFallingBody) {
  Load(R"({"name": "box", "position": [0, 0.2], "components": [
            {"type": "Body", "bodyType": "dynamic"}, {"type": "BoxCollider", "size": [0.1, 0.1]}]},
          {"name": "floor", "position": [0, -0.2], "components": [
            {"type": "Body", "bodyType": "static"}, {"type": "BoxCollider", "size": [1.0, 0.1]}]})");
  Frames(100);
  EXPECT_NEAR(At("box").position().y, -0.1f, 0.01f) << "rests on top of the floor";
}

TEST_F(PhysicsWorldTest, ChildColliderMovesWithItsAncestorsBody) {
  Load(std::string(R"({"name": "player", "tag": "Player", "position": [0.5, 0.0], "components": [
            {"type": "Body", "bodyType": "kinematic"}],
            "children": [{"name": "cup", "tag": "espuerta", "position": [0.0, 0.05], "components": [
              {"type": "BoxCollider", "size": [0.16, 0.05], "isSensor": true}, {"type": "ContactLog"}]}]},)") +
       kBall);
  auto* cup = At("player/cup").GetComponent<fw::BoxCollider>();
  EXPECT_EQ(cup->attachedBody(), At("player").GetComponent<fw::Body>());
  // Code moves the parent under the ball: the child's shape goes along.
  At("player").SetPosition({0.0f, 0.0f});
  Frames(60);
  EXPECT_THAT(journal, UnorderedElementsAre("ball touched cup (espuerta)", "cup touched ball ()"));
}

TEST_F(PhysicsWorldTest, InactiveObjectTakesNoPartAndComesBackAtRest) {
  Load(std::string(kBall) + "," + kBucket);
  fw::GameObject& ball = At("ball");
  Frames(20);
  ASSERT_LT(ball.GetComponent<fw::Body>()->velocity().y, -0.3f);
  ball.SetActive(false);
  Frames(60);
  EXPECT_TRUE(journal.empty()) << "no contact while inactive";
  const float restY = ball.position().y;
  EXPECT_GT(restY, 0.2f) << "did not fall while inactive";

  // Placed by code while inactive, then activated: at rest where it was put.
  ball.SetPosition({0.3f, 0.45f});
  ball.SetActive(true);
  EXPECT_EQ(ball.GetComponent<fw::Body>()->velocity().y, 0.0f);
  Frames(1);
  EXPECT_NEAR(ball.position().y, 0.45f, 0.001f);
  EXPECT_EQ(ball.position().x, 0.3f);
}

TEST_F(PhysicsWorldTest, PositionSetByCodeTeleportsTheBody) {
  Load(R"({"name": "k", "position": [0, 0], "components": [{"type": "Body", "bodyType": "kinematic"},
            {"type": "CircleCollider", "radius": 0.02}]})");
  fw::GameObject& k = At("k");
  k.SetPosition({0.25f, -0.125f});
  k.GetComponent<fw::Body>()->SetVelocity({1.0f, 0.0f});
  Frames(1);
  EXPECT_NEAR(k.position().x, 0.27f, 1e-5f);
  EXPECT_EQ(k.position().y, -0.125f) << "world units map to Box2D and back exactly";
}

// Two balls touch the same bucket in one step; the bucket switches itself off
// on the first report, so the second pair is not reported to anyone.
TEST_F(PhysicsWorldTest, NoReportAfterAnEarlierContactOfTheStepSwitchedAnObjectOff) {
  Load(R"({"name": "left", "position": [-0.03, 0.1], "components": [
            {"type": "Body", "bodyType": "dynamic", "gravityScale": 0.5},
            {"type": "CircleCollider", "radius": 0.02, "isSensor": true}, {"type": "ContactLog"}]},
          {"name": "right", "position": [0.03, 0.1], "components": [
            {"type": "Body", "bodyType": "dynamic", "gravityScale": 0.5},
            {"type": "CircleCollider", "radius": 0.02, "isSensor": true}, {"type": "ContactLog"}]},
          {"name": "bucket", "position": [0, 0.0], "components": [
            {"type": "BoxCollider", "size": [0.16, 0.05], "isSensor": true},
            {"type": "ContactLog", "switchOff": true}]})");
  Frames(40);
  // One pair reported (to both of its sides, the bucket's own report included); the other ball's never.
  ASSERT_EQ(journal.size(), 2u) << testing::PrintToString(journal);
  const bool left = journal[0].find("left") != std::string::npos;
  const std::string ball = left ? "left" : "right";
  EXPECT_THAT(journal, UnorderedElementsAre(ball + " touched bucket ()", "bucket touched " + ball + " ()"));
}

TEST_F(PhysicsWorldTest, ImpulseChangesVelocityByImpulseOverMass) {
  Load(R"({"name": "puck", "position": [0, 0], "components": [
            {"type": "Body", "bodyType": "dynamic", "gravityScale": 0, "mass": 2.0, "linearDamping": 0},
            {"type": "CircleCollider", "radius": 0.05}]})");
  auto* body = At("puck").GetComponent<fw::Body>();
  EXPECT_FLOAT_EQ(body->mass(), 2.0f);
  body->AddImpulse({1.0f, 0.0f});
  EXPECT_FLOAT_EQ(body->velocity().x, 0.5f);
}

TEST_F(PhysicsWorldTest, UnknownBodyTypeIsReportedAndMovesNothing) {
  Load(R"({"name": "typo", "position": [0, 0.3], "components": [{"type": "Body", "bodyType": "dinamic"}]})");
  Frames(10);
  EXPECT_EQ(At("typo").position().y, 0.3f);
  ASSERT_FALSE(logLines.empty());
  EXPECT_NE(logLines.back().find("unknown type 'dinamic'"), std::string::npos);
}

struct PointCase {
  const char* what;
  fw::Vec3 point;
  bool inCircle;
  bool inBox;
};

// Both shapes sit at (0.5, 0.5) + offset (0.1, 0): circle radius 0.05, box 0.2 x 0.1.
TEST_F(PhysicsWorldTest, ContainsPointHonoursPositionAndOffset) {
  Load(R"({"name": "c", "position": [0.5, 0.5], "components": [
            {"type": "CircleCollider", "radius": 0.05, "offset": [0.1, 0]}]},
          {"name": "b", "position": [0.5, 0.5], "components": [
            {"type": "BoxCollider", "size": [0.2, 0.1], "offset": [0.1, 0]}]})");
  auto* circle = At("c").GetComponent<fw::CircleCollider>();
  auto* box = At("b").GetComponent<fw::BoxCollider>();
  const PointCase cases[] = {
      {"centre", {0.6f, 0.5f}, true, true},
      {"near the object position, outside the offset circle", {0.51f, 0.5f}, false, true},
      {"inside the box corner", {0.699f, 0.549f}, false, true},
      {"just past the box", {0.71f, 0.5f}, false, false},
      {"inside the circle rim", {0.6f, 0.451f}, true, true},
      {"circle's corner square, outside the circle", {0.64f, 0.54f}, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(circle->ContainsPoint(c.point), c.inCircle) << c.what;
    EXPECT_EQ(box->ContainsPoint(c.point), c.inBox) << c.what;
  }
}

// The world writes positions back from its own list of moving bodies: one
// that goes must leave it, and the others keep following their bodies.
TEST_F(PhysicsWorldTest, BodiesThatStayFollowTheirObjectsAfterOthersAreDestroyed) {
  Load(std::string(kBall) + "," + R"({"name": "other", "position": [0.5, 0.4], "components": [
            {"type": "Body", "bodyType": "dynamic", "gravityScale": 0.1}]})" + "," + kBucket);
  engine.Destroy(At("ball"));
  Frames(1);
  const float before = At("other").position().y;
  Frames(25);
  EXPECT_LT(At("other").position().y, before);
  EXPECT_EQ(world.bodyCount(), 2u);
}

TEST_F(PhysicsWorldTest, DestroyedObjectsFreeTheirBodies) {
  Load(std::string(kBall) + "," + kBucket);
  EXPECT_EQ(world.bodyCount(), 2u);
  engine.Destroy(At("ball"));
  engine.Destroy(At("bucket"));
  Frames(1);
  EXPECT_EQ(world.bodyCount(), 0u);
}

}  // namespace
