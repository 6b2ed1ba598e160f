// The page's sound: the same OpenAL backend over WebAudio, opened after the
// first frame (making the browser's audio context is slow, and it cannot
// sound before the first tap anyway), with the music synthesised in a later
// frame still, so the menu shows before either is made.
#include "framework/audio/late_audio_backend.h"
#include "framework/audio/recording_audio_backend.h"
#include "framework/platform/openal/create_audio_backend.h"
#include "framework/platform/openal/openal_audio_backend.h"

namespace fw {

std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless, DebugLog& log) {
  if (headless) return std::make_unique<RecordingAudioBackend>(&log, kGameAudioLogEvents);
  return std::make_unique<LateAudioBackend>(
      [&log]() -> std::unique_ptr<AudioBackend> {
        auto openal = std::make_unique<OpenAlAudioBackend>(log);
        if (!openal->HasDevice()) return std::make_unique<RecordingAudioBackend>(&log, kGameAudioLogEvents);
        openal->SetLoopMaking(OpenAlAudioBackend::LoopMaking::kInALaterUpdate);
        return openal;
      },
      /*openAtUpdate=*/2);
}

}  // namespace fw
