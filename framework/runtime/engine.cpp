/*
 * Keeps the live object trees and drives them one frame at a time. A tree is registered before it
 * is activated, so its creation calls run with the component lists already told of it. Destroy and
 * LoadScene only leave requests, which Frame carries out after ticks and routines, when none of
 * its loops over the behaviours is running. Deferred destruction, scene swaps and shutdown all end
 * in DestroyNow, which fixes the order in which a tree is switched off, notified, unregistered and
 * freed.
 */
#include "framework/runtime/engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "framework/runtime/physics_world.h"

namespace fw {
namespace {
// A stall (a debugger, a slow disk) must not turn into a burst of physics steps.
constexpr double kMaxFrameSeconds = 0.25;
// Repeated subtraction of 0.02 can leave the accumulator a rounding error short of a full step;
// this margin still lets that step run in its own frame.
constexpr double kStepTolerance = 1e-9;

template <class T>
T& Required(T* service, const char* what) {
  if (!service) throw std::logic_error(std::string("engine service not set: ") + what);
  return *service;
}
}  // namespace

// clock_ is declared before routines_, so it is already built when the scheduler takes it.
Engine::Engine(DebugLog& log) : log_(log), routines_(clock_) {}

Engine::~Engine() {
  // Routines first: their frames may refer to behaviours.
  for (Behaviour* b : behaviours_) routines_.StopAll(*b);
  routines_.Collect();
  // With roots_ emptied first, an OnDestroyed handler that calls Find gets null, not a tree that
  // is being torn down.
  auto roots = std::move(roots_);
  for (auto& root : roots) DestroyNow(std::move(root));
}

PreferenceStore& Engine::prefs() const { return Required(prefs_, "preference store"); }
DeviceInfo& Engine::device() const { return Required(device_, "device information"); }
Random& Engine::random() const { return Required(random_, "random source"); }
AudioBackend& Engine::audio() const { return Required(audio_, "audio"); }
InputState& Engine::input() const { return Required(input_, "input"); }
AdService& Engine::ads() const { return Required(ads_, "ad service"); }
LeaderboardClient& Engine::leaderboard() const { return Required(leaderboard_, "leaderboard service"); }

void Engine::RemoveObserver(EngineObserver* observer) {
  std::erase(observers_, observer);
}

std::unique_ptr<GameObject> Engine::NewObject(std::string name) {
  return std::make_unique<GameObject>(*this, std::move(name));
}

GameObject& Engine::AddRoot(std::unique_ptr<GameObject> root) {
  GameObject& ref = *root;
  root->parent_ = nullptr;
  roots_.push_back(std::move(root));
  Register(ref);
  ref.RefreshActiveInScene(true);
  return ref;
}

GameObject& Engine::AddChild(GameObject& parent, std::unique_ptr<GameObject> child) {
  GameObject& ref = *child;
  child->parent_ = &parent;
  parent.children_.push_back(std::move(child));
  // Under a detached parent the child is only attached; Register walks the whole tree when its
  // root goes live.
  if (parent.inWorld_) {
    Register(ref);
    ref.RefreshActiveInScene(parent.activeInScene_);
  }
  return ref;
}

void Engine::Register(GameObject& tree) {
  tree.inWorld_ = true;
  for (auto& c : tree.components_) {
    lists_.Changed(*c);
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->registered_) {
      b->registered_ = true;
      // Numbers rise with registration and behaviours_ grows only at its end, so the two orders
      // agree.
      b->order_ = roster_.nextOrder++;
      behaviours_.push_back(b);
      ++roster_.version;
    }
  }
  for (auto& child : tree.children_) Register(*child);
}

// Leaves the tree's pointers in behaviours_; DestroyNow drops them before the tree is freed.
void Engine::Unregister(GameObject& tree) {
  for (auto& child : tree.children_) Unregister(*child);
  for (auto& c : tree.components_) {
    lists_.Changed(*c);
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->registered_) {
      routines_.StopAll(*b);
      b->registered_ = false;
    }
  }
  tree.inWorld_ = false;
}

GameObject* Engine::Instantiate(const TemplateRef& tmpl, GameObject* parent) {
  if (!tmpl) {
    log_.Write("instantiate: empty template reference");
    return nullptr;
  }
  if (!builder_) throw std::logic_error("engine has no scene builder");
  std::string error;
  auto tree = builder_->BuildTemplate(*tmpl, error);
  if (!tree) {
    log_.Write(error);
    return nullptr;
  }
  // The tree is live when this returns, but first ticks run only in RunFirstTicks: a behaviour
  // made during frame ticks waits for the next frame that runs.
  return parent ? &AddChild(*parent, std::move(tree)) : &AddRoot(std::move(tree));
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  object.MarkDestroyRequested();
  // A root has no parent to follow, so it is treated as if under an active one.
  object.RefreshActiveInScene(object.parent_ ? object.parent_->activeInScene_ : true);
  pendingDestroy_.push_back(&object);
}

void Engine::KeepAcrossLoads(GameObject& object) {
  object.root().persistent_ = true;
}

// For "Canvas/Pausa" the head is "Canvas" and FindChild gets "Pausa". Several roots may share a
// name: if the first lacks the child, the next one is tried. Roots already marked for destruction
// are passed over.
GameObject* Engine::Find(std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& root : roots_) {
    if (root->name_ != head || root->destroyRequested_) continue;
    if (slash == std::string_view::npos) return root.get();
    if (auto* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool Engine::IsSceneRegistered(const std::string& name) const {
  return std::find(sceneNames_.begin(), sceneNames_.end(), name) != sceneNames_.end();
}

void Engine::LoadScene(const std::string& name) {
  if (!IsSceneRegistered(name)) {
    log_.Write("scene '" + name + "' is not part of the game; load ignored");
    return;
  }
  // A later request in the same frame replaces this one, so the last registered name wins.
  requestedScene_ = name;
}

bool Engine::LoadSceneNow(const std::string& name) {
  if (!IsSceneRegistered(name)) {
    log_.Write("scene '" + name + "' is not part of the game; load ignored");
    return false;
  }
  DestroyPending();
  return SwapScene(name);
}

bool Engine::SwapScene(const std::string& name) {
  if (!builder_) throw std::logic_error("engine has no scene builder");
  std::vector<std::unique_ptr<GameObject>> fresh;
  std::string error;
  // The new roots are built detached before the old ones are touched, so both scenes exist for a
  // moment and a failed build changes nothing in play.
  if (!builder_->BuildScene(name, fresh, error)) {
    log_.Write(error);
    return false;  // the scene in play stays as it is
  }
  // Unload everything that is not kept across loads.
  std::vector<std::unique_ptr<GameObject>> old;
  std::vector<std::unique_ptr<GameObject>> kept;
  for (auto& root : roots_) (root->persistent_ ? kept : old).push_back(std::move(root));
  roots_ = std::move(kept);
  // Every old root is marked before the first one dies, so an OnDestroyed handler that still
  // points to another old root can see that it is going too.
  for (auto& root : old) root->MarkDestroyRequested();
  for (auto& root : old) DestroyNow(std::move(root));

  activeScene_ = name;
  clock_.ResetSceneTime();
  // Time left over from the old scene would otherwise bring the new scene's first physics step
  // forward.
  physicsAccumulator_ = 0.0;
  for (auto& root : fresh) AddRoot(std::move(root));
  for (auto* system : systems_) system->OnSceneLoaded(*this);
  for (auto* observer : observers_) observer->OnSceneLoaded(*this, name.c_str());
  return true;
}

// Runs for switches in both directions, since each can change which behaviours tick and what the
// active views hold. Only an activation can leave a behaviour waiting for its first tick, so only
// that sets the flag.
void Engine::ObjectActiveChanged(GameObject& object, bool active) {
  ++roster_.version;
  ++activeChanges_;
  if (active) {
    ++roster_.activations;
    firstTicksPending_ = true;
  }
  if (observers_.empty()) return;
  for (auto* observer : observers_) {
    if (active)
      observer->OnObjectActivated(*this, object);
    else
      observer->OnObjectDeactivated(*this, object);
  }
}

void Engine::ComponentActivated(GameObject&, Component& component) {
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    if (!b->created_) {
      b->created_ = true;
      b->OnCreate();
      // OnCreate may switch its own object off; OnActivated must then not follow.
      if (!component.gameObject().activeInScene_) return;
    }
  }
  component.OnActivated();
}

void Engine::ComponentDeactivated(GameObject&, Component& component) {
  if (auto* b = dynamic_cast<Behaviour*>(&component)) b->StopAllRoutines();
  component.OnDeactivated();
}

void Engine::DeliverContact(GameObject& self, const Contact& contact) {
  if (!self.activeInScene_ || self.destroyRequested_) return;
  for (auto* observer : observers_) observer->OnContact(*this, self, contact);
  // Goes by index because a handler may add components and move the vector's storage. Activity is
  // read again for each behaviour, so once one handler switches the object off, the rest are not
  // called.
  for (std::size_t i = 0; i < self.components_.size(); ++i) {
    auto* b = ComponentAs<Behaviour>(self.components_[i].get());
    if (b && b->started_ && self.activeInScene_) b->OnContact(contact);
  }
}

void Engine::DeliverTouchPress(GameObject& target, const PointerEvent& event) {
  for (std::size_t i = 0; i < target.components_.size(); ++i) {
    auto* b = ComponentAs<Behaviour>(target.components_[i].get());
    if (b && b->started_ && b->ticking()) b->OnTouchPress(event);
  }
}

void Engine::DeliverTouchDrag(GameObject& target, const PointerEvent& event) {
  for (std::size_t i = 0; i < target.components_.size(); ++i) {
    auto* b = ComponentAs<Behaviour>(target.components_[i].get());
    if (b && b->started_ && b->ticking()) b->OnTouchDrag(event);
  }
}

// The limit of 64 passes stops behaviours that keep activating one another from hanging the frame.
// If it is reached, the flag stays set and the rest are taken up in the next frame.
void Engine::RunFirstTicks() {
  // A first tick may activate or create more objects; they start in this same
  // step, so repeat until nothing new is waiting.
  for (int pass = 0; firstTicksPending_ && pass < 64; ++pass) {
    firstTicksPending_ = false;
    // First ticks may append to behaviours_, so the size is read again each round and no iterator
    // is held.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
      Behaviour* b = behaviours_[i];
      if (b->started_ || !b->created_ || !b->ticking()) continue;
      // Set before the call, so a first tick that switches its own object off and on again does
      // not earn a second one.
      b->started_ = true;
      ++roster_.version;
      b->OnFirstTick();
    }
  }
}

// Spends scaled time in whole steps and carries the rest over. A 0.05 s frame from an empty
// accumulator runs two steps and keeps 0.01; the next such frame has 0.06 and runs three. A 2 s
// stall is clamped to 0.25 s by Frame and, at time scale 1, gives twelve steps with 0.01 left.
// When paused no step runs and the remainder waits.
void Engine::RunPhysics() {
  physicsAccumulator_ += clock_.scaledDeltaPrecise();
  const double step = 0.02;  // Clock::kPhysicsStep in double, so fifty steps make one second
  if (clock_.scaledDeltaPrecise() <= 0.0) return;
  const PhysicsWorld::ContactSink sink = [this](GameObject& self, const Contact& contact) {
    DeliverContact(self, contact);
  };
  while (physicsAccumulator_ + kStepTolerance >= step) {
    physicsAccumulator_ -= step;
    // From here deltaTime() reads as the physics step, for the ticks and for the contact handlers
    // that Step calls through the sink.
    clock_.SetInPhysics(true);
    physicsTickers_.Run(behaviours_, roster_, [](Behaviour& b) { b.OnPhysicsTick(); });
    if (physics_) physics_->Step(Clock::kPhysicsStep, sink);
    clock_.SetInPhysics(false);
  }
}

void Engine::RunFrameTicks() {
  frameTickers_.Run(behaviours_, roster_, [](Behaviour& b) { b.OnFrameTick(); });
}

void Engine::DestroyPending() {
  if (pendingDestroy_.empty()) return;
  auto pending = std::move(pendingDestroy_);
  pendingDestroy_.clear();
  for (GameObject* object : pending) {
    // Detach from whoever owns it; an ancestor destroyed first took it along.
    std::vector<std::unique_ptr<GameObject>>& owner = object->parent_ ? object->parent_->children_ : roots_;
    auto it = std::find_if(owner.begin(), owner.end(), [&](auto& p) { return p.get() == object; });
    if (it == owner.end()) continue;
    std::unique_ptr<GameObject> tree = std::move(*it);
    owner.erase(it);
    DestroyNow(std::move(tree));
  }
}

void Engine::DestroyNow(std::unique_ptr<GameObject> tree) {
  tree->MarkDestroyRequested();
  // Switching off comes first, so components get their deactivation while the whole tree still
  // exists.
  tree->RefreshActiveInScene(false);
  // The tree's pending destroys (ancestors requested below) are covered by this one.
  std::erase_if(pendingDestroy_, [&](GameObject* p) {
    for (GameObject* up = p; up; up = up->parent_)
      if (up == tree.get()) return true;
    return false;
  });
  std::vector<Behaviour*> dying;
  auto collect = [&](auto& self, GameObject& o) -> void {
    for (auto& c : o.components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) dying.push_back(b);
    for (auto& child : o.children_) self(self, *child);
  };
  collect(collect, *tree);
  // A behaviour whose object was never active had no OnCreate, so it gets no OnDestroyed either.
  // The handlers run before any component is freed and may still reach the others in the tree.
  for (Behaviour* b : dying)
    if (b->created_) b->OnDestroyed();
  Unregister(*tree);
  // Stopped routines are released here, while the behaviours they may refer to are still in
  // memory.
  routines_.Collect();
  if (!dying.empty()) {
    // The raw pointers must leave behaviours_ before the tree is freed, or the next tick loop
    // would follow them.
    std::erase_if(behaviours_, [&](Behaviour* b) { return std::find(dying.begin(), dying.end(), b) != dying.end(); });
    ++roster_.version;
    ++roster_.removals;
  }
  // Children detach before their parent's components, and all of them before the memory goes.
  auto detach = [](auto& self, GameObject& o) -> void {
    for (auto& child : o.children_) self(self, *child);
    for (auto& c : o.components_) c->OnDetaching();
  };
  detach(detach, *tree);
  tree.reset();
}

void Engine::Frame(double realDeltaSeconds) {
  const double real = std::clamp(realDeltaSeconds, 0.0, kMaxFrameSeconds);
  // Events are polled even while suspended, so a system can lift the suspension here and the scene
  // runs in this same frame.
  for (auto* system : systems_) system->PollEvents(*this);
  if (suspended_) {
    for (auto* system : systems_) system->Present(*this);
    // Returning before BeginFrame leaves game time and the frame count still, and pending destroys
    // and scene requests wait.
    return;
  }
  // The time scale is read here once, so a pause set by a tick takes effect on the clock from the
  // next frame.
  clock_.BeginFrame(real);
  mainThread_.Drain();
  RunFirstTicks();
  RunPhysics();
  for (auto* system : systems_) system->DispatchTouches(*this);
  RunFrameTicks();
  routines_.ResumeDue();
  DestroyPending();
  bool loaded = false;
  if (!requestedScene_.empty()) {
    // The name is taken out first, so a LoadScene call made while the new scene is being created
    // is kept for the next frame.
    std::string name = std::move(requestedScene_);
    requestedScene_.clear();
    loaded = SwapScene(name);
  }
  // Presenting after the swap means the new scene is already shown in the frame that loaded it.
  for (auto* system : systems_) system->Present(*this);
  for (auto* observer : observers_) observer->OnFrameEnd(*this);
  clock_.EndFrame(!loaded);
}

}  // namespace fw
