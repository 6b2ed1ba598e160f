#include "match_core/register_match_core.h"

void RegisterMatchCore(fw::ComponentRegistry& /*registry*/) {}
