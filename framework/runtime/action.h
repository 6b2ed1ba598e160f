// A user-interface action bound in scene data: an operation of a behaviour on
// a target object ("gestorGameOver.Pausa"), or a plain activate/deactivate
// ("SetActive" with true or false). The loader resolves and checks it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

struct ActionBinding {
  std::string target;      // object path, for messages
  std::string call;        // "Class.Operation" or "SetActive"
  nlohmann::json argument; // null, a string, an integer or a boolean
  std::function<void()> invoke;  // set by the loader; does nothing once the target is gone
};

using ActionList = std::vector<ActionBinding>;

inline void InvokeAll(const ActionList& actions) {
  // Copy first: an action may load a scene or destroy the list's owner.
  std::vector<std::function<void()>> calls;
  calls.reserve(actions.size());
  for (auto& a : actions)
    if (a.invoke) calls.push_back(a.invoke);
  for (auto& call : calls) call();
}

}  // namespace fw
