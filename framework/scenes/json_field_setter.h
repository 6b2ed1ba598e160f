// Sets the fields a component declares (its Describe) from the component's
// JSON entry in a scene or template file. Values are checked against the
// field's type; references by path are handed to the object builder, which
// binds them once every object of the file exists. Part of the scene loader.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace fw {

class Component;
class ObjectBuilder;

/// Sets `component`'s fields from `entry` ("type" and the fields; shared
/// fields already merged in). `where` names the object and component in
/// messages. False when a value or an unknown field refuses the entry; the
/// builder then holds the message.
bool SetComponentFields(ObjectBuilder& build, Component& component, const nlohmann::json& entry,
                        const std::string& where, const std::string& type);

}  // namespace fw
