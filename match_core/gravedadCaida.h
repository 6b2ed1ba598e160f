// The falling objects' gravity: speed 0.05 x n (the ramp's n-th speed) gives
// gravity scale 0.01 x n, one fifth of it. Both columns are written out: the
// comparison with the enemy's speed is exact, and a speed that is not in the
// table leaves the gravity scale as it was.
#pragma once

#include "match_core/rampa.h"

namespace gravedadCaida {

/// Gravity scale for the ramp's speed rampa::kVelocidad[i].
inline constexpr float kEscala[rampa::kPasos] = {
    0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 0.10f,
    0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f, 0.17f, 0.18f, 0.19f, 0.20f,
    0.21f, 0.22f, 0.23f, 0.24f, 0.25f, 0.26f, 0.27f, 0.28f, 0.29f, 0.30f,
    0.31f, 0.32f, 0.33f, 0.34f, 0.35f, 0.36f, 0.37f, 0.38f, 0.39f, 0.40f,
    0.41f, 0.42f, 0.43f, 0.44f, 0.45f, 0.46f, 0.47f, 0.48f, 0.49f, 0.50f,
    0.51f, 0.52f, 0.53f, 0.54f, 0.55f, 0.56f, 0.57f, 0.58f, 0.59f, 0.60f,
    0.61f, 0.62f, 0.63f, 0.64f, 0.65f, 0.66f, 0.67f, 0.68f, 0.69f, 0.70f,
    0.71f, 0.72f, 0.73f, 0.74f, 0.75f, 0.76f, 0.77f, 0.78f, 0.79f, 0.80f,
};

/// Sets `escala` and returns true when `velocidad` is one of the 80 speeds.
inline bool EscalaPara(float velocidad, float& escala) {
  for (int i = 0; i < rampa::kPasos; ++i) {
    if (velocidad == rampa::kVelocidad[i]) {
      escala = kEscala[i];
      return true;
    }
  }
  return false;
}

}  // namespace gravedadCaida
