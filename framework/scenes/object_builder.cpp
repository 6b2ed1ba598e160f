/*
 * Turns JSON object entries into a tree of game objects, stopping at the first problem. Object
 * walks an entry depth first: each component is created, given its merged fields and only then
 * attached, and children follow their parent's components. References wait in pending_ because
 * their targets may not exist yet, so a caller runs Object for the roots, registers them with
 * AddRoot and calls Resolve last. Find searches just those registered roots, which is why that
 * order matters.
 */
#include "framework/scenes/object_builder.h"

#include <set>

#include "framework/runtime/game_object.h"
#include "framework/scenes/json_field_setter.h"
#include "framework/scenes/scene_loader.h"

namespace fw {

// Null means the builder already holds a message; whatever was built so far is owned by unique_ptr
// and is destroyed on the way out, at every level of the recursion.
std::unique_ptr<GameObject> ObjectBuilder::Object(const json& spec, const std::string& parentPath) {
  if (!spec.is_object()) {
    Fail("under '" + parentPath + "'", "an object entry must be a JSON object");
    return nullptr;
  }
  // The contains test has to come first, since operator[] with a missing key is undefined on a
  // const json.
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
    // The size is tested before any element is read. [3, 4] gives z = 0; [3] and lists of four are
    // refused.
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
      if (!SetComponentFields(*this, *component, merged, where + ", component " + type, type)) return nullptr;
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

// Fills `merged` with the entry plus its shared fields, minus "fieldsFrom" itself, which would
// otherwise reach the field setter as a field.
bool ObjectBuilder::MergeShared(const json& entry, json& merged, const std::string& where) {
  merged = entry;
  auto from = entry.find("fieldsFrom");
  if (from == entry.end()) return true;
  json sources = from->is_array() ? *from : json::array({*from});
  merged.erase("fieldsFrom");
  for (const json& source : sources) {
    const std::string ref = source.is_string() ? source.get<std::string>() : std::string();
    const auto hash = ref.find('#');
    // In "wordings.json#menu_play" the hash is at 13, giving file "wordings.json" and key
    // "menu_play". A source that is not a string became empty text above and is refused here too.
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
    // The test looks at `entry`, not `merged`: the entry's own fields win, and among sources a
    // later one overrides an earlier one. With size 3 in the entry, {size 1, color 2} and then
    // {color 5} merge to size 3, color 5.
    for (auto field = it->begin(); field != it->end(); ++field)
      if (!entry.contains(field.key())) merged[field.key()] = field.value();
  }
  return true;
}

// "Canvas/Pausa" splits into head "Canvas" and rest "Pausa"; without a slash the head is the whole
// path. In a template, "./Icon" starts at the root whatever its name, and a miss there returns
// null without trying the live scene.
GameObject* ObjectBuilder::Find(const std::string& path) const {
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

// Binds in the order the references were deferred and stops at the first problem, leaving later
// ones unbound.
bool ObjectBuilder::Resolve() {
  for (auto& p : pending_) {
    if (std::string problem = p.bind(); !problem.empty()) {
      error_ = p.where + ": " + problem;  // `where` already names its part file
      return false;
    }
  }
  return true;
}

}  // namespace fw
