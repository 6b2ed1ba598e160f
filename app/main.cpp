// Kestrumble: the game in a window, or headless for tests, benchmarks and tools.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runners.h"

int main(int argc, char** argv) {
  // A leaderboard server may close the connection while a score's replay is
  // still being sent (a refusal for size, a restart): that must be an error
  // the game reports, not a signal that ends it.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "kestrumble: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(app::VersionText().c_str(), stdout);
    return 0;
  }
  try {
    if (app::PlaysHeadlessAlone(*options)) return app::RunHeadless(*options);
    return app::RunWithWindow(*options, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrumble: %s\n", e.what());
    return 1;
  }
}
