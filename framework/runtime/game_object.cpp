/*
 * Turns an object's own flag, its parent's state, world membership and a pending destroy into one
 * effective active state, and passes changes in it to the engine and down the tree. Positions are
 * stored relative to the parent, so moving an object carries its descendants along, and
 * NotifyMoved then tells the listening components at every level below.
 */
#include "framework/runtime/game_object.h"

#include "framework/runtime/engine.h"

namespace fw {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), lifetime_(std::make_shared<Lifetime>()) {}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInScene(parent_ ? parent_->activeInScene_ : true);
}

void GameObject::RefreshActiveInScene(bool parentActive) {
  const bool now = parentActive && activeSelf_ && inWorld_ && !destroyRequested_;
  if (now != activeInScene_) {
    // Stored before any callback runs, so a callback that calls SetActive re-enters with the new
    // state and the loop below sees the result.
    activeInScene_ = now;
    engine_.ObjectActiveChanged(*this, now);
    if (now) {
      // A component's creation may switch this object off again; stop then.
      for (std::size_t i = 0; i < components_.size() && activeInScene_; ++i) {
        // A component added by an earlier callback in this loop was already activated by
        // AddComponent; the flag prevents a second delivery.
        if (notifiedActive_[i]) continue;
        notifiedActive_[i] = true;
        engine_.ComponentActivated(*this, *components_[i]);
      }
    } else {
      for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!notifiedActive_[i]) continue;
        notifiedActive_[i] = false;
        engine_.ComponentDeactivated(*this, *components_[i]);
      }
    }
  }
  // Children see the state this object has now, which a creation above may have changed.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActiveInScene(activeInScene_);
}

void GameObject::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? world - parent_->position() : world);
}

void GameObject::SetLocalPosition(Vec3 local) {
  local_ = local;
  NotifyMoved();
}

void GameObject::SetPositionFromPhysics(Vec3 world) {
  local_ = parent_ ? world - parent_->position() : world;
}

void GameObject::NotifyMoved() {
  if (moveListeners_ > 0)
    for (auto& c : components_)
      if (c->listensToMoves_) c->OnMoved();
  for (auto& child : children_) child->NotifyMoved();
}

GameObject& GameObject::root() {
  GameObject* top = this;
  while (top->parent_) top = top->parent_;
  return *top;
}

GameObject* GameObject::FindChild(std::string_view relativePath) {
  GameObject* at = this;
  while (!relativePath.empty()) {
    const auto slash = relativePath.find('/');
    const std::string_view part = relativePath.substr(0, slash);
    relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
    // Empty parts and "." stay on the current object, so "Panel//Boton" finds the same object as
    // "Panel/Boton", and an empty path returns this object.
    if (part.empty() || part == ".") continue;
    GameObject* next = nullptr;
    for (auto& child : at->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  // Counted once, here, so a component must set listensToMoves_ before it is added; setting it in
  // OnAttached would leave the count short.
  if (raw->listensToMoves_) ++moveListeners_;
  components_.push_back(std::move(component));
  notifiedActive_.push_back(false);
  raw->OnAttached();
  if (inWorld_) {
    engine_.Register(*this);  // registers behaviours not yet known
    if (activeInScene_) {
      notifiedActive_.back() = true;
      engine_.ComponentActivated(*this, *raw);
    }
  }
  return raw;
}

void GameObject::MarkDestroyRequested() {
  // Only marks the subtree; activeInScene_ keeps its value until the next RefreshActiveInScene,
  // which then computes false.
  destroyRequested_ = true;
  for (auto& child : children_) child->MarkDestroyRequested();
}

}  // namespace fw
