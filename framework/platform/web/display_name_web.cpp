// The display-name rules in the browser. The desktop asks ICU; a page
// already carries Unicode's tables (regular expressions with property
// escapes, Intl.Segmenter for what a reader sees as one character), so the
// same rules run on those instead of shipping ICU's data in the download.
// The server checks every name again with ICU; this check only spares the
// player a round trip.
#include <emscripten/emscripten.h>

#include <array>

#include "framework/text/display_name.h"

// 0 for an acceptable name, else the index of the reason (see kReasons).
// The script reaches the page through a C string, so a backslash the
// regular expression needs is written four times here.
EM_JS(int, kestrumble_check_display_name, (const char* bytes, int size, int maxCharacters, int maxMarks), {
  var text;
  try {
    text = new TextDecoder("utf-8", {fatal: true}).decode(HEAPU8.slice(bytes, bytes + size));
  } catch (e) {
    return 2;
  }
  var cps = Array.from(text);
  var is = function(re, c) { return re.test(c); };
  var pictograph = new RegExp("\\\\p{Extended_Pictographic}", "u");
  var trailer = new RegExp("[\\\\p{Emoji_Modifier}\\\\p{Variation_Selector}]", "u");
  var visible = function(c) { return new RegExp("[\\\\p{L}\\\\p{N}\\\\p{P}\\\\p{S}]", "u").test(c) && c !== "\u2800"; };
  var joinsEmoji = function(i) {
    if (i === 0 || i + 1 >= cps.length || !is(pictograph, cps[i + 1])) return false;
    var k = i;
    while (k > 0 && is(trailer, cps[k - 1])) --k;
    return k > 0 && is(pictograph, cps[k - 1]);
  };
  var seen = false;
  for (var i = 0; i < cps.length; ++i) {
    var c = cps[i];
    if (new RegExp("\\\\p{Cc}", "u").test(c) || c === "\u2028" || c === "\u2029") return 3;
    if (new RegExp("\\\\p{Bidi_Control}", "u").test(c)) return 4;
    if (c === "\u200D") { if (!joinsEmoji(i)) return 5; continue; }
    if (new RegExp("\\\\p{Variation_Selector}", "u").test(c)) {
      if (i === 0 || !(visible(cps[i - 1]) || is(trailer, cps[i - 1]))) return 5;
      continue;
    }
    if (new RegExp("[\\\\p{Default_Ignorable_Code_Point}\\\\p{Cf}]", "u").test(c)) return 5;
    seen = seen || visible(c);
  }
  if (!seen) return 6;
  var characters = 0;
  var segments = new Intl.Segmenter(undefined, {granularity: "grapheme"}).segment(text);
  for (var s of segments) {
    if (++characters > maxCharacters) return 7;
    var marks = Array.from(s.segment).filter(function(m) { return new RegExp("[\\\\p{Mn}\\\\p{Me}]", "u").test(m); }).length;
    if (marks > maxMarks) return 8;
  }
  return 0;
});

// The byte range of the name without leading and trailing white space, or
// -1 for invalid UTF-8.
EM_JS(int, kestrumble_trim_display_name, (const char* bytes, int size, int* end), {
  var text;
  try {
    text = new TextDecoder("utf-8", {fatal: true}).decode(HEAPU8.slice(bytes, bytes + size));
  } catch (e) {
    return -1;
  }
  var lead = text.match(new RegExp("^\\\\p{White_Space}*", "u"))[0];
  var trail = text.match(new RegExp("\\\\p{White_Space}*$", "u"))[0];
  var encoder = new TextEncoder();
  var begin = encoder.encode(lead).length;
  var finish = lead.length === text.length ? begin : size - encoder.encode(trail).length;
  HEAP32[end >> 2] = finish;
  return begin;
});

namespace fw {

namespace {

constexpr std::array<const char*, 9> kReasons = {
    "",
    "display name is empty",
    "display name is not valid UTF-8",
    "display name contains a control character",
    "display name contains a bidirectional formatting character",
    "display name contains a zero-width character",
    "display name has no visible character",
    "display name is longer than 25 characters",
    "display name stacks too many marks on one character",
};

}  // namespace

std::string TrimDisplayName(std::string_view name) {
  int end = 0;
  const int begin = kestrumble_trim_display_name(name.data(), static_cast<int>(name.size()), &end);
  if (begin < 0) return std::string(name);
  return std::string(name.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

std::string CheckDisplayName(std::string_view name) {
  if (name.empty()) return kReasons[1];
  // Longer than 25 characters of 4 bytes with 4 marks each is too long
  // whatever it holds; this keeps the work per name small.
  if (name.size() > 25 * 4 * 5 * 2) return kReasons[7];
  const int why = kestrumble_check_display_name(name.data(), static_cast<int>(name.size()), kDisplayNameMaxCharacters,
                                                kDisplayNameMaxMarksPerCharacter);
  return kReasons.at(static_cast<std::size_t>(why));
}

}  // namespace fw
