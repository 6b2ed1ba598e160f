#pragma once
#include "framework/scenes/component_registry.h"
/// Every behaviour of this folder that scene data may name.
void RegisterPlayer(fw::ComponentRegistry& registry);
