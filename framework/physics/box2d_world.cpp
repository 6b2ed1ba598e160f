#include "framework/physics/box2d_world.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "framework/physics/body.h"
#include "framework/physics/box2d_internal.h"
#include "framework/physics/collider.h"
#include "framework/runtime/behaviour.h"
#include "framework/runtime/engine.h"

namespace fw {
namespace {
using physics_detail::ToMeters;
using physics_detail::ToUnits;

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Enough for every falling object touching something in one step; grows if ever exceeded.
constexpr std::size_t kInitialPairs = 64;
// Box2D's block allocator takes a 16 KiB chunk the first time a contact needs
// a block and none is free, which would fall on the frame of a first touch.
// Room for this many contacts at once is taken when the world is made; a
// scene's bodies and sensors keep far fewer pairs touching than that.
constexpr int kWarmContacts = 256;

// Every concrete contact is a b2Contact with no members of its own, so one
// block size serves them all.
void WarmContactBlocks(b2World& world) {
  b2BlockAllocator& blocks = *world.GetContactManager().m_allocator;
  std::vector<void*> taken(kWarmContacts);
  for (void*& p : taken) p = blocks.Allocate(sizeof(b2Contact));
  for (void* p : taken) blocks.Free(p, sizeof(b2Contact));
}

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

bool InPlay(const Collider& c) { return c.inWorld() && c.gameObject().activeInScene() && !c.gameObject().destroyRequested(); }
}  // namespace

// Records the pairs that begin touching during a step; reports come after it,
// when the world is unlocked and behaviours may switch objects on and off.
class Box2DWorld::Listener : public b2ContactListener {
 public:
  explicit Listener(std::vector<Pair>& begun) : begun_(begun) {}
  void BeginContact(b2Contact* contact) override {
    if (!recording) return;
    Collider* a = ColliderOf(contact->GetFixtureA());
    Collider* b = ColliderOf(contact->GetFixtureB());
    if (a && b) begun_.push_back({a, b});
  }
  bool recording = false;

 private:
  std::vector<Pair>& begun_;
};

Box2DWorld::Box2DWorld()
    : world_(std::make_unique<b2World>(ToMeters(kDefaultGravity))),
      listener_(std::make_unique<Listener>(begun_)),
      alive_(std::make_shared<int>(0)) {
  world_->SetContactListener(listener_.get());
  begun_.reserve(kInitialPairs);
  WarmContactBlocks(*world_);
}

Box2DWorld::~Box2DWorld() {
  alive_.reset();  // components that outlive us stop touching Box2D
  world_->SetContactListener(nullptr);
}

Box2DWorld* Box2DWorld::Of(const Engine& engine) {
  // Asked by every collider and body that attaches, and by the autopilot each
  // frame: the class is final, so one type comparison answers what a
  // dynamic_cast would.
  PhysicsWorld* physics = engine.physics();
  return physics && typeid(*physics) == typeid(Box2DWorld) ? static_cast<Box2DWorld*>(physics) : nullptr;
}

Vec3 Box2DWorld::gravity() const { return ToUnits(world_->GetGravity()); }
void Box2DWorld::SetGravity(Vec3 gravity) { world_->SetGravity(ToMeters(gravity)); }
std::size_t Box2DWorld::bodyCount() const { return static_cast<std::size_t>(world_->GetBodyCount()); }

void Box2DWorld::MovingBodyCreated(Body& body) { moving_.insert(moving_.begin(), Moving{&body, body.native()}); }
void Box2DWorld::MovingBodyDestroyed(Body& body) {
  std::erase_if(moving_, [&](const Moving& m) { return m.owner == &body; });
}

void Box2DWorld::Step(float seconds, const ContactSink& sink) {
  begun_.clear();
  listener_->recording = true;
  world_->Step(seconds, kVelocityIterations, kPositionIterations);
  listener_->recording = false;

  // Our own list, not Box2D's: that one also walks every static and pooled
  // body, about sixty a step to write back a handful.
  for (const Moving& m : moving_)
    if (m.native->IsEnabled()) m.owner->WriteBack();

  // Index loop: a report may switch objects off, never add pairs (only a step does).
  for (std::size_t i = 0; i < begun_.size(); ++i) {
    Collider& a = *begun_[i].a;
    Collider& b = *begun_[i].b;
    // A side switched off by an earlier report of this step took no part in this one.
    if (!InPlay(a) || !InPlay(b)) continue;
    GameObject& objectA = a.gameObject();
    GameObject& objectB = b.gameObject();
    sink(objectA, Contact{&b, &objectB, objectB.tag()});
    sink(objectB, Contact{&a, &objectA, objectA.tag()});
  }
  begun_.clear();
}

}  // namespace fw
