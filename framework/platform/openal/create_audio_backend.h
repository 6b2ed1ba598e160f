// Picks the game's audio backend.
#pragma once

#include <cstddef>
#include <memory>

#include "framework/audio/audio_backend.h"

namespace fw {

class DebugLog;

/// The event log of a recording backend the game itself makes. Nothing in the
/// game takes it (tests make their own backends), so it keeps only the newest
/// sounds, for a look in a debugger: its slots are set up before the first
/// frame, and a ring of thousands cost the page's start milliseconds.
inline constexpr std::size_t kGameAudioLogEvents = 64;

/// headless: a recording backend. Otherwise OpenAL; when no device opens, a
/// silent recording backend (OpenAL has already said so in the log).
/// The log must outlive the backend.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless, DebugLog& log);

}  // namespace fw
