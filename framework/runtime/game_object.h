// A scene object: name, tag, own active flag, position, parent and children,
// and its components. The engine owns root objects; each object owns its
// children. Other code refers to objects through Handle<GameObject>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/component.h"
#include "framework/runtime/component_cast.h"
#include "framework/runtime/handle.h"
#include "framework/runtime/vec3.h"

namespace fw {

class Engine;

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  /// "Canvas/Pausa": the names from the root down.
  std::string path() const;

  /// The object's own flag.
  bool activeSelf() const { return activeSelf_; }
  /// Own flag on, every parent active, and part of the live world.
  bool activeInScene() const { return activeInScene_; }
  /// Activating runs the creation of behaviours that never ran it; deactivating
  /// stops every timed routine of the behaviours on this object and below.
  void SetActive(bool active);

  /// World position (objects do not rotate or scale, so world = parent + local).
  /// Inline: asked over a million times a match.
  Vec3 position() const {
    Vec3 p = local_;
    for (const GameObject* up = parent_; up; up = up->parent_) p += up->local_;
    return p;
  }
  /// Sets the world position; a body on this object or below follows.
  void SetPosition(Vec3 world);
  const Vec3& localPosition() const { return local_; }
  void SetLocalPosition(Vec3 local);
  /// Moves along the object's own axes, which are the world's.
  void Translate(Vec3 delta) { SetLocalPosition(local_ + delta); }
  /// For the physics layer: moves without reporting OnMoved back to it.
  void SetPositionFromPhysics(Vec3 world);

  GameObject* parent() const { return parent_; }
  GameObject& root();
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  /// A descendant by relative path ("Panel/Boton"); nullptr when absent.
  GameObject* FindChild(std::string_view relativePath);

  /// Takes ownership; the component joins the object's active state at once.
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* found = ComponentAs<T>(c.get())) return found;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* own = GetComponent<T>()) return own;
    for (auto& child : children_)
      if (auto* found = child->GetComponentInChildren<T>()) return found;
    return nullptr;
  }
  /// This object's components of type T, then its descendants', in hierarchy order.
  template <class T>
  void CollectComponentsInChildren(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* found = ComponentAs<T>(c.get())) out.push_back(found);
    for (auto& child : children_) child->CollectComponentsInChildren(out);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Engine& engine() const { return engine_; }
  const std::shared_ptr<Lifetime>& lifetimeToken() const { return lifetime_; }
  bool destroyRequested() const { return destroyRequested_; }
  /// Survives scene loads (roots only).
  bool persistent() const { return persistent_; }

 private:
  friend class Engine;
  void RefreshActiveInScene(bool parentActive);
  void NotifyMoved();
  void MarkDestroyRequested();

  Engine& engine_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInScene_ = false;
  bool inWorld_ = false;  // true once attached to the live world
  bool destroyRequested_ = false;
  bool persistent_ = false;
  Vec3 local_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<bool> notifiedActive_;  // per component: OnActivated delivered
  int moveListeners_ = 0;             // own components that listen to moves
  std::shared_ptr<Lifetime> lifetime_;
};

}  // namespace fw
