/*
 * Fills a component's declared fields from its JSON entry. SetComponentFields passes a visitor to
 * the component's Describe, and each Field call takes its key, checks the value's kind and stores
 * it or reports a failure. References to other objects cannot be settled at that point, so Ref
 * hands the builder a deferred step that looks up the path and binds the target later. Action
 * lists use the same route, with a second visitor that asks the target component which operations
 * it offers. Keys that no field took are reported at the end.
 */
#include "framework/scenes/json_field_setter.h"

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "framework/runtime/component.h"
#include "framework/runtime/field_visitor.h"
#include "framework/scenes/object_builder.h"
#include "framework/scenes/scene_loader.h"

namespace fw {

using nlohmann::json;

namespace {

// Wording for error messages; integer, unsigned and floating values all fall to the default.
std::string JsonKind(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

// Collects the actions a component offers, to bind a button to one.
class ActionCollector : public FieldVisitor {
 public:
  // Keeps only a view of the name, so the string behind it must outlive the collector.
  explicit ActionCollector(std::string_view name) : name_(name) {}
  void Action(std::string_view name, std::function<void()> f) override {
    if (name == name_) noArg = std::move(f);
  }
  // One name may be offered with several argument types, so each form has a slot of its own and
  // the scene's argument picks between them later.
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
  // The entry is held by reference and must outlive the setter.
  JsonFieldSetter(ObjectBuilder& build, const json& spec, std::string where)
      : build_(build), spec_(spec), where_(std::move(where)) {}

  void Field(std::string_view name, int& v) override {
    if (const json* j = Take(name)) {
      // The range is checked in 64 bits before narrowing, so 2147483648 is reported instead of
      // wrapping. A value written as 3.0 is refused too, since it parses as a floating number.
      if (j->is_number_integer() && j->get<long long>() >= std::numeric_limits<int>::min() &&
          j->get<long long>() <= std::numeric_limits<int>::max())
        v = j->get<int>();
      else
        Bad(name, "expected a 32-bit integer, found " + JsonKind(*j));
    }
  }
  void Field(std::string_view name, float& v) override {
    if (const json* j = Take(name)) {
      // Whole numbers pass as well, so 2 is as good as 2.0.
      if (j->is_number() && std::isfinite(j->get<double>()))
        v = j->get<float>();
      else
        Bad(name, "expected a number, found " + JsonKind(*j));
    }
  }
  void Field(std::string_view name, bool& v) override {
    if (const json* j = Take(name)) {
      if (j->is_boolean())
        v = j->get<bool>();
      else
        Bad(name, "expected true or false, found " + JsonKind(*j));
    }
  }
  void Field(std::string_view name, std::string& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_string()) return Bad(name, "expected a string, found " + JsonKind(*j));
      const std::string text = j->get<std::string>();
      // Only a string that is wholly one ${NAME} is replaced. For "${HOST}", 7 characters long,
      // substr(2, 4) gives HOST; "${}" has just 3 characters and stays literal text.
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
      if (!j->is_string()) return Bad(name, "expected an object path, found " + JsonKind(*j));
      // The step keeps a reference to the field itself, so the component must stay where it is
      // until the deferred steps have run.
      Ref(std::string(name), j->get<std::string>(), [&v](GameObject& o) {
        v = Handle<GameObject>(&o);
        return std::string();
      });
    }
  }
  void Field(std::string_view name, std::vector<Handle<GameObject>>& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_array()) return Bad(name, "expected a list of object paths, found " + JsonKind(*j));
      // Sized now because the deferred steps fill it by index. A null item leaves an empty handle
      // in its place, so later items keep their positions.
      v.assign(j->size(), Handle<GameObject>());
      for (std::size_t i = 0; i < j->size(); ++i) {
        const json& item = (*j)[i];
        const std::string label = std::string(name) + "[" + std::to_string(i) + "]";
        if (item.is_null()) continue;
        if (!item.is_string()) return Bad(label, "expected an object path, found " + JsonKind(item));
        Ref(label, item.get<std::string>(), [&v, i](GameObject& o) {
          v[i] = Handle<GameObject>(&o);
          return std::string();
        });
      }
    }
  }
  void Field(std::string_view name, TemplateRef& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_string()) return Bad(name, "expected a template name, found " + JsonKind(*j));
      std::string problem;
      // Resolved at once, not deferred; problem is used only when no template comes back.
      v = build_.loader().LoadTemplate(j->get<std::string>(), problem);
      if (!v) Bad(name, problem);
    }
  }
  void Field(std::string_view name, ClipRef& v) override {
    if (const json* j = Take(name)) {
      if (j->is_string())
        v.name = j->get<std::string>();
      else
        Bad(name, "expected a sound clip name, found " + JsonKind(*j));
    }
  }
  void Field(std::string_view name, FontRef& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_string())
        Bad(name, "expected a font asset name, found " + JsonKind(*j));
      else if (!build_.loader().IsFontAsset(j->get<std::string>()))
        Bad(name, "no font asset '" + j->get<std::string>() + "'");
      else
        v.name = j->get<std::string>();
    }
  }
  void Field(std::string_view name, nlohmann::json& v) override {
    // Copied as it stands, whatever its kind, null included; checking the content is left to the
    // component.
    if (const json* j = Take(name)) v = *j;
  }
  void Field(std::string_view name, ActionList& v) override;
  void ComponentField(std::string_view name, std::string_view typeName,
                      std::function<bool(GameObject&)> bind) override {
    if (const json* j = Take(name)) {
      if (j->is_null()) return;
      if (!j->is_string())
        return Bad(name, "expected the path of an object with a " + std::string(typeName) + ", found " + JsonKind(*j));
      // The deferred step runs after this call has returned, so it owns a copy of the name, not
      // the view. A false result from bind becomes the "has no" message.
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
  // A missing key returns nullptr, and the field keeps the value it had. The key is marked as
  // taken before its value is checked, so a badly typed value does not count as an unknown field
  // as well.
  const json* Take(std::string_view name) {
    auto it = spec_.find(name);
    if (it == spec_.end()) return nullptr;
    taken_.insert(std::string(name));
    return &*it;
  }
  void Bad(std::string_view field, const std::string& what) {
    build_.Fail(where_ + ", field '" + std::string(field) + "'", what);
  }
  void ParseVec(std::string_view name, const json& j, Vec3& v) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return Bad(name, "expected [x, y] or [x, y, z]");
    // Read into a local first, so a bad item leaves v untouched. With two items z stays 0: [3, 4]
    // gives (3, 4, 0).
    float out[3] = {0, 0, 0};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return Bad(name, "expected [x, y] or [x, y, z]");
      out[i] = j[i].get<float>();
    }
    v = Vec3(out[0], out[1], out[2]);
  }
  // Puts off the lookup so that a path may name an object built after this one. The step captures
  // the builder and copies of the strings, never the setter, which is gone by then. The returned
  // text is the error; an empty string means the binding worked.
  void Ref(std::string field, std::string path, std::function<std::string(GameObject&)> bind) {
    ObjectBuilder* build = &build_;
    build_.Defer(where_ + ", field '" + field + "'", [build, path, bind = std::move(bind)]() -> std::string {
      GameObject* target = build->Find(path);
      if (!target) return "no object at path '" + path + "'";
      return bind(*target);
    });
  }

  ObjectBuilder& build_;
  const json& spec_;
  std::string where_;
  std::set<std::string> taken_;
};

// Works in two phases: the shape of each action is checked now, while its target and operation are
// resolved in a deferred step that sets invoke.
void JsonFieldSetter::Field(std::string_view name, ActionList& list) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) return Bad(name, "expected a list of actions, found " + JsonKind(*j));
  list.assign(j->size(), ActionBinding());
  for (std::size_t i = 0; i < j->size(); ++i) {
    const json& item = (*j)[i];
    const std::string label = std::string(name) + "[" + std::to_string(i) + "]";
    if (!item.is_object() || !item.contains("target") || !item["target"].is_string() || !item.contains("call") ||
        !item["call"].is_string())
      return Bad(label, "an action needs a \"target\" path and a \"call\"");
    // A misspelt key, such as "args", is reported here instead of leaving the action without its
    // argument.
    for (auto it = item.begin(); it != item.end(); ++it)
      if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
        return Bad(label, "unknown key '" + it.key() + "'");
    ActionBinding& action = list[i];
    action.target = item["target"].get<std::string>();
    action.call = item["call"].get<std::string>();
    // A missing "arg" becomes null, which later selects the form without an argument.
    action.argument = item.value("arg", json());
    // The step finds its action by list and index, so the list must keep its address and size
    // until the step has run.
    ActionList* owner = &list;
    Ref(label, action.target, [owner, i](GameObject& target) -> std::string {
      ActionBinding& a = (*owner)[i];
      Handle<GameObject> object(&target);
      // SetActive acts on the object itself, so it is matched before the call is split into class
      // and operation.
      if (a.call == "SetActive") {
        if (!a.argument.is_boolean()) return "SetActive needs \"arg\": true or false";
        const bool on = a.argument.get<bool>();
        a.invoke = [object, on] {
          // The handle is tested at each call: once the object is destroyed, the action does
          // nothing.
          if (auto* o = object.get()) o->SetActive(on);
        };
        return {};
      }
      // Splits at the first dot: "Door.Open" gives class Door and operation Open.
      const auto dot = a.call.find('.');
      if (dot == std::string::npos) return "call '" + a.call + "' is neither SetActive nor Class.Operation";
      const std::string cls = a.call.substr(0, dot);
      const std::string op = a.call.substr(dot + 1);
      Component* component = nullptr;
      // The loop runs to the end, so among several components of this class the last one is used.
      for (auto& c : target.components())
        if (c->typeName() == cls) component = c.get();
      if (!component) return "object '" + target.path() + "' has no " + cls;
      // Describe serves here a second time, now to gather the operations named op instead of
      // setting fields.
      ActionCollector collect(op);
      component->Describe(collect);
      Handle<Component> alive(component);
      // The argument's kind picks the form: null, string or integer. A number such as 1.5 matches
      // none of them and ends in an error, as does a string given to an operation that takes only
      // an integer.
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
        return "operation " + a.call + " takes a different argument than " + JsonKind(a.argument);
      } else {
        return cls + " has no operation '" + op + "'";
      }
      return {};
    });
  }
}

}  // namespace

// Returns true when the entry's own values were accepted; references to other objects are still
// pending then and can fail when their deferred steps run. Unknown keys are looked for only after
// every field has been visited, since Describe is what tells which keys are known.
bool SetComponentFields(ObjectBuilder& build, Component& component, const json& entry, const std::string& where,
                        const std::string& type) {
  JsonFieldSetter setter(build, entry, where);
  component.Describe(setter);
  if (build.failed()) return false;
  // Only the first leftover key is named, even when there are several.
  if (auto unknown = setter.Unknown(); !unknown.empty()) {
    build.Fail(where + ", field '" + unknown.front() + "'", "unknown field of " + type);
    return false;
  }
  return true;
}

}  // namespace fw
