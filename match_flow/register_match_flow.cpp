#include "match_flow/register_match_flow.h"

void RegisterMatchFlow(fw::ComponentRegistry& /*registry*/) {}
