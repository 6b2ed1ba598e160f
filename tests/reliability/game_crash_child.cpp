// The game itself, headless, in a process the crash test kills: it plays the
// menu (watching and skipping the rewarded video, which pays a credit) or a
// match with the autopilot (which stores the score on every catch), and after
// every frame prints what the preference store holds, so the test knows what
// had been written before the kill.
//
//   game_crash_child menu|match DATA_DIR SCRIPT_FILE
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/game_probe.h"
#include "app/game_world.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: game_crash_child menu|match DATA_DIR SCRIPT_FILE\n");
    return 2;
  }
  const std::string mode = argv[1];
  app::Options options;
  options.dataDir = argv[2];
  options.offline = true;
  options.seedGiven = true;
  options.seed = 7;
  options.dt = 0.25;  // game time runs thirty times faster than the frames below, so credits come quickly
  if (mode == "menu") {
    options.scene = "Menu";
    options.inputScript = argv[3];
  } else {
    options.scene = "Juego";
    options.bot = true;
  }
  app::GameWorld world(options, true);
  std::string error;
  if (!world.Start(error)) {
    std::fprintf(stderr, "game_crash_child: %s\n", error.c_str());
    return 1;
  }
  std::printf("start credits %d score %d\n", world.prefs().GetInt("_credits"), world.prefs().GetInt("_score"));
  std::fflush(stdout);
  // A fast screen's frame.
  constexpr auto kFrame = std::chrono::milliseconds(8);
  for (long frame = 1; frame <= 100000; ++frame) {
    const auto begin = std::chrono::steady_clock::now();
    world.Frame(options.dt);
    const app::GameState s = app::ReadGameState(world.engine());
    std::printf("frame %ld credits %d score %d points %d\n", frame, world.prefs().GetInt("_credits"),
                world.prefs().GetInt("_score"), s.valorPuntos.value_or(0));
    std::fflush(stdout);
    std::this_thread::sleep_until(begin + kFrame);
  }
  return 0;
}
