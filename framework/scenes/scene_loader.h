// Builds scenes and templates from JSON files under assets/.
//
// A scene file:   {"scene": "Juego", "objects": [object, ...]}
// A template:     {"template": "caca", "object": object}
// An object:      {"name": "culo", "tag": "", "active": true, "position": [x, y, z?],
//                  "components": [{"type": "culoMov", "<field>": value, ...}],
//                  "children": [object, ...]}
// Field values: numbers, booleans, strings, [x, y(, z)] positions, object
// references by path ("Canvas/Pausa"; in a template, paths are tried inside the
// template first, then in the live scene), lists of paths, template names,
// sound clip names, font asset names, component references (the path of an
// object carrying a component of the field's type) and action lists
// ([{"target": path, "call": "Class.Operation" | "SetActive", "arg": value}]).
// A component entry may take shared fields from a data file under assets/:
// "fieldsFrom": "wordings.json#menu_play" (or a list of such), merged under
// the entry's own fields; this is how labels get their 26 wordings.
// Anything unknown or unresolved refuses the whole file with one message that
// names the file, the object and the field; nothing half-built goes live.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "framework/runtime/engine.h"
#include "framework/scenes/component_registry.h"

namespace fw {

class SceneLoader : public SceneBuilder {
 public:
  SceneLoader(Engine& engine, const ComponentRegistry& registry, std::filesystem::path assetsDir);

  /// Registers a scene name with the engine, read from assets/scenes/<file>.
  void AddScene(const std::string& name, const std::string& file);
  /// A template by name from assets/templates/<name>.json, cached; nullptr with `error` set on failure.
  TemplateRef LoadTemplate(const std::string& name, std::string& error);

  bool BuildScene(const std::string& sceneName, std::vector<std::unique_ptr<GameObject>>& roots,
                  std::string& error) override;
  std::unique_ptr<GameObject> BuildTemplate(const Template& tmpl, std::string& error) override;

  /// Builds a scene from a JSON text (tests and tools); `file` names it in messages.
  bool BuildSceneFromText(const std::string& text, const std::string& file,
                          std::vector<std::unique_ptr<GameObject>>& roots, std::string& error);

  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  /// A setting of the build that string fields may take: a field written
  /// "${AD_GAME_ID}" reads the value set here.
  void SetVariable(const std::string& name, std::string value) { variables_[name] = std::move(value); }
  /// nullptr when unset.
  const std::string* Variable(const std::string& name) const {
    auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : &it->second;
  }
  /// The font asset names a "font" field may name; a scene naming another is
  /// refused. Empty (the default): any name passes.
  void SetFontAssets(std::set<std::string, std::less<>> names) { fontAssets_ = std::move(names); }
  bool IsFontAsset(std::string_view name) const { return fontAssets_.empty() || fontAssets_.count(name) > 0; }
  /// A JSON data file under assets/ (the wordings table), parsed once.
  const nlohmann::json* DataFile(const std::string& relativePath, std::string& error);
  /// Which fields of a data file's entries are kept when it is parsed (say,
  /// only the wordings of the language in use): a field it refuses is
  /// skipped, so its text is never built nor merged into the scenes' objects.
  /// Unset (the default): every field. Set it before the first DataFile.
  void SetDataFieldFilter(std::function<bool(std::string_view field)> keep) { keepDataField_ = std::move(keep); }

 private:
  Engine& engine_;
  const ComponentRegistry& registry_;
  std::filesystem::path assetsDir_;
  std::map<std::string, std::string> sceneFiles_;
  std::map<std::string, TemplateRef> templates_;
  std::map<std::string, nlohmann::json> dataFiles_;
  std::function<bool(std::string_view)> keepDataField_;
  std::map<std::string, std::string> variables_;
  std::set<std::string, std::less<>> fontAssets_;
};

}  // namespace fw
