// The ramp's schedule as the tests know it, independently of the game's
// tables: each value is the float nearest to its two-decimal text, as the
// schedule prints it, and each step's time adds the tenth-second waits exactly.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace match_test {

/// The float nearest to `hundredths` / 100, through its decimal text ("0.05").
inline float Decimal(int hundredths) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
  return std::strtof(text, nullptr);
}

/// velocidad of step k: 0.05 x (k + 1).
inline float Velocidad(int k) { return Decimal(5 * (k + 1)); }
/// tiempoDisparo of step k: 5.00 - 0.05 k, but 1.05 at step 78 and 1.00 at step 79.
inline float TiempoDisparo(int k) {
  if (k == 78) return Decimal(105);
  if (k == 79) return Decimal(100);
  return Decimal(500 - 5 * k);
}
/// Pitch of the hum from step 1 on: 1.02, 1.04, then 1.02 + 0.02 k.
inline float Pitch(int k) {
  if (k == 1) return Decimal(102);
  if (k == 2) return Decimal(104);
  return Decimal(102 + 2 * k);
}
/// Seconds after the enemy's first tick at which step k happens (waits 10.0 - 0.1 j).
inline double StepTime(int k) {
  int tenths = 0;
  for (int j = 0; j < k; ++j) tenths += 100 - j;
  return tenths / 10.0;
}

}  // namespace match_test
