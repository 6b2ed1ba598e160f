/*
 * Reads scene, template and data files under the assets folder and has an ObjectBuilder turn their
 * JSON into game objects. Scenes go from a registered name to a file, then through
 * ParseSceneDocument, which flattens included parts into one list of entries, and then to one
 * builder shared by all parts. Templates are parsed once by LoadTemplate and built from the stored
 * spec on each BuildTemplate call. The builder comes back to DataFile for shared component fields.
 * Templates and data files are cached for the loader's lifetime, while scene files are read again
 * on each build.
 */
#include "framework/scenes/scene_loader.h"

#include "framework/runtime/read_file.h"
#include "framework/scenes/object_builder.h"

namespace fw {
namespace {

using nlohmann::json;

// Flips the result of ReadWholeFile, so that true here means the text was read.
bool ReadFile(const std::filesystem::path& path, std::string& out) { return !ReadWholeFile(path, out); }

}  // namespace

SceneLoader::SceneLoader(Engine& engine, const ComponentRegistry& registry, std::filesystem::path assetsDir)
    : engine_(engine), registry_(registry), assetsDir_(std::move(assetsDir)) {}

// Adding a name again replaces the file kept for it.
void SceneLoader::AddScene(const std::string& name, const std::string& file) {
  sceneFiles_[name] = file;
  engine_.RegisterScene(name);
}

// Only a success is cached, so a failed name is read again on the next call. Just the outer shape
// is checked here; mistakes inside "object" show up when BuildTemplate runs.
TemplateRef SceneLoader::LoadTemplate(const std::string& name, std::string& error) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  // The name becomes part of a file path, so separators and a leading dot are refused; the empty
  // test also guards name[0].
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.') {
    error = "template name '" + name + "' is not a plain name";
    return nullptr;
  }
  const std::filesystem::path file = assetsDir_ / "templates" / (name + ".json");
  std::string text;
  if (!ReadFile(file, text)) {
    error = "no template '" + name + "' (" + file.string() + ")";
    return nullptr;
  }
  // With exceptions off, malformed text yields a discarded value instead of a throw.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = file.string() + ": malformed JSON";
    return nullptr;
  }
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
    error = file.string() + ": a template file needs an \"object\"";
    return nullptr;
  }
  auto tmpl = std::make_shared<Template>();
  tmpl->name = name;
  tmpl->file = file.string();
  tmpl->spec = std::move(doc["object"]);
  templates_[name] = tmpl;
  return tmpl;
}

// The returned pointer stays valid as more files load, because std::map does not move its
// elements. The cache holds what the filter let through at parse time, so changing the filter
// later does not affect a file already loaded.
const json* SceneLoader::DataFile(const std::string& relativePath, std::string& error) {
  if (auto it = dataFiles_.find(relativePath); it != dataFiles_.end()) return &it->second;
  // Any ".." is refused, even within a name like "a..b.json". A leading slash matters because
  // joining an absolute path would discard assetsDir_.
  if (relativePath.empty() || relativePath.find("..") != std::string::npos || relativePath[0] == '/') {
    error = "data file '" + relativePath + "' is not under assets/";
    return nullptr;
  }
  std::string text;
  const std::filesystem::path file = assetsDir_ / relativePath;
  if (!ReadFile(file, text)) {
    error = "cannot read data file " + file.string();
    return nullptr;
  }
  try {
    json::parser_callback_t filter = nullptr;
    if (keepDataField_) {
      // Depth 2 is a field of one of the file's entries.
      filter = [this](int depth, json::parse_event_t event, json& parsed) {
        // In {"menu_play": {"en": "Play"}} the key "menu_play" comes at depth 1 and is kept
        // unasked; "en" comes at depth 2, and refusing it drops its value as well.
        return event != json::parse_event_t::key || depth != 2 || keepDataField_(parsed.get_ref<const std::string&>());
      };
    }
    // The parse runs before emplace, so a throw leaves no entry in the cache.
    return &dataFiles_.emplace(relativePath, json::parse(text, filter)).first->second;
  } catch (const json::exception& e) {  // parse_error, and out_of_range for a number past double
    error = file.string() + ": malformed JSON: " + e.what();
    return nullptr;
  }
}

bool SceneLoader::BuildScene(const std::string& sceneName, std::vector<std::unique_ptr<GameObject>>& roots,
                             std::string& error) {
  auto it = sceneFiles_.find(sceneName);
  if (it == sceneFiles_.end()) {
    error = "scene '" + sceneName + "' has no file";
    return false;
  }
  const std::filesystem::path file = assetsDir_ / "scenes" / it->second;
  std::string text;
  if (!ReadFile(file, text)) {
    error = file.string() + ": cannot read the scene file";
    return false;
  }
  return BuildSceneFromText(text, file.string(), roots, error);
}

namespace {
// A scene may be split into parts: {"include": ["part.json", ...]} adds each
// part's objects before its own, so that each subsystem keeps its own file.
bool ParseSceneDocument(const std::string& text, const std::string& file, const std::filesystem::path& dir,
                        int depth, std::vector<std::pair<std::string, json>>& out, std::string& error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {  // parse_error, and out_of_range for a number past double
    error = file + ": malformed JSON: " + e.what();
    return false;
  }
  if (!doc.is_object()) {
    error = file + ": a scene file must be a JSON object";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "scene" && it.key() != "objects" && it.key() != "include") {
      error = file + ": unknown key '" + it.key() + "'";
      return false;
    }
  }
  if (doc.contains("include")) {
    // Depth grows by one per include, so a part that includes itself ends in this error instead of
    // recursing without end.
    if (!doc["include"].is_array() || depth > 4) {
      error = file + ": \"include\" must be a list of part files (at most four levels deep)";
      return false;
    }
    for (const json& part : doc["include"]) {
      const std::string name = part.is_string() ? part.get<std::string>() : std::string();
      if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
        error = file + ": include '" + name + "' is not a part file of this folder";
        return false;
      }
      std::string partText;
      // `dir` is passed down unchanged, so a part in a subfolder still names its own includes from
      // the scenes folder.
      const std::filesystem::path partFile = dir / name;
      if (!ReadFile(partFile, partText)) {
        error = file + ": cannot read included part '" + name + "'";
        return false;
      }
      // Parts are added depth first: if main includes a and b, and a includes c, the order is c,
      // a, b, main. A part listed twice adds its objects twice.
      if (!ParseSceneDocument(partText, partFile.string(), dir, depth + 1, out, error)) return false;
    }
  }
  if (doc.contains("objects")) {
    if (!doc["objects"].is_array()) {
      error = file + ": \"objects\" must be a list";
      return false;
    }
    // Each entry keeps the file it came from, for messages. An empty list is accepted, and so is a
    // file with only "include".
    for (json& spec : doc["objects"]) out.emplace_back(file, std::move(spec));
  } else if (!doc.contains("include")) {
    error = file + ": a scene file needs an \"objects\" list";
    return false;
  }
  return true;
}
}  // namespace

// `roots` is touched only after everything has been built and resolved; on failure `built`
// destroys its objects. Includes are read from the scenes folder whatever `file` says.
bool SceneLoader::BuildSceneFromText(const std::string& text, const std::string& file,
                                     std::vector<std::unique_ptr<GameObject>>& roots, std::string& error) {
  std::vector<std::pair<std::string, json>> specs;
  if (!ParseSceneDocument(text, file, assetsDir_ / "scenes", 0, specs, error)) return false;
  // Messages name the part file an object came from; references span all parts.
  ObjectBuilder build(engine_, registry_, *this, file, false);
  std::vector<std::unique_ptr<GameObject>> built;
  for (auto& [partFile, spec] : specs) {
    build.SetFile(partFile);
    auto object = build.Object(spec, "");
    if (!object) break;
    // The builder keeps a plain pointer, taken before the move; ownership goes to `built`, and the
    // object's address does not change.
    build.AddRoot(object.get());
    built.push_back(std::move(object));
  }
  // Resolve's result can be ignored because a problem also sets the error tested next.
  if (!build.failed()) build.Resolve();
  if (build.failed()) {
    error = build.error();
    return false;
  }
  for (auto& o : built) roots.push_back(std::move(o));
  return true;
}

// The spec is only read, so one template can be built many times. The builder's template flag lets
// references that miss inside the copy fall back to the live scene.
std::unique_ptr<GameObject> SceneLoader::BuildTemplate(const Template& tmpl, std::string& error) {
  ObjectBuilder build(engine_, registry_, *this, tmpl.file, true);
  auto object = build.Object(tmpl.spec, "");
  if (object) {
    build.AddRoot(object.get());
    build.Resolve();
  }
  if (build.failed()) {
    error = build.error();
    return nullptr;
  }
  return object;
}

}  // namespace fw
