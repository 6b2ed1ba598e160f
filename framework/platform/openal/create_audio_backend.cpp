#include "framework/platform/openal/create_audio_backend.h"

#include "framework/audio/recording_audio_backend.h"
#include "framework/platform/openal/openal_audio_backend.h"

namespace fw {

std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless, DebugLog& log) {
  if (headless) return std::make_unique<RecordingAudioBackend>(&log, kGameAudioLogEvents);
  auto openal = std::make_unique<OpenAlAudioBackend>(log);
  if (openal->HasDevice()) {
    // The music is made while the first frames are shown.
    openal->SetLoopMaking(OpenAlAudioBackend::LoopMaking::kOnThreads);
    return openal;
  }
  // A silent game still needs voices that keep their state, so the recording
  // backend stands in; its event log is bounded, so nobody has to take it.
  return std::make_unique<RecordingAudioBackend>(&log, kGameAudioLogEvents);
}

}  // namespace fw
