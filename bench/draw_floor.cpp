// The drawing floor: plain SDL2 drawing what the game's last frame drew, the
// same number of sprite textures, text textures and filled rectangles of the
// same pixel sizes, into the same 1280x720 window with vsync off, and
// nothing else, with the renderer the game drew with (SDL's software one or
// its accelerated one). The quads and that renderer come from the game's
// KESTRUMBLE_FRAME_STATS file.
// With --clear-only it clears and presents the window and draws nothing: what
// a frame costs before anything is drawn in it.
//
//   bench_draw_floor STATS_FILE SECONDS [--clear-only]
//
// Prints "fps=N", "frames=N" and "cpu_per_frame_us=N" (this thread's CPU,
// which with LP_NUM_THREADS=0 includes the software rasteriser's).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Quad {
  std::string kind;
  int w, h;
  SDL_Texture* texture = nullptr;
};

SDL_Texture* Filled(SDL_Renderer* r, int w, int h, Uint8 shade) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, 128, 255 - shade, 200));
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_draw_floor STATS_FILE SECONDS [--clear-only]\n");
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  const bool clearOnly = argc > 3 && std::strcmp(argv[3], "--clear-only") == 0;
  std::vector<Quad> quads;
  std::string gameRenderer;
  std::ifstream in(argv[1]);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("renderer=")) gameRenderer = line.substr(9);
    std::istringstream words(line);
    std::string tag;
    Quad q;
    if (words >> tag && tag == "quad" && words >> q.kind >> q.w >> q.h && q.w > 0 && q.h > 0) quads.push_back(q);
  }
  if (quads.empty() || !(seconds > 0.0 && seconds < 600.0)) {
    std::fprintf(stderr, "bench_draw_floor: no quads in %s, or a bad duration\n", argv[1]);
    return 2;
  }
  if (clearOnly) quads.clear();  // after reading them: a bad file is still refused
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_draw_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
  SDL_Renderer* r = nullptr;
  if (window && gameRenderer == "software") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the game shows its software frames
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  } else if (window) {
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    std::fprintf(stderr, "bench_draw_floor: %s\n", SDL_GetError());
    return 1;
  }
  Uint8 shade = 0;
  for (Quad& q : quads)
    if (q.kind != "rect") q.texture = Filled(r, q.w, q.h, shade += 37);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const double cpuStart = ThreadCpuSeconds();
  long frames = 0;
  const long frameLimit = 1000000;  // bounded whatever the clock does
  while (frames < frameLimit && std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    int x = 0, y = 0;
    for (const Quad& q : quads) {
      SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(q.w), static_cast<float>(q.h)};
      if (q.texture) {
        SDL_RenderCopyF(r, q.texture, nullptr, &dst);
      } else {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 40, 40, 40, 160);
        SDL_RenderFillRectF(r, &dst);
      }
      x = (x + 97) % 1000;
      y = (y + 53) % 500;
    }
    SDL_RenderPresent(r);
    ++frames;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = ThreadCpuSeconds() - cpuStart;
  std::printf("fps=%.1f\nframes=%ld\ncpu_per_frame_us=%.1f\n", static_cast<double>(frames) / elapsed, frames,
              frames > 0 ? cpu / static_cast<double>(frames) * 1e6 : 0.0);
  for (Quad& q : quads)
    if (q.texture) SDL_DestroyTexture(q.texture);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
