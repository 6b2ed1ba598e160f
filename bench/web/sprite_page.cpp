// The web benchmarks' floor: a bare SDL2 page built like the game. With
// "one" it draws one of the game's sprites and says when its first frame
// was shown; with "busy" it draws as many sprites and texts as a busy match
// every frame, so the game's frame rate has a plain program beside it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Page {
  SDL_Renderer* renderer = nullptr;
  std::vector<SDL_Texture*> sprites;
  std::vector<SDL_Texture*> texts;
  bool busy = false;
  long frames = 0;
};

SDL_Texture* Sprite(SDL_Renderer* r, const char* file, int w, int h) {
  SDL_RWops* io = SDL_RWFromFile(file, "rb");
  SDL_Surface* s = io ? IMG_LoadSizedSVG_RW(io, w, h) : nullptr;
  if (io) SDL_RWclose(io);
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  return t;
}

void Frame(void* arg) {
  auto* p = static_cast<Page*>(arg);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(p->renderer, 120, 180, 240, 255);
  SDL_RenderClear(p->renderer);
  const int count = p->busy ? 60 : 1;
  for (int i = 0; i < count; ++i) {
    SDL_Texture* t = p->sprites[static_cast<std::size_t>(i) % p->sprites.size()];
    const double a = p->frames * 0.02 + i;
    SDL_Rect dst{static_cast<int>(480 + 400 * std::sin(a)), static_cast<int>(270 + 230 * std::cos(a * 0.7)), 64, 64};
    SDL_RenderCopy(p->renderer, t, nullptr, &dst);
  }
  if (p->busy) {
    for (std::size_t i = 0; i < p->texts.size(); ++i) {
      int w = 0, h = 0;
      SDL_QueryTexture(p->texts[i], nullptr, nullptr, &w, &h);
      SDL_Rect dst{20, 20 + static_cast<int>(i) * 40, w, h};
      SDL_RenderCopy(p->renderer, p->texts[i], nullptr, &dst);
    }
  }
  SDL_RenderPresent(p->renderer);
  if (++p->frames == 1) std::printf("floor: first frame at %.1f ms\n", emscripten_get_now());
}

}  // namespace

int main(int argc, char** argv) {
  auto* p = new Page;  // lives as long as the page
  p->busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;
  SDL_Init(SDL_INIT_VIDEO);
  IMG_Init(0);
  TTF_Init();
  SDL_Window* w = SDL_CreateWindow("floor", 0, 0, 960, 540, SDL_WINDOW_RESIZABLE);
  p->renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  for (const char* f : {"/assets/sprites/enemy.svg", "/assets/sprites/dropping.svg", "/assets/sprites/bucket_a.svg",
                        "/assets/sprites/extra_life.svg"}) {
    if (SDL_Texture* t = Sprite(p->renderer, f, 64, 64)) p->sprites.push_back(t);
    if (!p->busy) break;
  }
  if (p->sprites.empty()) {
    std::printf("floor: no sprite\n");
    return 1;
  }
  if (p->busy) {
    TTF_Font* font = TTF_OpenFont("/fonts/NotoSans-Regular.ttf", 28);
    const char* lines[] = {"Score 00012345", "Level 7", "Credits: 2", "Energy", "Game over!", "Ranking"};
    for (const char* line : lines) {
      SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, line, SDL_Color{40, 30, 20, 255}) : nullptr;
      if (s) {
        p->texts.push_back(SDL_CreateTextureFromSurface(p->renderer, s));
        SDL_FreeSurface(s);
      }
    }
  }
  emscripten_set_main_loop_arg(Frame, p, 0, 0);
  return 0;
}
