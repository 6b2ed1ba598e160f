// The audio choice of the program without a sound device: every world it
// builds records its sounds. A windowed run never reaches here (it runs in
// the window program), so asking for a device only says why there is none.
#include "framework/audio/recording_audio_backend.h"
#include "framework/platform/openal/create_audio_backend.h"
#include "framework/runtime/debug_log.h"

namespace fw {

std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless, DebugLog& log) {
  if (headless) return std::make_unique<RecordingAudioBackend>(&log, kGameAudioLogEvents);
  log.Write("audio: this program opens no sound device; the sounds are recorded, not played");
  return std::make_unique<RecordingAudioBackend>(&log, kGameAudioLogEvents);
}

}  // namespace fw
