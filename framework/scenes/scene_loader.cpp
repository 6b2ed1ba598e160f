#include "framework/scenes/scene_loader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "framework/runtime/field_visitor.h"

namespace fw {
namespace {

using nlohmann::json;

std::string Describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "a number";
  }
}

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// One build of a scene or a template: objects are made detached, fields set,
// then every reference is resolved; the first problem stops it.
class Build {
 public:
  Build(Engine& engine, const ComponentRegistry& registry, SceneLoader& loader, std::string file, bool isTemplate)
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

// Collects the actions a component offers, to bind a button to one.
class ActionCollector : public FieldVisitor {
 public:
  explicit ActionCollector(std::string_view name) : name_(name) {}
  void Action(std::string_view name, std::function<void()> f) override {
    if (name == name_) noArg = std::move(f);
  }
  void Action(std::string_view name, std::function<void(const std::string&)> f) override {
    if (name == name_) stringArg = std::move(f);
  }
  void Action(std::string_view name, std::function<void(int)> f) override {
    if (name == name_) intArg = std::move(f);
  }
  std::function<void()> noArg;
  std::function<void(const std::string&)> stringArg;
  std::function<void(int)> intArg;

 private:
  std::string_view name_;
};

// Sets the fields a component declares from its JSON entry.
class JsonFieldSetter : public FieldVisitor {
 public:
  JsonFieldSetter(Build& build, const json& spec, std::string where) : build_(build), spec_(spec), where_(std::move(where)) {}

  void Field(std::string_view name, int& v) override {
    if (const json* j = Take(name)) {
      if (j->is_number_integer() && j->get<long long>() >= std::numeric_limits<int>::min() &&
          j->get<long long>() <= std::numeric_limits<int>::max())
        v = j->get<int>();
      else
        Bad(name, "expected a 32-bit integer, found " + Describe(*j));
    }
  }
  void Field(std::string_view name, float& v) override {
    if (const json* j = Take(name)) {
      if (j->is_number() && std::isfinite(j->get<double>()))
        v = j->get<float>();
      else
        Bad(name, "expected a number, found " + Describe(*j));
    }
  }
  void Field(std::string_view name, bool& v) override {
    if (const json* j = Take(name)) {
      if (j->is_boolean())
        v = j->get<bool>();
      else
        Bad(name, "expected true or false, found " + Describe(*j));
    }
  }
  void Field(std::string_view name, std::string& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_string()) return Bad(name, "expected a string, found " + Describe(*j));
      const std::string text = j->get<std::string>();
      if (text.size() > 3 && text.rfind("${", 0) == 0 && text.back() == '}') {
        const std::string* value = build_.loader().Variable(text.substr(2, text.size() - 3));
        if (!value) return Bad(name, "the build sets no " + text);
        v = *value;
        return;
      }
      v = text;
    }
  }
  void Field(std::string_view name, Vec3& v) override {
    if (const json* j = Take(name)) ParseVec(name, *j, v);
  }
  void Field(std::string_view name, Handle<GameObject>& v) override {
    if (const json* j = Take(name)) {
      if (j->is_null()) return;
      if (!j->is_string()) return Bad(name, "expected an object path, found " + Describe(*j));
      Ref(std::string(name), j->get<std::string>(), [&v](GameObject& o) { v = Handle<GameObject>(&o); return std::string(); });
    }
  }
  void Field(std::string_view name, std::vector<Handle<GameObject>>& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_array()) return Bad(name, "expected a list of object paths, found " + Describe(*j));
      v.assign(j->size(), Handle<GameObject>());
      for (std::size_t i = 0; i < j->size(); ++i) {
        const json& item = (*j)[i];
        const std::string label = std::string(name) + "[" + std::to_string(i) + "]";
        if (item.is_null()) continue;
        if (!item.is_string()) return Bad(label, "expected an object path, found " + Describe(item));
        Ref(label, item.get<std::string>(), [&v, i](GameObject& o) { v[i] = Handle<GameObject>(&o); return std::string(); });
      }
    }
  }
  void Field(std::string_view name, TemplateRef& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_string()) return Bad(name, "expected a template name, found " + Describe(*j));
      std::string problem;
      v = build_.loader().LoadTemplate(j->get<std::string>(), problem);
      if (!v) Bad(name, problem);
    }
  }
  void Field(std::string_view name, ClipRef& v) override {
    if (const json* j = Take(name)) {
      if (j->is_string())
        v.name = j->get<std::string>();
      else
        Bad(name, "expected a sound clip name, found " + Describe(*j));
    }
  }
  void Field(std::string_view name, FontRef& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_string())
        Bad(name, "expected a font asset name, found " + Describe(*j));
      else if (!build_.loader().IsFontAsset(j->get<std::string>()))
        Bad(name, "no font asset '" + j->get<std::string>() + "'");
      else
        v.name = j->get<std::string>();
    }
  }
  void Field(std::string_view name, nlohmann::json& v) override {
    if (const json* j = Take(name)) v = *j;
  }
  void Field(std::string_view name, ActionList& v) override;
  void ComponentField(std::string_view name, std::string_view typeName, std::function<bool(GameObject&)> bind) override {
    if (const json* j = Take(name)) {
      if (j->is_null()) return;
      if (!j->is_string()) return Bad(name, "expected the path of an object with a " + std::string(typeName) + ", found " + Describe(*j));
      std::string type(typeName);
      Ref(std::string(name), j->get<std::string>(), [bind = std::move(bind), type](GameObject& o) {
        return bind(o) ? std::string() : "object '" + o.path() + "' has no " + type;
      });
    }
  }

  /// Keys of the entry that no declared field took.
  std::vector<std::string> Unknown() const {
    std::vector<std::string> out;
    for (auto it = spec_.begin(); it != spec_.end(); ++it)
      if (it.key() != "type" && !taken_.count(it.key())) out.push_back(it.key());
    return out;
  }

 private:
  const json* Take(std::string_view name) {
    auto it = spec_.find(name);
    if (it == spec_.end()) return nullptr;
    taken_.insert(std::string(name));
    return &*it;
  }
  void Bad(std::string_view field, const std::string& what) { build_.Fail(where_ + ", field '" + std::string(field) + "'", what); }
  void ParseVec(std::string_view name, const json& j, Vec3& v) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return Bad(name, "expected [x, y] or [x, y, z]");
    float out[3] = {0, 0, 0};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return Bad(name, "expected [x, y] or [x, y, z]");
      out[i] = j[i].get<float>();
    }
    v = Vec3(out[0], out[1], out[2]);
  }
  void Ref(std::string field, std::string path, std::function<std::string(GameObject&)> bind) {
    Build* build = &build_;
    build_.Defer(where_ + ", field '" + field + "'", [build, path, bind = std::move(bind)]() -> std::string {
      GameObject* target = build->Find(path);
      if (!target) return "no object at path '" + path + "'";
      return bind(*target);
    });
  }

  Build& build_;
  const json& spec_;
  std::string where_;
  std::set<std::string> taken_;
};

void JsonFieldSetter::Field(std::string_view name, ActionList& list) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) return Bad(name, "expected a list of actions, found " + Describe(*j));
  list.assign(j->size(), ActionBinding());
  for (std::size_t i = 0; i < j->size(); ++i) {
    const json& item = (*j)[i];
    const std::string label = std::string(name) + "[" + std::to_string(i) + "]";
    if (!item.is_object() || !item.contains("target") || !item["target"].is_string() || !item.contains("call") ||
        !item["call"].is_string())
      return Bad(label, "an action needs a \"target\" path and a \"call\"");
    for (auto it = item.begin(); it != item.end(); ++it)
      if (it.key() != "target" && it.key() != "call" && it.key() != "arg") return Bad(label, "unknown key '" + it.key() + "'");
    ActionBinding& action = list[i];
    action.target = item["target"].get<std::string>();
    action.call = item["call"].get<std::string>();
    action.argument = item.value("arg", json());
    ActionList* owner = &list;
    Ref(label, action.target, [owner, i](GameObject& target) -> std::string {
      ActionBinding& a = (*owner)[i];
      Handle<GameObject> object(&target);
      if (a.call == "SetActive") {
        if (!a.argument.is_boolean()) return "SetActive needs \"arg\": true or false";
        const bool on = a.argument.get<bool>();
        a.invoke = [object, on] {
          if (auto* o = object.get()) o->SetActive(on);
        };
        return {};
      }
      const auto dot = a.call.find('.');
      if (dot == std::string::npos) return "call '" + a.call + "' is neither SetActive nor Class.Operation";
      const std::string cls = a.call.substr(0, dot);
      const std::string op = a.call.substr(dot + 1);
      Component* component = nullptr;
      for (auto& c : target.components())
        if (c->typeName() == cls) component = c.get();
      if (!component) return "object '" + target.path() + "' has no " + cls;
      ActionCollector collect(op);
      component->Describe(collect);
      Handle<Component> alive(component);
      if (a.argument.is_null() && collect.noArg) {
        a.invoke = [alive, f = collect.noArg] {
          if (alive) f();
        };
      } else if (a.argument.is_string() && collect.stringArg) {
        a.invoke = [alive, f = collect.stringArg, s = a.argument.get<std::string>()] {
          if (alive) f(s);
        };
      } else if (a.argument.is_number_integer() && collect.intArg) {
        a.invoke = [alive, f = collect.intArg, n = a.argument.get<int>()] {
          if (alive) f(n);
        };
      } else if (collect.noArg || collect.stringArg || collect.intArg) {
        return "operation " + a.call + " takes a different argument than " + Describe(a.argument);
      } else {
        return cls + " has no operation '" + op + "'";
      }
      return {};
    });
  }
}

std::unique_ptr<GameObject> Build::Object(const json& spec, const std::string& parentPath) {
  if (!spec.is_object()) {
    Fail("under '" + parentPath + "'", "an object entry must be a JSON object");
    return nullptr;
  }
  if (!spec.contains("name") || !spec["name"].is_string() || spec["name"].get<std::string>().empty()) {
    Fail("under '" + parentPath + "'", "an object needs a non-empty \"name\"");
    return nullptr;
  }
  const std::string name = spec["name"].get<std::string>();
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  const std::string where = "object '" + path + "'";
  static const std::set<std::string> kKeys = {"name", "tag", "active", "position", "components", "children"};
  for (auto it = spec.begin(); it != spec.end(); ++it) {
    if (!kKeys.count(it.key())) {
      Fail(where, "unknown key '" + it.key() + "'");
      return nullptr;
    }
  }
  auto object = engine_.NewObject(name);
  if (spec.contains("tag")) {
    if (!spec["tag"].is_string()) {
      Fail(where, "\"tag\" must be a string");
      return nullptr;
    }
    object->SetTag(spec["tag"].get<std::string>());
  }
  if (spec.contains("active")) {
    if (!spec["active"].is_boolean()) {
      Fail(where, "\"active\" must be true or false");
      return nullptr;
    }
    object->SetActive(spec["active"].get<bool>());
  }
  if (spec.contains("position")) {
    const json& p = spec["position"];
    if (!p.is_array() || p.size() < 2 || p.size() > 3 || !p[0].is_number() || !p[1].is_number() ||
        (p.size() == 3 && !p[2].is_number())) {
      Fail(where, "\"position\" must be [x, y] or [x, y, z]");
      return nullptr;
    }
    object->SetLocalPosition(Vec3(p[0].get<float>(), p[1].get<float>(), p.size() == 3 ? p[2].get<float>() : 0.0f));
  }
  if (spec.contains("components")) {
    const json& list = spec["components"];
    if (!list.is_array()) {
      Fail(where, "\"components\" must be a list");
      return nullptr;
    }
    for (const json& entry : list) {
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        Fail(where, "a component entry needs a \"type\"");
        return nullptr;
      }
      const std::string type = entry["type"].get<std::string>();
      auto component = registry_.Create(type);
      if (!component) {
        Fail(where, "unknown class '" + type + "'");
        return nullptr;
      }
      json merged;
      if (!MergeShared(entry, merged, where + ", component " + type)) return nullptr;
      JsonFieldSetter setter(*this, merged, where + ", component " + type);
      component->Describe(setter);
      if (failed()) return nullptr;
      if (auto unknown = setter.Unknown(); !unknown.empty()) {
        Fail(where + ", component " + type + ", field '" + unknown.front() + "'", "unknown field of " + type);
        return nullptr;
      }
      object->AddComponent(std::move(component));
    }
  }
  if (spec.contains("children")) {
    const json& list = spec["children"];
    if (!list.is_array()) {
      Fail(where, "\"children\" must be a list");
      return nullptr;
    }
    for (const json& childSpec : list) {
      auto child = Object(childSpec, path);
      if (!child) return nullptr;
      engine_.AddChild(*object, std::move(child));
    }
  }
  return object;
}

bool Build::MergeShared(const json& entry, json& merged, const std::string& where) {
  merged = entry;
  auto from = entry.find("fieldsFrom");
  if (from == entry.end()) return true;
  json sources = from->is_array() ? *from : json::array({*from});
  merged.erase("fieldsFrom");
  for (const json& source : sources) {
    const std::string ref = source.is_string() ? source.get<std::string>() : std::string();
    const auto hash = ref.find('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 == ref.size()) {
      Fail(where + ", field 'fieldsFrom'", "expected \"file.json#key\"");
      return false;
    }
    std::string problem;
    const json* data = loader_.DataFile(ref.substr(0, hash), problem);
    if (!data) {
      Fail(where + ", field 'fieldsFrom'", problem);
      return false;
    }
    auto it = data->find(ref.substr(hash + 1));
    if (it == data->end() || !it->is_object()) {
      Fail(where + ", field 'fieldsFrom'", "no entry '" + ref.substr(hash + 1) + "' in " + ref.substr(0, hash));
      return false;
    }
    for (auto field = it->begin(); field != it->end(); ++field)
      if (!entry.contains(field.key())) merged[field.key()] = field.value();
  }
  return true;
}

GameObject* Build::Find(const std::string& path) const {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  for (GameObject* root : roots_) {
    if (isTemplate_ && (head == "." || head.empty())) return root->FindChild(rest);
    if (root->name() == head) {
      if (auto* found = root->FindChild(rest)) return found;
    }
  }
  // A template's references may point into the scene it is copied into.
  return isTemplate_ ? engine_.Find(path) : nullptr;
}

bool Build::Resolve() {
  for (auto& p : pending_) {
    if (std::string problem = p.bind(); !problem.empty()) {
      error_ = p.where + ": " + problem;  // `where` already names its part file
      return false;
    }
  }
  return true;
}

}  // namespace

SceneLoader::SceneLoader(Engine& engine, const ComponentRegistry& registry, std::filesystem::path assetsDir)
    : engine_(engine), registry_(registry), assetsDir_(std::move(assetsDir)) {}

void SceneLoader::AddScene(const std::string& name, const std::string& file) {
  sceneFiles_[name] = file;
  engine_.RegisterScene(name);
}

TemplateRef SceneLoader::LoadTemplate(const std::string& name, std::string& error) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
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

const json* SceneLoader::DataFile(const std::string& relativePath, std::string& error) {
  if (auto it = dataFiles_.find(relativePath); it != dataFiles_.end()) return &it->second;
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
    return &dataFiles_.emplace(relativePath, json::parse(text)).first->second;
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
      const std::filesystem::path partFile = dir / name;
      if (!ReadFile(partFile, partText)) {
        error = file + ": cannot read included part '" + name + "'";
        return false;
      }
      if (!ParseSceneDocument(partText, partFile.string(), dir, depth + 1, out, error)) return false;
    }
  }
  if (doc.contains("objects")) {
    if (!doc["objects"].is_array()) {
      error = file + ": \"objects\" must be a list";
      return false;
    }
    for (json& spec : doc["objects"]) out.emplace_back(file, std::move(spec));
  } else if (!doc.contains("include")) {
    error = file + ": a scene file needs an \"objects\" list";
    return false;
  }
  return true;
}
}  // namespace

bool SceneLoader::BuildSceneFromText(const std::string& text, const std::string& file,
                                     std::vector<std::unique_ptr<GameObject>>& roots, std::string& error) {
  std::vector<std::pair<std::string, json>> specs;
  if (!ParseSceneDocument(text, file, assetsDir_ / "scenes", 0, specs, error)) return false;
  // Messages name the part file an object came from; references span all parts.
  Build build(engine_, registry_, *this, file, false);
  std::vector<std::unique_ptr<GameObject>> built;
  for (auto& [partFile, spec] : specs) {
    build.SetFile(partFile);
    auto object = build.Object(spec, "");
    if (!object) break;
    build.AddRoot(object.get());
    built.push_back(std::move(object));
  }
  if (!build.failed()) build.Resolve();
  if (build.failed()) {
    error = build.error();
    return false;
  }
  for (auto& o : built) roots.push_back(std::move(o));
  return true;
}

std::unique_ptr<GameObject> SceneLoader::BuildTemplate(const Template& tmpl, std::string& error) {
  Build build(engine_, registry_, *this, tmpl.file, true);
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
