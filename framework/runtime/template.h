// A template: a scene-object tree kept outside the scene, as data. Copying one
// (Engine::Instantiate) builds a live tree at the template's own position.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace fw {

struct Template {
  std::string name;    // e.g. "caca"
  std::string file;    // the asset it came from, for messages
  nlohmann::json spec; // the object tree, in the scene file format
};

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace fw
