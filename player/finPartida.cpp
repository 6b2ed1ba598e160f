/*
 * Reads lives and energy from their managers' instances on every frame and switches the two
 * notices to match.
 */
#include "player/finPartida.h"

#include "player/BarraEnergia.h"
#include "player/livesManager.h"

void finPartida::Describe(fw::FieldVisitor& f) {
  f.Field("sinVidasTx", sinVidasTx);
  f.Field("sinEnergiaTx", sinEnergiaTx);
}

void finPartida::Mostrar() {
  const livesManager* vidas = livesManager::Instance();
  const BarraEnergia* energia = BarraEnergia::Instance();
  // A manager that does not exist counts as not run out, so its notice stays hidden.
  const bool sinVidas = vidas && vidas->lives <= 0;
  const bool sinEnergia = !sinVidas && energia && energia->cantidadBarra <= 0;
  // SetActive is called only when the state differs, so an unchanged frame touches nothing.
  if (auto* o = sinVidasTx.get(); o && o->activeSelf() != sinVidas) o->SetActive(sinVidas);
  if (auto* o = sinEnergiaTx.get(); o && o->activeSelf() != sinEnergia) o->SetActive(sinEnergia);
}
