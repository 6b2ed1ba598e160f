// One whole match of the ramp, from the enemy's first tick to past its last
// step: every value it assigns, bit for bit, and when.
#include <bit>
#include <cstdint>

#include "framework/audio/audio_source.h"
#include "match_core/levelManager.h"
#include "tests/match_core/match_world.h"
#include "tests/match_core/schedule_oracle.h"

namespace match_test {
namespace {

constexpr double kSlack = 0.02 + 1e-6;  // one frame

struct Change {
  double at;
  float velocidad;
  float tiempoDisparo;
  float pitch;
};

class RampTest : public MatchWorld {};

TEST_F(RampTest, EveryStepAssignsTheScheduleConstantsAtTheirTimes) {
  LoadMatch();
  // The scene's own values are overwritten on the first tick.
  culo().velocidad = 9.0f;
  culo().tiempoDisparo = 7.0f;
  fw::AudioSource* hum = At("culo/hum").GetComponent<fw::AudioSource>();
  const float scenePitch = hum->pitch();

  std::vector<Change> changes;
  std::uint32_t lastBits = std::bit_cast<std::uint32_t>(culo().velocidad);
  std::vector<int> levelSeen;
  std::vector<double> dropTimes;
  std::vector<bool> wasActive(piscina().cantidadAPiscina, false);
  for (int frame = 0; frame < 491 * 50; ++frame) {
    const double at = now();
    engine.Frame(0.02);
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(culo().velocidad);
    if (bits != lastBits) changes.push_back({at, culo().velocidad, culo().tiempoDisparo, hum->pitch()});
    lastBits = bits;
    for (std::size_t i = 0; i < piscina().objetosPiscinados.size(); ++i) {
      const bool active = piscina().objetosPiscinados[i]->activeInScene();
      if (active && !wasActive[i]) dropTimes.push_back(at);
      wasActive[i] = active;
    }
  }

  ASSERT_EQ(changes.size(), 80u) << "one change of velocidad per step, none after the last";
  for (int k = 0; k < 80; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(changes[k].velocidad), std::bit_cast<std::uint32_t>(Velocidad(k)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(changes[k].tiempoDisparo), std::bit_cast<std::uint32_t>(TiempoDisparo(k)));
    EXPECT_NEAR(changes[k].at, StepTime(k), kSlack);
    if (k == 0)
      EXPECT_EQ(changes[k].pitch, scenePitch) << "step 0 leaves the hum's pitch alone";
    else
      EXPECT_EQ(changes[k].pitch, Pitch(k));
  }
  EXPECT_NEAR(StepTime(79), 481.9, 1e-9);
  EXPECT_EQ(culo().velocidad, Velocidad(79));
  EXPECT_EQ(culo().tiempoDisparo, Decimal(100));
  EXPECT_EQ(levelManager::Instance()->_level, 16) << "4.00 is in no band: the level stays 16";

  // At the end of the ramp droppings come every interval + 1 = 2.0 s.
  ASSERT_GE(dropTimes.size(), 4u);
  const std::size_t n = dropTimes.size();
  EXPECT_NEAR(dropTimes[n - 1] - dropTimes[n - 2], 2.0, kSlack);
  EXPECT_NEAR(dropTimes[n - 2] - dropTimes[n - 3], 2.0, kSlack);
}

}  // namespace
}  // namespace match_test
