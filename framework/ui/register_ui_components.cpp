/*
 * Hands the concrete user-interface classes to the caller's registry; Label, the base of both text
 * kinds, has no type name and is not registered.
 */
#include "framework/ui/register_ui_components.h"

#include "framework/ui/button.h"
#include "framework/ui/input_field.h"
#include "framework/ui/plain_text.h"
#include "framework/ui/shown_actions.h"
#include "framework/ui/text_label.h"

namespace fw {
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<TextLabel>();
  registry.Register<PlainText>();
  registry.Register<Button>();
  registry.Register<InputField>();
  registry.Register<ShownActions>();
}
}  // namespace fw
