#include "localisation/register_localisation.h"

void RegisterLocalisation(fw::ComponentRegistry& /*registry*/) {}
