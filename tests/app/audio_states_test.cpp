// What a player hears, state by state: the real game, its scenes and the
// OpenAL backend, with OpenAL Soft writing its mix to a wave file instead of
// a sound card. The game runs in real time (the wave driver mixes at the
// wall clock's pace) from the menu through a match, a pause, the game-over
// screen, the table and the house video; the recording is then cut at the
// moments the test acted and each stretch is measured.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/game_world.h"
#include "framework/platform/openal/openal_audio_backend.h"
#include "player/BarraEnergia.h"
#include "tests/support/ci_run.h"
#include "tests/support/files.h"
#include "tests/support/game_options.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

// OpenAL reads its configuration once, at its first call: this test's
// process makes none before it. The limiter is off so that a mix too loud
// for 16 bits shows as clipped samples.
bool UseWaveDriver(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::ofstream conf(folder / "alsoft.conf");
  conf << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
          "output-limiter = false\ndither = false\n[wave]\nfile = "
       << (folder / "mix.wav").string() << "\n";
  conf.close();
  return conf.good() && setenv("ALSOFT_DRIVERS", "wave", 1) == 0 &&
         setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1) == 0;
}

// The mix as frames of full-scale-normalised samples, channels interleaved.
struct Recording {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;

  double Seconds() const { return channels ? static_cast<double>(samples.size()) / channels / rate : 0.0; }
};

std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Reads 16-bit or float PCM, plain or in the extensible header the driver writes.
bool ReadWave(const std::filesystem::path& file, Recording& out, std::string& error) {
  const std::vector<unsigned char> bytes = test_support::ReadBytes(file);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a wave file (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  int format = 0, bits = 0;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = Le(&bytes[at + 4], 4);
    const unsigned char* body = &bytes[at + 8];
    const std::size_t left = bytes.size() - at - 8;
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16 && left >= 16) {
      format = static_cast<int>(Le(body, 2));
      out.channels = static_cast<int>(Le(body + 2, 2));
      out.rate = static_cast<int>(Le(body + 4, 4));
      bits = static_cast<int>(Le(body + 14, 2));
      if (format == 0xFFFE && size >= 26 && left >= 26) format = static_cast<int>(Le(body + 24, 2));
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      // A size the driver never came back to fill in: the data runs to the end.
      const std::size_t length = size == 0 || size > left ? left : size;
      if (format == 1 && bits == 16) {
        for (std::size_t i = 0; i + 1 < length; i += 2)
          out.samples.push_back(static_cast<std::int16_t>(Le(body + i, 2)) / 32768.0f);
      } else if (format == 3 && bits == 32) {
        for (std::size_t i = 0; i + 3 < length; i += 4) {
          const std::uint32_t u = Le(body + i, 4);
          float f;
          std::memcpy(&f, &u, sizeof f);
          out.samples.push_back(f);
        }
      } else {
        error = "sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits";
        return false;
      }
      return out.channels > 0 && out.rate > 0;
    }
    at += 8 + size + (size & 1);
  }
  error = "no sample data";
  return false;
}

struct Level {
  double rmsDb = -200.0;
  double peakDb = -200.0;
  std::size_t clipped = 0;  // samples at full scale
};

double Db(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -200.0; }

Level Measure(const Recording& r, double from, double to) {
  const auto first = static_cast<std::size_t>(std::max(0.0, from) * r.rate) * r.channels;
  const auto last = std::min(r.samples.size(), static_cast<std::size_t>(std::max(0.0, to) * r.rate) * r.channels);
  double sum = 0.0, peak = 0.0;
  Level level;
  for (std::size_t i = first; i < last; ++i) {
    const double s = std::abs(r.samples[i]);
    sum += s * s;
    peak = std::max(peak, s);
    if (s >= 32767.0 / 32768.0) ++level.clipped;
  }
  if (last > first) level.rmsDb = Db(std::sqrt(sum / static_cast<double>(last - first)));
  level.peakDb = Db(peak);
  return level;
}

// Music and sounds are well above this; a dead screen is far below it.
constexpr double kAudibleRmsDb = -45.0;
// Nothing but rounding noise: what a frozen scene must sound like.
constexpr double kSilentPeakDb = -60.0;
// Left out at both ends of a state: the driver's buffering and the time
// between opening the device and taking the clock's reading.
constexpr double kEdge = 0.3;

struct Stretch {
  const char* state;
  double from, to;  // seconds of the recording
  bool audible;
};

class AudioStates : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;

  // Frames as the window runs them, at the wall clock's pace; at least one.
  void RunFor(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    do {
      const auto now = Clock::now();
      world_->Frame(std::chrono::duration<double>(now - lastFrame_).count());
      lastFrame_ = now;
      std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
    } while (Clock::now() < end);
  }
  double Now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  void Click(const std::string& path) {
    std::string error;
    ASSERT_TRUE(world_->inputSystem().ClickButton(world_->engine(), path, error)) << error;
  }

  test_support::TempFolder work_;  // outlives the world, which saves into it as it goes
  std::unique_ptr<GameWorld> world_;
  Clock::time_point start_, lastFrame_;
};

TEST_F(AudioStates, EveryStateSoundsAsItShouldAndNothingClips) {
  const std::filesystem::path& work = work_.path();
  ASSERT_TRUE(UseWaveDriver(work));
  fw::DebugLog log;
  log.SetEchoToStderr(false);
  // The driver writes from the moment the device opens: the recording's zero.
  start_ = Clock::now();
  auto openal = std::make_unique<fw::OpenAlAudioBackend>(log);
  if (!openal->HasDevice()) {
    const char* why = "OpenAL Soft's wave driver did not open here";
    // CI has the driver: a run there that skipped would pass without listening.
    if (test_support::InCiRun()) FAIL() << why;
    GTEST_SKIP() << why;
  }

  Options options = test_support::OfflineRun("Menu", work / "data", 3);
  options.headless = true;
  options.bot = true;
  options.botSkill = 1.0f;
  options.assetsDir = KESTRUMBLE_SOURCE_DIR "/assets";
  world_ = std::make_unique<GameWorld>(options, true);
  world_->UseAudioBackend(std::move(openal));
  std::string error;
  ASSERT_TRUE(world_->Start(error)) << error;
  lastFrame_ = Clock::now();

  std::vector<Stretch> stretches;
  const double menu = Now();
  RunFor(3.0);
  stretches.push_back({"menu", menu + 0.8, Now() - kEdge, true});

  Click("MenuCanvas/Jugar");
  RunFor(0.0);  // one frame: the scene change, however long building it takes
  const double match = Now();
  RunFor(5.0);
  ASSERT_EQ(world_->engine().activeSceneName(), "Juego");
  stretches.push_back({"match", match + 1.0, Now() - kEdge, true});

  Click("Canvas/Pausa");
  const double pause = Now();
  RunFor(3.0);
  ASSERT_EQ(world_->engine().clock().timeScale(), 0.0f);
  // The press's own tick and the stopped music's last buffer come first.
  stretches.push_back({"pause", pause + kEdge, Now() - kEdge, false});

  Click("Canvas/PausaPanel/Reanudar");
  const double resumed = Now();
  RunFor(2.5);
  stretches.push_back({"match again", resumed + 0.5, Now() - kEdge, true});

  BarraEnergia* energy = BarraEnergia::Instance();
  ASSERT_NE(energy, nullptr);
  energy->DisminuirBarra(energy->cantidadBarra);  // every step at once: the next tick ends the match
  const double over = Now();
  RunFor(7.0);
  ASSERT_TRUE(world_->engine().Find("Canvas/GameOver")->activeSelf());
  stretches.push_back({"game-over sting", over + kEdge, over + 1.8, true});
  stretches.push_back({"game-over screen", over + 3.0, Now() - kEdge, true});

  Click("Canvas/botonRanking");
  const double table = Now();
  RunFor(2.5);
  stretches.push_back({"the table", table + 0.3, Now() - kEdge, true});

  Click("Canvas/GameOver/VerVideo");
  const double video = Now();
  RunFor(4.5);
  ASSERT_TRUE(world_->adOverlay().covering()) << "the video did not start";
  stretches.push_back({"house video", video + 0.5, Now() - kEdge, true});

  Click("AdVideo/Skip");
  const double back = Now();
  RunFor(2.0);
  ASSERT_FALSE(world_->adOverlay().covering());
  stretches.push_back({"back from the video", back + 0.5, Now() - kEdge, true});

  world_.reset();  // closes the device: the driver completes the file
  Recording recording;
  ASSERT_TRUE(ReadWave(work / "mix.wav", recording, error)) << error;
  ASSERT_GE(recording.Seconds(), stretches.back().to - 0.5) << "the recording is shorter than the run";

  for (const Stretch& s : stretches) {
    const Level level = Measure(recording, s.from, s.to);
    SCOPED_TRACE(std::string(s.state) + ": rms " + std::to_string(level.rmsDb) + " dBFS, peak " +
                 std::to_string(level.peakDb) + " dBFS over " + std::to_string(s.from) + ".." +
                 std::to_string(s.to) + " s");
    if (s.audible)
      EXPECT_GT(level.rmsDb, kAudibleRmsDb) << "too quiet";
    else
      EXPECT_LT(level.peakDb, kSilentPeakDb) << "not silent";
  }
  const Level whole = Measure(recording, 0.0, recording.Seconds());
  EXPECT_EQ(whole.clipped, 0u) << "samples at full scale; peak " << whole.peakDb << " dBFS";
  if (!HasFailure()) std::filesystem::remove_all(work);  // else kept, to listen to
}

}  // namespace
}  // namespace app
