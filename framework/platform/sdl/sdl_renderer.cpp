/*
 * Draws a DrawList through SDL2, either into a resizable window or onto an offscreen surface.
 * Create() makes the device, then the texture caches on top of it. Render() maps each command to
 * pixels through the viewport and draws it with textures fetched from those caches. A frame
 * counter, raised at the start of Render(), tells the caches what has gone unused. Cached textures
 * belong to the SDL renderer, so a new canvas size tears down caches and device together.
 * Screenshots and frame reads use the last drawn frame, at the size it had.
 */
#include "framework/platform/sdl/sdl_renderer.h"

#include <SDL.h>        // window, renderer
#include <SDL_image.h>  // IMG_SavePNG, the window icon's SVG

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/platform/sdl/font_finder.h"
#include "framework/platform/sdl/render_driver_choice.h"
#include "framework/platform/sdl/sdl_rounded_rect_cache.h"
#include "framework/platform/sdl/sdl_sprite_cache.h"
#include "framework/platform/sdl/sdl_text_cache.h"
#include "framework/platform/sdl/text_fit_cache.h"
#include "framework/runtime/debug_log.h"

namespace fw {

namespace {

// Sprites and texts are rasterised at the size they are drawn, so an upright
// quad samples its texture about one texel per pixel: nearest sampling gives
// the same picture as linear there, at a fraction of a software rasteriser's
// cost. A turned quad needs linear sampling to keep its edges smooth.
void UseScaleMode(SDL_Texture* tex, SDL_ScaleMode mode) {
  SDL_ScaleMode current;
  if (SDL_GetTextureScaleMode(tex, &current) == 0 && current == mode) return;  // no state change per draw
  SDL_SetTextureScaleMode(tex, mode);
}

}  // namespace

// Holds the SDL handles and what is tied to them. Create() sets window or canvas, never both, and
// the code tells the two modes apart by testing them.
struct SdlRenderer::Impl {
  SdlRendererConfig config;
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_Surface* canvas = nullptr;  // offscreen only
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* target = nullptr;
  // Size of the last frame EnsureTarget() prepared, kept even without a target texture, since the
  // read-back methods size their buffers by it.
  int targetW = 0, targetH = 0;
  Viewport viewport;
  std::unique_ptr<FontLibrary> fonts;
  std::unique_ptr<SdlSpriteCache> sprites;
  std::unique_ptr<SdlTextCache> texts;
  // Indices into the list's commands; a member so that its storage is reused from frame to frame.
  std::vector<std::uint32_t> order;
  std::unique_ptr<SdlRoundedRectCache> roundedRects;
  std::uint64_t frame = 0;
  TextFitCache fitted;  // boxed texts' fitted sizes, by text, font, box and scale
  RenderStats* fitStats = nullptr;  // the renderer's, once the caches are made
  // True once a frame was presented at targetW x targetH. A size change or a dropped device clears
  // it, so that no undefined pixels are read.
  bool drewFrame = false;
  bool recordQuads = false;
  std::vector<SdlDrawnQuad> quads;  // filled only while recordQuads

  void Record(SdlDrawnQuad::Kind kind, float w, float h) {
    if (recordQuads) quads.push_back({kind, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))});
  }

  void Log(const std::string& line) const {
    if (config.log) config.log->Write(line);
  }

  // Frees in order of dependence. The caches destroy their textures while the renderer lives,
  // because SDL_DestroyRenderer() would free those too, and the software renderer goes before the
  // surface it draws on. Fonts and fitted sizes stay, as neither is tied to the renderer. Handles
  // are nulled, so a second call does nothing.
  void DropDevice() {
    texts.reset();
    sprites.reset();
    roundedRects.reset();
    if (target) SDL_DestroyTexture(target);
    target = nullptr;
    targetW = targetH = 0;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (canvas) SDL_FreeSurface(canvas);
    canvas = nullptr;
    drewFrame = false;
  }

  bool MakeOffscreen(int w, int h, std::string* error) {
    canvas = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas) renderer = SDL_CreateSoftwareRenderer(canvas);
    // If the surface could not be made, renderer is still null, so this one test covers both
    // failures.
    if (!renderer) {
      if (error) *error = std::string("offscreen renderer: ") + SDL_GetError();
      return false;
    }
    return true;
  }

  // Needs a live renderer and the fonts, so it runs after both exist, and again once a resized
  // canvas has its new renderer. The stats must outlive the caches.
  void MakeCaches(RenderStats& stats) {
    fitStats = &stats;
    sprites = std::make_unique<SdlSpriteCache>(renderer, config.assetsDir / "sprites", config.log, stats,
                                               config.spriteCacheDir);
    texts = std::make_unique<SdlTextCache>(renderer, *fonts, stats);
    roundedRects = std::make_unique<SdlRoundedRectCache>(renderer);
  }

  // Leaves 0 x 0 when there is no device, which Render() takes as nothing to draw.
  void OutputSize(int& w, int& h) const {
    w = h = 0;
    if (canvas) {
      w = canvas->w;
      h = canvas->h;
    } else if (renderer) {
      SDL_GetRendererOutputSize(renderer, &w, &h);
    }
  }

  // Drawing through a target texture is only needed where the frame must
  // stay readable after present: a window's back buffer is undefined then.
  bool UsesTarget() const { return !canvas && config.keepFrames; }
  bool CanReadFrames() const { return canvas || config.keepFrames; }

  // Matches the frame target to the output before drawing. A failed creation leaves target null,
  // so the next frame tries again even at the same size.
  bool EnsureTarget(int w, int h) {
    if (!UsesTarget()) {
      // Straight to the screen or the canvas; only the size is remembered.
      if (targetW != w || targetH != h) drewFrame = false;
      targetW = w;
      targetH = h;
      return true;
    }
    if (target && targetW == w && targetH == h) return true;
    if (target) SDL_DestroyTexture(target);
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    targetW = w;
    targetH = h;
    // A new texture has undefined contents: nothing may be read until Render() has filled it.
    drewFrame = false;
    if (!target) Log(std::string("renderer: cannot make a frame target: ") + SDL_GetError());
    return target != nullptr;
  }

  // The last frame's pixels, from its target texture or the canvas itself.
  bool ReadPixels(void* pixels, int pitch) {
    // SDL reads from the current render target, so the frame's texture is bound for the read and
    // unbound after it.
    if (target) SDL_SetRenderTarget(renderer, target);
    const bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    if (target) SDL_SetRenderTarget(renderer, nullptr);
    return ok;
  }

  void SetIcon() {
    std::filesystem::path icon = config.assetsDir / "sprites" / "app_icon.svg";
    SDL_Surface* s = nullptr;
    // IMG_LoadSizedSVG_RW() does not close its stream, so it is closed here whether or not the
    // icon loaded.
    if (SDL_RWops* rw = SDL_RWFromFile(icon.c_str(), "rb")) {
      s = IMG_LoadSizedSVG_RW(rw, 64, 64);
      SDL_RWclose(rw);
    }
    if (!s) {
      Log("window icon missing or broken: " + icon.string());
      return;
    }
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
  }

  // The command's point is the sprite's centre. At 50 pixels per world unit, a 2 x 1 sprite covers
  // 100 x 50 pixels, starting 50 left of and 25 above that point. The sign of width and height is
  // ignored; mirroring comes from flipX alone.
  void DrawSprite(const DrawList& list, const DrawCommand& c) {
    bool world = c.space == Space::World;
    Point2 p = world ? viewport.WorldToWindow({c.x, c.y}) : viewport.CanvasToWindow({c.x, c.y});
    float unit = world ? viewport.PixelsPerWorldUnit() : viewport.CanvasScale();
    float w = std::fabs(c.width) * unit, h = std::fabs(c.height) * unit;
    if (w < 0.5f || h < 0.5f) return;
    SDL_Texture* tex =
        sprites->Get(list.image(c), static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), frame, c.flipX);
    if (!tex) return;
    // The texture is shared by the commands that draw this sprite at this size, so tint and alpha
    // are set for each draw; otherwise the previous command's colour would carry over.
    SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(tex, c.color.a);
    SDL_FRect dst{p.x - w / 2.0f, p.y - h / 2.0f, w, h};
    UseScaleMode(tex, c.rotation != 0.0f ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    Record(SdlDrawnQuad::Kind::Sprite, w, h);
    // SDL turns clockwise in a y-down window; our angles turn the other way.
    // Unturned, this is SDL's plain copy; a flipped sprite's texture is already mirrored.
    SDL_RenderCopyExF(renderer, tex, nullptr, &dst, -static_cast<double>(c.rotation), nullptr, SDL_FLIP_NONE);
  }

  void DrawRect(const DrawCommand& c) {
    bool world = c.space == Space::World;
    Point2 p = world ? viewport.WorldToWindow({c.x, c.y}) : viewport.CanvasToWindow({c.x, c.y});
    float unit = world ? viewport.PixelsPerWorldUnit() : viewport.CanvasScale();
    float w = std::fabs(c.width) * unit, h = std::fabs(c.height) * unit;
    if (w <= 0.0f || h <= 0.0f) return;
    // At most half the shorter side: a 100 x 20 pixel rectangle asking for a radius of 30 gets 10,
    // which makes its ends half circles.
    float r = std::min({std::max(c.cornerRadius, 0.0f) * unit, w / 2.0f, h / 2.0f});
    // SDL fills without blending by default, which would ignore the colour's alpha.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    Record(SdlDrawnQuad::Kind::Rect, w, h);
    if (r < 0.5f) {
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_FRect rect{p.x - w / 2.0f, p.y - h / 2.0f, w, h};
      SDL_RenderFillRectF(renderer, &rect);
      return;
    }
    // Drawn from a mask of the rectangle's whole-pixel size, stretched by under a pixel.
    SDL_Texture* mask = roundedRects->Get(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)),
                                          static_cast<int>(std::lround(r)), frame);
    if (!mask) return;
    SDL_SetTextureColorMod(mask, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(mask, c.color.a);
    SDL_FRect rect{p.x - w / 2.0f, p.y - h / 2.0f, w, h};
    SDL_RenderCopyF(renderer, mask, nullptr, &rect);
  }

  /// The text at its size, or at the largest size from there down to its
  /// minimum that fits its box (all window pixels); *px says which.
  const SdlTextCache::Texture& FittedText(std::string_view text, std::string_view font, float pixelSize,
                                          float wrapWidth, float boxW, float boxH, float minPixelSize, HAlign align,
                                          float scale, int* px) {
    *px = static_cast<int>(std::lround(pixelSize * scale));
    // The wrap width follows the window's scale but stays the same while the text is shrunk, so
    // shrinking can also change the line breaks.
    const int wrap = wrapWidth > 0.0f ? static_cast<int>(std::lround(wrapWidth * scale)) : 0;
    // A boxed text fitted before is drawn at the size found then: no search.
    const bool boxed = boxW > 0.0f || boxH > 0.0f;
    const TextFitRequest request{text, font, pixelSize, wrapWidth, boxW, boxH, minPixelSize, align, scale};
    if (boxed) {
      // The known size may be one that still does not fit, if the search ended that way; it is
      // kept all the same, so that the search is not repeated each frame.
      if (const int known = fitted.Find(request, frame); known > 0) {
        *px = known;
        return texts->Get(text, font, known, wrap, align, frame);
      }
    }
    if (boxed && fitStats) ++fitStats->textFitSearches;
    const SdlTextCache::Texture* t = &texts->Get(text, font, *px, wrap, align, frame);
    const float bw = boxW * scale, bh = boxH * scale;
    // A minimum of 10 at scale 1.5 gives 15 window pixels; without a minimum the floor is 1.
    const int least = std::max(1, static_cast<int>(std::ceil(minPixelSize * scale)));
    // A box side of zero or less sets no limit.
    auto fits = [&](const SdlTextCache::Texture& x) {
      return (bw <= 0.0f || x.width <= bw) && (bh <= 0.0f || x.height <= bh);
    };
    // Text width grows about in proportion to the size: one proportional
    // guess, then single steps for what rounding and hinting leave over.
    for (int step = 0; t->texture && !fits(*t) && *px > least && step < 8; ++step) {
      float ratio = 1.0f;
      if (bw > 0.0f && t->width > bw) ratio = std::min(ratio, bw / static_cast<float>(t->width));
      if (bh > 0.0f && t->height > bh) ratio = std::min(ratio, bh / static_cast<float>(t->height));
      // The clamp below takes off at least one pixel each round, so the loop makes progress
      // whatever the guess. The loop's test that *px is above least keeps the clamp's bounds in
      // order.
      const int next = step == 0 ? static_cast<int>(std::floor(static_cast<float>(*px) * ratio)) : *px - 1;
      *px = std::clamp(next, least, *px - 1);
      t = &texts->Get(text, font, *px, wrap, align, frame);
    }
    if (boxed) fitted.Put(request, *px, frame);
    return *t;
  }

  // World-space text takes only its anchor from the world; its size follows the canvas scale,
  // whatever the world view.
  void DrawText(const DrawList& list, const DrawCommand& c) {
    float scale = viewport.CanvasScale();
    int px = 0;
    // From half a pixel up the size rounds to at least 1, so the cache is never asked here for
    // size 0.
    if (c.pixelSize * scale < 0.5f) return;
    const SdlTextCache::Texture& t = FittedText(list.text(c), list.font(c), c.pixelSize, c.wrapWidth, c.boxWidth,
                                                c.boxHeight, c.minPixelSize, c.align, scale, &px);
    if (!t.texture) return;
    Point2 p = c.space == Space::World ? viewport.WorldToWindow({c.x, c.y}) : viewport.CanvasToWindow({c.x, c.y});
    auto w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    // The anchor is the left edge, the right edge or the centre: a text 80 wide anchored at 200
    // starts at 200, 120 or 160.
    float x = c.align == HAlign::Left ? p.x : c.align == HAlign::Right ? p.x - w : p.x - w / 2.0f;
    float y = c.valign == VAlign::Top ? p.y : c.valign == VAlign::Bottom ? p.y - h : p.y - h / 2.0f;
    // Whole pixels keep glyphs crisp.
    SDL_FRect dst{std::round(x), std::round(y), w, h};
    Record(SdlDrawnQuad::Kind::Text, w, h);
    UseScaleMode(t.texture, SDL_ScaleModeNearest);  // whole pixels, one texel each
    SDL_SetTextureColorMod(t.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(t.texture, c.color.a);
    SDL_RenderCopyF(renderer, t.texture, nullptr, &dst);
  }
};

std::unique_ptr<SdlRenderer> SdlRenderer::Create(const SdlRendererConfig& config, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->config = config;
  // The default for textures made from here on. Sprites and texts choose their mode per draw; the
  // rounded masks keep this one, which smooths their slight stretch.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (config.offscreen) {
    if (!impl->MakeOffscreen(config.width, config.height, error)) return nullptr;
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error) *error = std::string("video: ") + SDL_GetError();
      return nullptr;
    }
    impl->videoStarted = true;
    impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                    config.height, SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
      if (error) *error = std::string("window: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    const RenderDriverChoice choice = ChooseRenderDriver(std::getenv("SDL_RENDER_DRIVER"), MachineHasGraphicsDevice());
    impl->Log(choice.reason);
    if (choice.software) {
      // The window's own surface goes straight to the screen; SDL would
      // otherwise show it through a GL texture, loading GL after all.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    } else {
      Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
      if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
      impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
    }
    // A second try, only after an accelerated renderer failed. The error is logged first, before
    // the new attempt can replace it.
    if (!impl->renderer && !choice.software) {
      impl->Log(std::string("renderer: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
      impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!impl->renderer) {
      if (error) *error = std::string("renderer: ") + SDL_GetError();
      // No SdlRenderer exists yet whose destructor would clean up, so window and video are undone
      // here, in reverse order.
      SDL_DestroyWindow(impl->window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    impl->SetIcon();
  }
  impl->fonts = std::make_unique<FontLibrary>(config.log);
  // The constructor is private, so std::make_unique cannot reach it. The caches come after,
  // because they work on stats_ inside the finished object; impl has been moved from by then,
  // hence self->impl_.
  auto self = std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
  self->impl_->MakeCaches(self->stats_);
  return self;
}

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The device and its caches go first, as the text cache was given the fonts; the window follows
// its renderer, and the video subsystem is closed last, if it was started.
SdlRenderer::~SdlRenderer() {
  impl_->DropDevice();
  impl_->fonts.reset();
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// An output of zero size skips the drawing: nothing is evicted and the last frame stays as it was,
// though the counters have already moved on.
void SdlRenderer::Render(const DrawList& list) {
  Impl& m = *impl_;
  ++m.frame;
  ++stats_.frames;
  if (FontFilesArrived() && m.fonts->FindMissingFaces()) m.texts->Clear();
  stats_.lastFrameCommands = list.size();
  stats_.commands += list.size();
  int w = 0, h = 0;
  m.OutputSize(w, h);
  if (w <= 0 || h <= 0 || !m.EnsureTarget(w, h)) return;  // minimised: nothing to show
  m.viewport.SetWindowSize(w, h);
  m.viewport.SetWorldView(list.worldView());

  if (m.target) SDL_SetRenderTarget(m.renderer, m.target);
  // SDL ignores the clip when clearing, so this covers the whole output and paints the bars black.
  SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
  SDL_RenderClear(m.renderer);
  const RectF& field = m.viewport.FieldRect();
  SDL_Rect clip{static_cast<int>(field.x), static_cast<int>(field.y), static_cast<int>(field.w),
                static_cast<int>(field.h)};
  SDL_RenderSetClipRect(m.renderer, &clip);  // the bars stay black whatever spills over

  list.DrawOrder(m.order);
  m.quads.clear();
  for (std::uint32_t index : m.order) {
    const DrawCommand& c = list.commands()[index];
    switch (c.kind) {
      case DrawKind::Sprite: m.DrawSprite(list, c); break;
      case DrawKind::Rect: m.DrawRect(c); break;
      case DrawKind::Text: m.DrawText(list, c); break;
    }
  }
  // The clip is renderer state that would otherwise outlast the frame.
  SDL_RenderSetClipRect(m.renderer, nullptr);
  // The window must be the render target again before the kept frame can be copied to it and
  // presented. Both have the same size, so nothing is scaled.
  if (m.target) {
    SDL_SetRenderTarget(m.renderer, nullptr);
    SDL_RenderCopy(m.renderer, m.target, nullptr, nullptr);
  }
  SDL_RenderPresent(m.renderer);
  m.drewFrame = true;
  // Evicting comes after the drawing, when whatever this frame used already carries its number.
  m.sprites->Evict(m.frame);
  m.texts->Evict(m.frame);
  m.roundedRects->Evict(m.frame);
  m.fitted.Evict(m.frame);
}

// Built anew from the current output size, so it is right before the first frame and just after a
// resize. Unlike the viewport Render() draws with, it is given no list's world view.
Viewport SdlRenderer::viewport() const {
  int w = 0, h = 0;
  impl_->OutputSize(w, h);
  return Viewport(w, h);
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
  Impl& m = *impl_;
  if (!m.CanReadFrames()) {
    m.Log("screenshot " + file.string() + ": this window does not keep its frames");
    return false;
  }
  if (!m.drewFrame) {
    m.Log("screenshot " + file.string() + ": no frame drawn yet");
    return false;
  }
  // Sized by the last frame, not the current output: the window may have been resized since.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m.targetW, m.targetH, 32, SDL_PIXELFORMAT_ARGB8888);
  // Each step runs only if the one before it succeeded, so the error logged below belongs to the
  // first failure.
  bool ok = s != nullptr && m.ReadPixels(s->pixels, s->pitch);
  ok = ok && IMG_SavePNG(s, file.c_str()) == 0;
  if (!ok) m.Log("screenshot " + file.string() + " failed: " + SDL_GetError());
  if (s) SDL_FreeSurface(s);
  return ok;
}

bool SdlRenderer::ReadLastFrame(std::vector<std::uint32_t>& argb, int* width, int* height) {
  Impl& m = *impl_;
  if (!m.drewFrame || !m.CanReadFrames()) return false;
  argb.resize(static_cast<std::size_t>(m.targetW) * static_cast<std::size_t>(m.targetH));
  // Rows are packed without padding, hence a pitch of four bytes per pixel. The size is reported
  // even if this read fails.
  bool ok = m.ReadPixels(argb.data(), m.targetW * 4);
  if (width) *width = m.targetW;
  if (height) *height = m.targetH;
  return ok;
}

// Goes through FittedText() just as a draw does, so it makes the texture and remembers the fitted
// size, and a Render() at the same scale can reuse both. Dividing by the scale returns to canvas
// pixels: 450 window pixels at 1.5 are 300.
TextFit SdlRenderer::FitText(const TextDraw& text) {
  Impl& m = *impl_;
  TextFit fit;
  if (!m.texts) return fit;
  const float scale = viewport().CanvasScale();  // right even before the first frame
  int px = 0;
  const SdlTextCache::Texture& t = m.FittedText(text.text, text.font, text.pixelSize, text.wrapWidth, text.boxWidth,
                                                text.boxHeight, text.minPixelSize, text.align, scale, &px);
  fit.width = static_cast<float>(t.width) / scale;
  fit.height = static_cast<float>(t.height) / scale;
  fit.pixelSize = static_cast<float>(px) / scale;
  // Tested again because the search can stop at the minimum size, or run out of steps, with the
  // text still too large.
  fit.fits = (text.boxWidth <= 0.0f || t.width <= text.boxWidth * scale) &&
             (text.boxHeight <= 0.0f || t.height <= text.boxHeight * scale);
  return fit;
}

// Offscreen there is no window, so only the flag changes. With a window, a refusal from SDL is
// logged and leaves the flag as it was.
void SdlRenderer::SetFullscreen(bool on) {
  if (impl_->window && SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    impl_->Log(std::string("fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

// Does nothing for a window or for the size already set. A change drops the last frame, so
// ReadLastFrame() and SaveScreenshot() return false until the next Render().
void SdlRenderer::SetOutputSize(int width, int height) {
  Impl& m = *impl_;
  if (!m.canvas || (m.canvas->w == width && m.canvas->h == height)) return;
  // A software renderer is bound to its surface: a new size needs a new one,
  // and its textures with it.
  m.DropDevice();
  std::string error;
  if (!m.MakeOffscreen(width, height, &error)) {
    m.Log(error);
    return;
  }
  m.MakeCaches(stats_);
}

// Clears in both directions: turned on, the list stays empty until the next Render(); turned off,
// no old frame remains.
void SdlRenderer::SetRecordQuads(bool on) {
  impl_->recordQuads = on;
  impl_->quads.clear();
}
const std::vector<SdlDrawnQuad>& SdlRenderer::lastFrameQuads() const { return impl_->quads; }

bool SdlRenderer::presentWaitsForDisplay() const {
  SDL_RendererInfo info;
  if (!impl_->window || SDL_GetRendererInfo(impl_->renderer, &info) != 0) return false;
  // SDL's software renderer reports vsync too, but its present never waits.
  return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}
std::string SdlRenderer::driverName() const {
  SDL_RendererInfo info;
  return impl_->renderer && SDL_GetRendererInfo(impl_->renderer, &info) == 0 && info.name ? info.name : "";
}
double SdlRenderer::displayFrameSeconds() const {
  SDL_DisplayMode mode;
  if (impl_->window && SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0)
    return 1.0 / mode.refresh_rate;
  return 1.0 / 60.0;  // what a display that does not say is most likely to be
}
std::uint32_t SdlRenderer::windowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }
FontLibrary& SdlRenderer::fonts() { return *impl_->fonts; }
bool SdlRenderer::FontHasGlyphs(std::string_view fontAsset, std::string_view utf8) const {
  return impl_->fonts->FontHasGlyphs(fontAsset, utf8);
}
std::size_t SdlRenderer::cachedTexts() const { return impl_->texts ? impl_->texts->size() : 0; }
std::size_t SdlRenderer::cachedSprites() const { return impl_->sprites ? impl_->sprites->size() : 0; }

}  // namespace fw
