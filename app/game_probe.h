// Reads the game's state for the trace, the headless runner and tools. Every
// value is optional: a scene without a manager leaves its values out.
#pragma once

#include <optional>
#include <string>

#include "framework/runtime/engine.h"

namespace app {

struct GameState {
  std::optional<float> velocidad, tiempoDisparo, pitch;
  std::optional<int> level, valorPuntos, score, lives, energy;
  std::optional<float> playerX, playerY, playerVelocidad;
  std::optional<float> enemyX, enemyY;
  std::optional<int> credits;      // the stored count
  std::optional<int> storedScore;  // "_score"
  bool gameOver = false;           // the game-over panel is showing
};

GameState ReadGameState(fw::Engine& engine);

/// "caca", "vida", "_Vel_" or "_EspC_" for a falling object, else nullptr.
const char* FallingKind(const fw::GameObject& object);

/// The float's bits as 8 hex digits, so exact values survive the JSON round trip.
std::string VelocidadBits(float value);

}  // namespace app
