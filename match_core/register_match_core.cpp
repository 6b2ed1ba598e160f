/*
 * Registers the ten match behaviours with the component registry. The base objetoCayendo is not
 * among them: its Atrapado and Golpea are pure virtual, so only kinds that define both, such as
 * vida, can be created.
 */
#include "match_core/register_match_core.h"

#include "match_core/_EspC_.h"
#include "match_core/_Vel_.h"
#include "match_core/caca.h"
#include "match_core/culoMov.h"
#include "match_core/espuerta.h"
#include "match_core/levelManager.h"
#include "match_core/objetoPuntos.h"
#include "match_core/piscinaDeObjetos.h"
#include "match_core/scoreManager.h"
#include "match_core/vida.h"

void RegisterMatchCore(fw::ComponentRegistry& registry) {
  registry.Register<piscinaDeObjetos>();
  registry.Register<culoMov>();
  registry.Register<caca>();
  registry.Register<vida>();
  registry.Register<_Vel_>();
  registry.Register<_EspC_>();
  registry.Register<levelManager>();
  registry.Register<scoreManager>();
  registry.Register<espuerta>();
  registry.Register<objetoPuntos>();
}
