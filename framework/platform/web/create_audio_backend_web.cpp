// The page's sound: the same OpenAL backend over WebAudio, with the music
// synthesised after the first frame, so the menu shows before it is made.
#include "framework/audio/recording_audio_backend.h"
#include "framework/platform/openal/create_audio_backend.h"
#include "framework/platform/openal/openal_audio_backend.h"

namespace fw {

std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless, DebugLog& log) {
  if (headless) return std::make_unique<RecordingAudioBackend>(&log);
  auto openal = std::make_unique<OpenAlAudioBackend>(log);
  if (!openal->HasDevice()) return std::make_unique<RecordingAudioBackend>(&log, 4096);
  openal->DeferLoops(true);
  return openal;
}

}  // namespace fw
