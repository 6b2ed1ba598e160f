// Checks the wordings table: every label has its 26 wordings, none empty,
// each drawable by the font asset its language uses; the leaderboard header
// texts drawable by the "Plain" fallback chain.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "framework/platform/sdl/font_library.h"

namespace kestrumble {

/// The 26 wording fields, in table order.
const std::vector<std::string>& WordingFields();
/// The font asset a wording field is drawn with.
std::string_view FontForField(std::string_view field);

/// One line per problem found; empty when the table is sound.
std::vector<std::string> CheckWordings(const nlohmann::json& table, const fw::FontLibrary& fonts);

}  // namespace kestrumble
