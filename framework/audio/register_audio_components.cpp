/*
 * Adds AudioSource to the registry, the one component type registered here.
 */
#include "framework/audio/register_audio_components.h"

#include "framework/audio/audio_source.h"

namespace fw {
void RegisterAudioComponents(ComponentRegistry& registry) { registry.Register<AudioSource>(); }
}  // namespace fw
