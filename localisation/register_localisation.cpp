/*
 * Makes the seven localisation behaviours known to the given registry, one call for each type.
 * LocalisedLabel gets no call of its own: it serves as the base of soloTexto, idioma, idiomaScore
 * and idiomaCredits.
 */
#include "localisation/register_localisation.h"

#include "localisation/GameOverManager.h"
#include "localisation/cabeceraColumnas.h"
#include "localisation/idioma.h"
#include "localisation/idiomaCredits.h"
#include "localisation/idiomaScore.h"
#include "localisation/letrasLeaderBoard.h"
#include "localisation/soloTexto.h"

void RegisterLocalisation(fw::ComponentRegistry& registry) {
  registry.Register<soloTexto>();
  registry.Register<idioma>();
  registry.Register<idiomaScore>();
  registry.Register<idiomaCredits>();
  registry.Register<GameOverManager>();
  registry.Register<letrasLeaderBoard>();
  registry.Register<cabeceraColumnas>();
}
