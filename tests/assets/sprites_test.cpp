// Every sprite must rasterise through SDL2_image, the way the game loads it,
// into a picture that has something visible in it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

// Hangs off KESTRUMBLE_SOURCE_DIR, which the build has to define as a string literal.
const std::filesystem::path kSprites = std::filesystem::path(KESTRUMBLE_SOURCE_DIR) / "assets" / "sprites";

// A directory is listed in no set order, so the names are sorted to keep the test order steady. A
// missing folder gives an empty list, where directory_iterator would throw.
std::vector<std::string> SvgFiles() {
  std::vector<std::string> names;
  if (std::filesystem::is_directory(kSprites))
    for (const auto& entry : std::filesystem::directory_iterator(kSprites))
      if (entry.path().extension() == ".svg") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The zeros double as the failure result: a picture that could not be loaded keeps them and fails
// the size and coverage checks too.
struct Coverage {
  int width = 0, height = 0;
  double opaque = 0;  ///< share of pixels with alpha > 0
};

// Reports trouble with ADD_FAILURE because the ASSERT_ macros need a function that returns void.
Coverage Rasterise(const std::filesystem::path& file) {
  Coverage c;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    ADD_FAILURE() << file << ": " << IMG_GetError();
    return c;
  }
  // RGBA32 means the bytes R, G, B, A in memory on either endianness, which is what lets the loop
  // below read alpha at byte 3 of each pixel.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    ADD_FAILURE() << file << ": " << SDL_GetError();
    return c;
  }
  c.width = rgba->w;
  c.height = rgba->h;
  long visible = 0;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are pitch bytes apart, which may be more than width * 4 when SDL pads them.
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) visible += row[x * 4 + 3] > 0;
  }
  // For example, 1024 visible pixels in a 64 by 64 picture give 0.25. Going through double keeps
  // width * height from overflowing an int.
  if (c.width > 0 && c.height > 0) c.opaque = static_cast<double>(visible) / (double(c.width) * c.height);
  SDL_FreeSurface(rgba);
  return c;
}

class Sprite : public ::testing::TestWithParam<std::string> {
 protected:
  // Runs once for the whole suite, not once per picture. The dummy driver lets SDL run on a
  // machine without a display.
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_P(Sprite, RasterisesToAVisiblePicture) {
  const Coverage c = Rasterise(kSprites / GetParam());
  EXPECT_GT(c.width, 0);
  EXPECT_GT(c.height, 0);
  // A few percent at least: a picture that is almost all transparent has lost its shapes.
  EXPECT_GT(c.opaque, 0.03) << GetParam() << " is nearly empty";
}

// A plain substring search, so a banned word inside an SVG comment fails as well. References
// within the file, such as href="#id", pass.
TEST_P(Sprite, IsSelfContainedVectorArt) {
  const std::string text = test_support::ReadFile(kSprites / GetParam());
  EXPECT_NE(text.find("viewBox=\""), std::string::npos) << "needs a viewBox to scale";
  // Things the rasteriser ignores or that would pull in outside files.
  for (const char* banned : {"<image", "<text", "<filter", "<mask", "<style", "href=\"http", "data:image"})
    EXPECT_EQ(text.find(banned), std::string::npos) << GetParam() << " uses " << banned;
}

// Test names may hold only letters, digits and underscores, and must be unique: "a-b.svg" becomes
// "a_b", so a file "a_b.svg" beside it would clash.
INSTANTIATE_TEST_SUITE_P(All, Sprite, ::testing::ValuesIn(SvgFiles()), [](const auto& info) {
  std::string name = info.param.substr(0, info.param.size() - 4);
  std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
});

TEST(Sprites, TheGameFindsEveryPictureItNames) {
  std::vector<std::string> expected{
      "background_sky", "background_menu", "enemy", "enemy_drop", "dropping", "extra_life",
      "powerup_speed", "powerup_bucket", "player", "player_body", "player_hurt", "player_happy",
      "bucket_a", "bucket_b", "bucket_c", "bucket_catch", "heart_full", "heart_half", "heart_empty",
      "clock", "joystick_base", "joystick_handle", "panel", "button", "button_pressed", "button_disabled",
      "button_round", "icon_pause", "icon_watch", "icon_music", "icon_music_off", "icon_sound", "icon_sound_off",
      "input_field", "leaderboard_row", "leaderboard_row_alt", "title_logo", "app_icon",
      "house_ad_background", "house_banner", "placeholder"};
  for (const char* colour : {"green", "yellow"})
    for (const char* step : {"100", "75", "50", "25", "0"})
      expected.push_back(std::string("energy_") + colour + "_" + step);
  // Single digits are padded to two places: face_01 to face_09, then face_10.
  for (int i = 1; i <= 10; ++i) expected.push_back((i < 10 ? "face_0" : "face_") + std::to_string(i));
  for (const auto& name : expected)
    EXPECT_TRUE(std::filesystem::exists(kSprites / (name + ".svg"))) << name << ".svg is missing";
  // Either of the two props is enough.
  EXPECT_TRUE(std::filesystem::exists(kSprites / "prop_plane.svg") ||
              std::filesystem::exists(kSprites / "prop_cloud.svg"));
}

TEST(Sprites, HalfHeartCoversOnlyTheLeftHalf) {
  // The full image is drawn over the half: the half must leave the right side clear.
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Surface* loaded = IMG_Load((kSprites / "heart_half.svg").c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  long left = 0, right = 0;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    // With an odd width the middle column counts as right: at width 5, columns 0 and 1 are left, 2
    // to 4 right.
    for (int x = 0; x < rgba->w; ++x) (x < rgba->w / 2 ? left : right) += row[x * 4 + 3] > 0;
  }
  SDL_FreeSurface(rgba);
  // Allows a few stray edge pixels past the middle: 5 on the right need more than 60 on the left.
  // The + 1 makes a wholly empty picture fail.
  EXPECT_GT(left, 10 * (right + 1));
}

}  // namespace
