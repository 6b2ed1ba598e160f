// What a player's display name may be, for the game's name field and the
// leaderboard service alike, so a name the game accepts is one the service
// stores. Names are UTF-8; length is counted in what a reader sees as one
// character (extended grapheme clusters), not in code points.
#pragma once

#include <string>
#include <string_view>

namespace fw {

constexpr int kDisplayNameMaxCharacters = 25;
/// Combining marks one character may carry: enough for any script's
/// ordinary stacking, too few to paint over the rows around the name.
constexpr int kDisplayNameMaxMarksPerCharacter = 4;

/// The name without leading and trailing white space (any Unicode white
/// space). Invalid UTF-8 comes back unchanged, for the check to refuse.
std::string TrimDisplayName(std::string_view name);

/// Empty when `name` (already trimmed) is acceptable, else a reason a player
/// can read. Refused: invalid UTF-8; control characters and line separators;
/// bidirectional formatting; invisible characters (format, default-ignorable,
/// fillers) except a joiner inside an emoji sequence and a variation selector
/// after a visible character; names with no visible character; more than 25
/// characters; a character with too many combining marks.
std::string CheckDisplayName(std::string_view name);

}  // namespace fw
