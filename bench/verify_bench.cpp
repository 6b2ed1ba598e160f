// Verifications of one replay, one after another on one thread, as a server
// worker does them: `bench_verify REPLAY SCORE N`. The shell runner measures
// the CPU time; this prints the verdict so a refused replay is not mistaken
// for a fast one.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/assets_dir.h"
#include "app/game_world.h"
#include "app/replay_verifier.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_verify REPLAY SCORE N\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const server::ScoreClaim claim{"bench", "KestrumbleScore", std::atoll(argv[2])};
  const int n = std::atoi(argv[3]);
  app::GameReplayVerifier verifier(app::FindAssetsDir(std::nullopt));
  server::Verdict v;
  for (int i = 0; i < n; ++i) v = verifier.Verify(bytes, claim);
  std::printf("verdict=%s\nreason=%s\nverifications=%d\n",
              v.kind == server::Verdict::Kind::kVerified ? "verified" : "refused", v.reason.c_str(), n);
  return 0;
}
