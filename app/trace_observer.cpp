/*
 * Writes a run's events and state changes as JSON lines, all through Emit, which stamps each with
 * the engine's clock. Drops, misses and contacts are written inside their callbacks, while log
 * lines wait in a queue for the next scene load or frame end. Ramp, score, level, lives, energy
 * and game over come from comparing the state read at a frame's end with the last values written.
 * Loading a scene forgets those values, so the new scene reports its own from scratch.
 */
#include "app/trace_observer.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "app/game_probe.h"

namespace app {

using nlohmann::json;

TraceObserver::TraceObserver(const std::string& file, std::optional<double> snapshotEvery)
    : buffer_(kBufferBytes), snapshotEvery_(snapshotEvery) {
  // A match writes megabytes of lines: in large blocks, each write a call
  // into the page's file system in the browser.
  out_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  // The buffer has to be set before this, since a standard library may ignore one given to an open
  // file.
  out_.open(file, std::ios::out | std::ios::trunc);
}

void TraceObserver::Emit(fw::Engine& engine, const char* ev, json fields) {
  // Game time adds up frame times; round away the last bits of that sum (9.999999999999876 -> 10).
  const double t = std::round(engine.clock().time() * 1e9) / 1e9;
  json line = {{"t", t}, {"frame", engine.clock().frameCount()}, {"ev", ev}};
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  out_ << line.dump() << '\n';
}

// Draining first puts lines logged before the load ahead of the scene line.
void TraceObserver::OnSceneLoaded(fw::Engine& engine, const char* sceneName) {
  DrainLog(engine);
  seenInactive_.clear();
  lastVelocidadBits_.reset();
  lastScore_.reset();
  lastLevel_.reset();
  lastLives_.reset();
  lastEnergy_.reset();
  gameOverSent_ = false;
  nextSnapshot_ = 0.0;
  Emit(engine, "scene", {{"name", sceneName}});
}

void TraceObserver::OnObjectActivated(fw::Engine& engine, fw::GameObject& object) {
  const char* kind = FallingKind(object);
  if (!kind) return;
  // A pooled object is made active once at the fill; only a later activation is a drop.
  if (!seenInactive_.count(&object)) return;
  const fw::Vec3 p = object.position();
  Emit(engine, "drop", {{"kind", kind}, {"x", p.x}, {"y", p.y}});
}

// The first deactivation only registers the object, which is what lets OnObjectActivated report
// later drops. From the second on, one at y -0.55 or lower counts as a miss, unless the object is
// being destroyed.
void TraceObserver::OnObjectDeactivated(fw::Engine& engine, fw::GameObject& object) {
  const char* kind = FallingKind(object);
  if (!kind) return;
  const bool firstTime = seenInactive_.insert(&object).second;
  if (!firstTime && object.position().y <= -0.55f && !object.destroyRequested()) Emit(engine, "miss", {{"kind", kind}});
}

void TraceObserver::OnContact(fw::Engine& engine, fw::GameObject& self, const fw::Contact& contact) {
  if (const char* kind = FallingKind(self)) Emit(engine, "contact", {{"kind", kind}, {"tag", contact.otherTag}});
}

// Only queues the text, as the calling thread may not be the engine's; the line later gets the
// time and frame of the drain.
void TraceObserver::OnLog(std::string_view line) {
  std::lock_guard lock(logMutex_);
  pendingLog_.emplace_back(line);
}

void TraceObserver::DrainLog(fw::Engine& engine) {
  std::vector<std::string> lines;
  {
    // The swap keeps the lock short, so threads that log never wait for the file writes below.
    std::lock_guard lock(logMutex_);
    lines.swap(pendingLog_);
  }
  for (auto& line : lines) Emit(engine, "log", {{"text", line}});
}

void TraceObserver::OnFrameEnd(fw::Engine& engine) {
  DrainLog(engine);
  const GameState s = ReadGameState(engine);
  if (s.velocidad) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(*s.velocidad);
    // An empty last value differs from any bits, so a scene's first reading is written too.
    if (lastVelocidadBits_ != bits) {
      lastVelocidadBits_ = bits;
      json ramp = {{"velocidad", *s.velocidad}, {"velocidad_bits", VelocidadBits(*s.velocidad)}};
      if (s.tiempoDisparo) ramp["tiempoDisparo"] = *s.tiempoDisparo;
      if (s.pitch) ramp["pitch"] = *s.pitch;
      Emit(engine, "ramp", ramp);
    }
  }
  auto changed = [&](const std::optional<int>& now, std::optional<int>& last, const char* ev, const char* key) {
    // A missing reading keeps the last value: lives going 3, absent, 3 write one line.
    if (now && now != last) {
      last = now;
      Emit(engine, ev, {{key, *now}});
    }
  };
  changed(s.score, lastScore_, "score", "score");
  changed(s.level, lastLevel_, "level", "level");
  changed(s.lives, lastLives_, "lives", "lives");
  changed(s.energy, lastEnergy_, "energy", "value");
  if (s.gameOver && !gameOverSent_) {
    gameOverSent_ = true;
    Emit(engine, "gameover", {{"score", s.storedScore.value_or(0)}});
  }
  if (snapshotEvery_ && engine.clock().time() + 1e-9 >= nextSnapshot_) {
    // Steps from the due time, not the current one, so lateness does not add up: every 0.5 s, a
    // frame at 0.51 leaves the next due at 1.0.
    nextSnapshot_ += *snapshotEvery_;
    Snapshot(engine);
  }
}

void TraceObserver::Snapshot(fw::Engine& engine) {
  const GameState s = ReadGameState(engine);
  // A reading the scene lacks leaves its key out instead of writing null.
  json j;
  if (s.velocidad) {
    j["velocidad"] = *s.velocidad;
    j["velocidad_bits"] = VelocidadBits(*s.velocidad);
  }
  if (s.tiempoDisparo) j["tiempoDisparo"] = *s.tiempoDisparo;
  if (s.pitch) j["pitch"] = *s.pitch;
  if (s.level) j["level"] = *s.level;
  if (s.valorPuntos) j["valorPuntos"] = *s.valorPuntos;
  if (s.score) j["score"] = *s.score;
  if (s.lives) j["lives"] = *s.lives;
  if (s.energy) j["energy"] = *s.energy;
  if (s.playerX) j["player_x"] = *s.playerX;
  if (s.playerY) j["player_y"] = *s.playerY;
  if (s.playerVelocidad) j["player_velocidad"] = *s.playerVelocidad;
  if (s.enemyX) j["enemy_x"] = *s.enemyX;
  if (s.enemyY) j["enemy_y"] = *s.enemyY;
  if (s.credits) j["credits"] = *s.credits;
  j["timeScale"] = engine.clock().timeScale();
  Emit(engine, "snapshot", j);
}

}  // namespace app
