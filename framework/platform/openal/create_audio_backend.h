// Picks the game's audio backend.
#pragma once

#include <memory>

#include "framework/audio/audio_backend.h"

namespace fw {

class DebugLog;

/// headless: a recording backend. Otherwise OpenAL; when no device opens, a
/// silent recording backend (OpenAL has already said so in the log).
/// The log must outlive the backend.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless, DebugLog& log);

}  // namespace fw
