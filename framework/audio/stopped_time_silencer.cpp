/*
 * Works out from time scale and suspension whether time stands still, and on a change tells every
 * AudioSource found under the engine's roots.
 */
#include "framework/audio/stopped_time_silencer.h"

#include "framework/audio/audio_source.h"
#include "framework/runtime/clock.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"

namespace fw {

void StoppedTimeSilencer::Present(Engine& engine) {
  const bool stopped = engine.clock().timeScale() == 0.0f || engine.suspended();
  if (stopped == held_) return;
  held_ = stopped;
  // Pointers from an earlier change may be stale, so the list is rebuilt.
  sources_.clear();
  for (auto& root : engine.roots()) root->CollectComponentsInChildren<AudioSource>(sources_);
  for (AudioSource* source : sources_) source->SetHeldByStoppedTime(stopped);
}

}  // namespace fw
