// Builds the objects of one scene or template file: objects are made
// detached, their components' fields set, then every reference is resolved;
// the first problem stops it. Part of the scene loader.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/runtime/engine.h"
#include "framework/scenes/component_registry.h"

namespace fw {

class SceneLoader;

class ObjectBuilder {
 public:
  using json = nlohmann::json;

  ObjectBuilder(Engine& engine, const ComponentRegistry& registry, SceneLoader& loader, std::string file,
                bool isTemplate)
      : engine_(engine), registry_(registry), loader_(loader), file_(std::move(file)), isTemplate_(isTemplate) {}

  std::unique_ptr<GameObject> Object(const json& spec, const std::string& parentPath);
  bool Resolve();
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  void Fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = file_ + ": " + where + ": " + what;
  }
  void AddRoot(GameObject* root) { roots_.push_back(root); }
  void SetFile(std::string file) { file_ = std::move(file); }

  struct Pending {
    std::string where;
    std::function<std::string()> bind;  // returns a problem, or empty when bound
  };
  void Defer(std::string where, std::function<std::string()> bind) {
    pending_.push_back({file_ + ": " + std::move(where), std::move(bind)});
  }
  GameObject* Find(const std::string& path) const;
  bool MergeShared(const json& entry, json& merged, const std::string& where);
  SceneLoader& loader() { return loader_; }
  const std::string& file() const { return file_; }

 private:
  Engine& engine_;
  const ComponentRegistry& registry_;
  SceneLoader& loader_;
  std::string file_;
  bool isTemplate_;
  std::vector<GameObject*> roots_;
  std::vector<Pending> pending_;
  std::string error_;
};

}  // namespace fw
