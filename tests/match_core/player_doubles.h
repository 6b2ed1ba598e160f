// Stand-ins for the player's classes (player/*.h): they keep the headers'
// members and count the calls the falling objects make on them.
#pragma once

namespace dobles {

struct Llamadas {
  int damage = 0;        // movimientoPlayer::Damage
  int darVida = 0;       // movimientoPlayer::DarVida
  int pwupVel = 0;       // movimientoPlayer::PWUP_Vel
  int pwupEspC = 0;      // movimientoPlayer::PWUP_EspC
  int livesDamage = 0;   // livesManager::Damage
  int livesDarVida = 0;  // livesManager::DarVida
  int desaprobacion = 0; // sonidoDesaprobacion::ReproducirSonido
  int sonidoDarVida = 0; // sonidoDesaprobacion::SonidoDarVida
};

/// Reset by each fixture.
Llamadas& llamadas();

}  // namespace dobles
