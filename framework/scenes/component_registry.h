// The classes scene data may name. The game registers its behaviours and the
// framework its components explicitly at start-up; nothing registers itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/runtime/component.h"

namespace fw {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  void Register(std::string typeName, Factory factory) { factories_[std::move(typeName)] = std::move(factory); }
  /// T needs a default constructor and a static kTypeName.
  template <class T>
  void Register() {
    Register(std::string(T::kTypeName), [] { return std::make_unique<T>(); });
  }
  bool Has(std::string_view typeName) const { return factories_.find(typeName) != factories_.end(); }
  /// nullptr for an unknown class.
  std::unique_ptr<Component> Create(std::string_view typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
  }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace fw
