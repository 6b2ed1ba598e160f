// Which of a label's 26 wordings a system language reads: the name of the
// wording field ("Russian_"), with English_ for every language the game has
// no wording of its own for. The labels and the ad video's texts share it.
#pragma once

#include <string_view>

#include "framework/device/system_language.h"

std::string_view WordingFieldFor(fw::SystemLanguage language);

/// Whether a field is one of the 26 wordings (what WordingFieldFor answers for some language).
bool IsWordingField(std::string_view field);
