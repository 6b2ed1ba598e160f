/*
 * Turns a text into one cached white texture. Get looks the text up and on a miss has Rasterise
 * clean the bytes, split them into font runs, break them into lines and blit the pieces onto one
 * surface, which Get uploads and frees. Measure settles both where lines break and how wide they
 * are, with the same font settings as the drawing. Rasterise refills runs_ on each call, so its
 * offsets fit only the text just cleaned.
 */
#include "framework/platform/sdl/sdl_text_cache.h"

#include <SDL_ttf.h>  // shaping (HarfBuzz inside) and rasterising

#include <algorithm>

#include "framework/graphics/utf8.h"
#include "framework/platform/sdl/texture_eviction.h"

namespace fw {

namespace {

constexpr std::uint64_t kEvictAfterFrames = 120;  // a live score makes a new text every catch

// Direction and script stay set on the font object, so Measure and Rasterise both call this before
// using a font; an earlier run's script could otherwise shape this one. Zyyy is ISO 15924 for
// Common, no particular script.
void PrepareFont(TTF_Font* font, const char* script) {
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, script ? script : "Zyyy");
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, FontLibrary& fonts, RenderStats& stats)
    : renderer_(renderer), fonts_(fonts), stats_(stats) {}

// Must run while renderer_ still exists, because SDL_DestroyRenderer frees its textures itself.
SdlTextCache::~SdlTextCache() {
  for (auto& [key, entry] : entries_)
    if (entry.tex.texture) SDL_DestroyTexture(entry.tex.texture);
}

// The reference points into a map node: it survives later inserts, but not an Evict or Clear that
// removes the entry. A text that gave no surface is stored too, with a null texture, so it is not
// tried again every frame.
const SdlTextCache::Texture& SdlTextCache::Get(std::string_view text, std::string_view font, int pixelSize,
                                               int wrapPixels, HAlign align, std::uint64_t frame) {
  auto it = entries_.find(std::make_tuple(text, font, pixelSize, wrapPixels, static_cast<int>(align)));
  if (it == entries_.end()) {
    Entry entry;
    if (SDL_Surface* s = Rasterise(text, font, pixelSize, wrapPixels, align)) {
      entry.tex.texture = SDL_CreateTextureFromSurface(renderer_, s);
      entry.tex.width = s->w;
      entry.tex.height = s->h;
      SDL_FreeSurface(s);
      if (entry.tex.texture) SDL_SetTextureBlendMode(entry.tex.texture, SDL_BLENDMODE_BLEND);
    }
    ++stats_.textRasterisations;
    it = entries_
             .emplace(Key{std::string(text), std::string(font), pixelSize, wrapPixels, static_cast<int>(align)}, entry)
             .first;
  }
  it->second.lastUsed = frame;
  return it->second.tex;
}

void SdlTextCache::Clear() {
  for (auto& [key, entry] : entries_)
    if (entry.tex.texture) SDL_DestroyTexture(entry.tex.texture);
  entries_.clear();
}

void SdlTextCache::Evict(std::uint64_t frame) {
  // An entry last used at frame 10 stays at frame 130 and goes at 131. Frames must not run
  // backwards, since the unsigned difference would wrap.
  EvictUnusedTextures(entries_, frame, kEvictAfterFrames, [](const Entry& e) { return e.tex.texture; });
}

// Sums the widths of the runs clipped to [begin, end): runs [0,5) and [5,9) over the range [3,7)
// measure [3,5) and [5,7). A run without a font adds nothing, just as Rasterise draws nothing for
// it.
int SdlTextCache::Measure(std::string_view text, const std::vector<TextRun>& runs, std::uint32_t begin,
                          std::uint32_t end, int pixelSize) {
  int total = 0;
  for (const TextRun& run : runs) {
    std::uint32_t b = std::max(run.begin, begin), e = std::min(run.end, end);
    if (b >= e) continue;
    TTF_Font* font = fonts_.Sized(run.face, pixelSize);
    if (!font) continue;
    PrepareFont(font, run.script);
    std::string piece(text.substr(b, e - b));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, piece.c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

void SdlTextCache::AddLine(std::vector<Line>& lines, std::string_view text, const std::vector<TextRun>& runs,
                           std::uint32_t begin, std::uint32_t end, int pixelSize) {
  while (end > begin && IsSpace(text[end - 1])) --end;  // trailing blanks take no room
  Line line;
  for (const TextRun& run : runs) {
    std::uint32_t b = std::max(run.begin, begin), e = std::min(run.end, end);
    if (b < e) line.pieces.push_back({b, e, run.face, run.script});
  }
  line.width = Measure(text, runs, begin, end, pixelSize);
  // An empty range is pushed as well, with width 0, so it still takes up a row.
  lines.push_back(std::move(line));
}

SDL_Surface* SdlTextCache::Rasterise(std::string_view input, std::string_view font, int pixelSize, int wrapPixels,
                                     HAlign align) {
  if (input.empty() || pixelSize <= 0) return nullptr;
  // Fonts draw control characters as boxes: a tab becomes a space, other
  // controls go, malformed bytes become U+FFFD; '\n' alone breaks lines.
  std::string clean;
  clean.reserve(input.size());
  for (std::size_t pos = 0; pos < input.size();) {
    char32_t cp = 0;
    DecodeUtf8(input, pos, cp);
    if (cp == '\t') cp = ' ';
    if (cp == '\n' || !IsControl(cp)) AppendUtf8(clean, cp);
  }
  std::string_view text = clean;
  fonts_.SplitRuns(font, text, runs_);
  std::vector<Line> lines;
  std::uint32_t paragraph = 0;
  const auto size = static_cast<std::uint32_t>(text.size());
  // The <= gives a trailing newline its own empty line: "a\n" has size 2 and yields paragraphs at
  // 0 and 2.
  while (paragraph <= size) {
    std::uint32_t pe = paragraph;
    while (pe < size && text[pe] != '\n') ++pe;
    if (wrapPixels <= 0) {
      AddLine(lines, text, runs_, paragraph, pe, pixelSize);
    } else {
      // Break opportunities: after blanks, and around Chinese and Japanese
      // characters, which break anywhere.
      std::vector<std::uint32_t> breaks;
      std::size_t pos = paragraph;
      bool prevCjk = false;
      char32_t prev = 0;
      while (pos < pe) {
        std::size_t start = pos;
        char32_t cp = 0;
        DecodeUtf8(text, pos, cp);
        bool cjk = ClassifyScript(cp) == ScriptClass::Cjk;
        if (start > paragraph && (cjk || prevCjk) && !NoBreakBefore(cp) && !NoBreakAfter(prev))
          breaks.push_back(static_cast<std::uint32_t>(start));
        if (cp == ' ' || cp == '\t') breaks.push_back(static_cast<std::uint32_t>(pos));
        prevCjk = cjk;
        prev = cp;
      }
      // The breaks ascend and end with pe, so the search below finds one past lineStart each time
      // and the loop moves on.
      breaks.push_back(pe);
      std::uint32_t lineStart = paragraph;
      while (lineStart < pe) {
        // Greedy fill, with 0 meaning none yet. For "aa bb cc" the breaks are 3, 6 and 8; if [0,6)
        // fits and [0,8) does not, this line ends at 6 and the next starts there.
        std::uint32_t best = 0;
        for (std::uint32_t b : breaks) {
          if (b <= lineStart) continue;
          if (best != 0 && Measure(text, runs_, lineStart, b, pixelSize) > wrapPixels) break;
          best = b;  // the first break always fits: a long word gets its own line
        }
        AddLine(lines, text, runs_, lineStart, best, pixelSize);
        lineStart = best;
        while (lineStart < pe && IsSpace(text[lineStart])) ++lineStart;
      }
      if (paragraph == pe) AddLine(lines, text, runs_, paragraph, pe, pixelSize);  // an empty line keeps its place
    }
    paragraph = pe + 1;
  }

  // Taken over all runs of the text, so lines share one height and baseline whatever fonts they
  // hold. SDL_ttf gives the descent as a negative number, hence the sign change.
  int ascent = 0, descent = 0, skip = 0, width = 0;
  for (const TextRun& run : runs_) {
    if (TTF_Font* f = fonts_.Sized(run.face, pixelSize)) {
      ascent = std::max(ascent, TTF_FontAscent(f));
      descent = std::max(descent, -TTF_FontDescent(f));
      skip = std::max(skip, TTF_FontLineSkip(f));
    }
  }
  for (const Line& line : lines) width = std::max(width, line.width);
  skip = std::max(skip, ascent + descent);
  if (width <= 0 || skip <= 0) return nullptr;
  // The last line needs no gap below it: ascent 20, descent 5, skip 30 and three lines give 30 * 2
  // + 25 = 85.
  int height = skip * static_cast<int>(lines.size() - 1) + ascent + descent;

  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    int x = align == HAlign::Left ? 0 : align == HAlign::Right ? width - line.width : (width - line.width) / 2;
    int y = static_cast<int>(i) * skip;
    for (const Piece& piece : line.pieces) {
      TTF_Font* f = fonts_.Sized(piece.face, pixelSize);
      if (!f) continue;
      PrepareFont(f, piece.script);
      std::string s(text.substr(piece.begin, piece.end - piece.begin));
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, s.c_str(), white);
      if (!glyphs) continue;
      // Pieces sit side by side without overlap, so a copy keeps the glyph
      // edges' alpha exact where blending would darken them.
      SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
      // Lowers a smaller font onto the shared baseline: with ascent 20, a font of ascent 14 starts
      // 6 pixels down. The blit may write a clipped size into dst, so x advances by the surface's
      // own width.
      SDL_Rect dst{x, y + ascent - TTF_FontAscent(f), glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs, nullptr, out, &dst);
      x += glyphs->w;
      SDL_FreeSurface(glyphs);
    }
  }
  return out;
}

}  // namespace fw
