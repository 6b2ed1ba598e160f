// How a component tells the scene loader (and tools) what the scene may set
// on it: each class lists its fields and its user-interface actions once, in
// declared order, through Describe(FieldVisitor&).
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/action.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/handle.h"
#include "framework/runtime/template.h"
#include "framework/runtime/vec3.h"

namespace fw {

class Component;
class GameObject;

/// A sound clip named in scene data; the audio layer resolves the name.
struct ClipRef {
  std::string name;
  bool empty() const { return name.empty(); }
};

/// A font asset named in scene data ("Occidental", "Japanese", ...).
struct FontRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const FontRef&) const = default;
};

/// Receives the declarations. Every hook has a no-op default so a visitor
/// overrides only the kinds it cares about.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(std::string_view, int&) {}
  virtual void Field(std::string_view, float&) {}
  virtual void Field(std::string_view, bool&) {}
  virtual void Field(std::string_view, std::string&) {}
  virtual void Field(std::string_view, Vec3&) {}
  virtual void Field(std::string_view, Handle<GameObject>&) {}
  virtual void Field(std::string_view, std::vector<Handle<GameObject>>&) {}
  virtual void Field(std::string_view, TemplateRef&) {}
  virtual void Field(std::string_view, ClipRef&) {}
  virtual void Field(std::string_view, FontRef&) {}
  virtual void Field(std::string_view, ActionList&) {}
  /// Raw data for components with a format of their own (an animation state table).
  virtual void Field(std::string_view, nlohmann::json&) {}

  /// A reference to a component of type T on the object at a path.
  template <class T>
    requires std::derived_from<T, Component>
  void Field(std::string_view name, Handle<T>& target) {
    ComponentField(name, T::kTypeName, [&target](GameObject& object) {
      T* found = object.template GetComponent<T>();
      if (!found) return false;
      target = Handle<T>(found);
      return true;
    });
  }
  /// `bind` returns false when the object lacks a component of that type.
  virtual void ComponentField(std::string_view, std::string_view /*typeName*/,
                              std::function<bool(GameObject&)> /*bind*/) {}

  /// Operations that buttons of the scene may call.
  virtual void Action(std::string_view, std::function<void()>) {}
  virtual void Action(std::string_view, std::function<void(const std::string&)>) {}
  virtual void Action(std::string_view, std::function<void(int)>) {}
};

}  // namespace fw
