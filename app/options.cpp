/*
 * Turns the command line into an Options value, or into an error message and no value.
 * ParseOptions walks the arguments once, checking each value by itself as it meets it, and
 * compares options with one another only after the loop, so their order on the command line does
 * not matter there. The two number parsers accept a text only when all of it is a number. Usage
 * and VersionText supply what main prints for --help and --version.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

#include "app/leaderboard_endpoint.h"
#include "framework/runtime/clock.h"

namespace app {
namespace {

// Succeeds only when the whole text is one finite number: 0.5 and 1e3 pass, 0.5s fails because ptr
// stops before the s, and inf is read by from_chars but turned away by isfinite. from_chars
// ignores the locale, so the decimal point is a dot on every machine.
bool ParseDouble(const std::string& text, double& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Takes decimal digits only, to the last character: 42 passes, while 42x, -1 and +1 fail, and a
// number beyond 64 bits comes back as an out of range error.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::string Usage() {
  // Read by people and by the man page generator: one option a line, its
  // value in capitals, the explanation after two or more spaces.
  return "Usage: kestrumble [OPTION]...\n"
         "Catch what the owl drops in your bucket and keep it off your head: the game in a\n"
         "window, or headless for tests, benchmarks and tools.\n"
         "\n"
         "Options:\n"
         "  --headless              run without a window, as fast as the machine allows\n"
         "  --scene NAME            the scene to start in: Menu (default) or Juego\n"
         "  --seconds S             stop after S seconds of game time\n"
         "  --frames N              stop after N frames (not with --seconds)\n"
         "  --play-ahead S          a window run plays its first S game seconds undrawn, at the\n"
         "                          headless frame time, then opens onto the match (benchmarks)\n"
         "  --dt S                  headless frame time in seconds, at least 0.001 and at most 1\n"
         "                          (default 1/60; physics steps stay 0.02 s)\n"
         "  --seed N                seed of the match's randomness (a run repeats exactly)\n"
         "  --bot                   an autopilot plays through the joystick\n"
         "  --bot-skill K           the autopilot's skill from 0 to 1 (default 1); implies --bot\n"
         "  --bot-finger            the autopilot drags the on-screen joystick with a finger; implies --bot\n"
         "  --language L            a language name or locale code, as in ja or Russian\n"
         "                          (default: the system's language)\n"
         "  --data-dir DIR          the folder of progress, settings and the debug log\n"
         "                          (default: $XDG_DATA_HOME/kestrumble or ~/.local/share/kestrumble)\n"
         "  --offline               play as if the machine had no internet connection\n"
         "  --leaderboard WHERE     embedded (the default: SQLite in the data folder) or the\n"
         "                          http(s):// URL of a leaderboard server\n"
         "  --input-script FILE     play scripted input from JSON lines (clicks, keys, text, pointer)\n"
         "  --trace FILE            write what happened as JSON lines\n"
         "  --snapshot-every S      add a snapshot of the match to the trace every S seconds\n"
         "  --screenshot FILE       write a PNG of the frame at game time --at S (also headless)\n"
         "  --at S                  the game time of --screenshot\n"
         "  --assets DIR            the game's data folder (default: the one installed beside the\n"
         "                          program, else the source tree it was built from)\n"
         "  --record FILE           record the run's replay to FILE (default: a new file in the\n"
         "                          data folder's replays/, the newest 20 kept)\n"
         "  --replay FILE           play a replay back: in the window (Space or P pauses, 1, 2, 4\n"
         "                          set the speed, Escape leaves) or with --headless (--trace\n"
         "                          writes the recorded run's trace again)\n"
         "  --watch ID              fetch the replay ID from the --leaderboard board and watch it\n"
         "                          in the window; the game's menu follows it\n"
         "  --help                  show this help and exit\n"
         "  --version               show the version and exit\n"
         "\n"
         "Exit status: 0 at the end of a run, 1 when the game cannot start, 2 for bad arguments.\n";
}

// KESTRUMBLE_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
std::string VersionText() { return "kestrumble " KESTRUMBLE_VERSION "\n"; }

// On failure the result is empty and error holds the reason, so no half-filled Options gets out.
// An option whose value is given twice keeps the last: --seconds 5 --seconds 9 means 9.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  auto fail = [&](std::string message) -> std::optional<Options> {
    error = std::move(message);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument whatever it looks like and moves i onto it, so the loop's own
    // ++i then passes it by. With --seconds 30 at 0 and 1, i becomes 1 and the next option is read
    // at 2. At the end of the list it returns false and leaves i alone.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    // A missing value, a text that is no number and one below the minimum all give false, so one
    // message covers them. inclusive says whether min itself is allowed: 0 is fine for --at but
    // not for --seconds. out may be written even on failure, so callers copy it only after
    // success.
    auto number = [&](double& out, double min, bool inclusive) {
      std::string text;
      if (!value(text)) return false;
      if (!ParseDouble(text, out)) return false;
      return inclusive ? out >= min : out > min;
    };
    std::string text;
    double d = 0.0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--scene") {
      // Only an empty name is refused here; whether such a scene exists is not checked.
      if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
    } else if (a == "--seconds") {
      if (!number(d, 0.0, false)) return fail("--seconds needs a positive number of seconds");
      o.seconds = d;
    } else if (a == "--play-ahead") {
      if (!number(d, 0.0, false)) return fail("--play-ahead needs a positive number of seconds");
      o.playAhead = d;
    } else if (a == "--frames") {
      // Zero is refused: a headless match limited to it would be over before its first frame.
      std::uint64_t n = 0;
      if (!value(text) || !ParseUnsigned(text, n) || n == 0) return fail("--frames needs a positive whole number");
      o.frames = n;
    } else if (a == "--dt") {
      // Zero must not get through, as the headless match divides by this to bound its frames: 4 *
      // 600 s / (1/60 s) gives about 144,000 by default. number checks only a lower bound, so the
      // upper one is tested here.
      if (!number(d, 0.0, false) || d < fw::Clock::kMinFrameSeconds || d > 1.0)
        return fail("--dt needs a frame time in seconds, at least 0.001 and at most 1");
      o.dt = d;
    } else if (a == "--seed") {
      if (!value(text) || !ParseUnsigned(text, o.seed)) return fail("--seed needs a whole number");
      // Kept apart from the value, so an explicit seed can be told from the default even when the
      // two are equal.
      o.seedGiven = true;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--bot-finger") {
      // Turning the bot on as well lets the later checks look at bot alone: --replay with
      // --bot-finger is refused though --bot was never typed.
      o.botFinger = true;
      o.bot = true;
    } else if (a == "--bot-skill") {
      if (!number(d, 0.0, true) || d > 1.0) return fail("--bot-skill needs a number from 0 to 1");
      o.botSkill = static_cast<float>(d);
      o.bot = true;
    } else if (a == "--language") {
      if (!value(text) || text.empty()) return fail("--language needs a language name or a locale code");
      o.language = text;
    } else if (a == "--data-dir") {
      if (!value(text) || text.empty()) return fail("--data-dir needs a folder");
      o.dataDir = text;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--leaderboard") {
      if (!value(text)) return fail("--leaderboard needs 'embedded' or an http(s):// URL");
      // Only the scheme of a URL is looked at, so a malformed host is not noticed here; an empty
      // value fails this test too.
      if (text != "embedded" && !IsServerEndpoint(text))
        return fail("--leaderboard needs 'embedded' or an http(s):// URL, not '" + text + "'");
      o.leaderboard = text;
    } else if (a == "--input-script") {
      if (!value(text) || text.empty()) return fail("--input-script needs a file");
      o.inputScript = text;
    } else if (a == "--trace") {
      if (!value(text) || text.empty()) return fail("--trace needs a file");
      o.trace = text;
    } else if (a == "--snapshot-every") {
      if (!number(d, 0.0, false)) return fail("--snapshot-every needs a positive number of seconds");
      o.snapshotEvery = d;
    } else if (a == "--screenshot") {
      if (!value(text) || text.empty()) return fail("--screenshot needs a PNG file");
      o.screenshot = text;
    } else if (a == "--at") {
      if (!number(d, 0.0, true)) return fail("--at needs a game time in seconds");
      o.screenshotAt = d;
    } else if (a == "--replay") {
      if (!value(text) || text.empty()) return fail("--replay needs a replay file");
      o.replay = text;
    } else if (a == "--watch") {
      if (!value(text) || text.empty()) return fail("--watch needs a replay id from the board");
      o.watch = text;
    } else if (a == "--record") {
      if (!value(text) || text.empty()) return fail("--record needs a file");
      o.recordFile = text;
    } else if (a == "--assets") {
      if (!value(text) || text.empty()) return fail("--assets needs a folder");
      o.assetsDir = text;
    } else {
      return fail("unknown argument '" + a + "' (try --help)");
    }
  }
  // Given a frame count, HeadlessMatch ignores the seconds, so accepting both would silently drop
  // one.
  if (o.seconds && o.frames) return fail("--seconds and --frames exclude each other");
  // Both or neither: RunHeadless reads screenshotAt without a check once screenshot is set.
  if (o.screenshot.has_value() != o.screenshotAt.has_value()) return fail("--screenshot and --at go together");
  if (o.snapshotEvery && !o.trace) return fail("--snapshot-every needs --trace");
  if (o.playAhead && (o.headless || o.replay)) return fail("--play-ahead is for a live window run");
  if (o.replay && (o.bot || o.inputScript || o.recordFile))
    return fail("--replay plays the recorded input: it takes no --bot, --input-script or --record");
  if (o.watch && (o.headless || o.replay)) return fail("--watch is for the window, without --replay");
  return o;
}

}  // namespace app
