// The pool's fill and take order, and the enemy's four drop routines over the
// first minute of a match at 0.02 s frames.
#include <map>
#include <set>

#include "framework/animation/animator.h"
#include "match_core/_EspC_.h"
#include "match_core/_Vel_.h"
#include "match_core/caca.h"
#include "match_core/objetoPuntos.h"
#include "match_core/vida.h"
#include "tests/match_core/match_world.h"

namespace match_test {
namespace {

constexpr double kSlack = 0.02 + 1e-6;  // one frame

class PoolTest : public MatchWorld {};

TEST_F(PoolTest, FillsThirtyOneObjectsAtTheFirstTickAndHandsOutTheLowestFree) {
  LoadMatch();
  EXPECT_EQ(piscina().CogerObjetosPiscinados(), nullptr) << "nothing before the first tick";
  Frames(1);
  piscinaDeObjetos& p = piscina();
  EXPECT_EQ(p.objetosPiscinados.size(), 10u);
  EXPECT_EQ(p.puntosPiscinados.size(), 10u);
  EXPECT_EQ(p.vidasPiscinados.size(), 5u);
  EXPECT_EQ(p._Vel_Piscinados.size(), 3u);
  EXPECT_EQ(p._EspC_Piscinados.size(), 3u);
  for (auto* list : {&p.objetosPiscinados, &p.puntosPiscinados, &p.vidasPiscinados, &p._Vel_Piscinados,
                     &p._EspC_Piscinados})
    for (auto& h : *list) EXPECT_FALSE(h->activeSelf());
  EXPECT_NE(p.objetosPiscinados[0]->GetComponent<caca>(), nullptr);
  EXPECT_NE(p.vidasPiscinados[0]->GetComponent<vida>(), nullptr);
  EXPECT_NE(p._Vel_Piscinados[0]->GetComponent<_Vel_>(), nullptr);
  EXPECT_NE(p._EspC_Piscinados[0]->GetComponent<_EspC_>(), nullptr);
  EXPECT_NE(p.puntosPiscinados[0]->GetComponent<objetoPuntos>(), nullptr);

  // A take neither activates nor moves: the same object twice.
  fw::GameObject* first = p.CogerObjetosPiscinados();
  EXPECT_EQ(first, p.objetosPiscinados[0].get());
  EXPECT_EQ(p.CogerObjetosPiscinados(), first);
  p.objetosPiscinados[0]->SetActive(true);
  p.objetosPiscinados[1]->SetActive(true);
  EXPECT_EQ(p.CogerObjetosPiscinados(), p.objetosPiscinados[2].get());
  p.objetosPiscinados[0]->SetActive(false);
  EXPECT_EQ(p.CogerObjetosPiscinados(), first) << "index 0 again once it is free, before index 2";
  for (auto& h : p._Vel_Piscinados) h->SetActive(true);
  EXPECT_EQ(p.Coger_Vel_Piscinados(), nullptr) << "an exhausted pool hands out none";
}

TEST_F(PoolTest, ASecondPoolOrEnemyLeavesTheFirstInCharge) {
  LoadMatch(R"({"name": "piscina2", "components": [{"type": "piscinaDeObjetos", "objetoPiscinado": "caca"}]},
              {"name": "culo2", "components": [{"type": "culoMov"}]})");
  Frames(2);
  EXPECT_EQ(piscinaDeObjetos::Instance(), At("piscina").GetComponent<piscinaDeObjetos>());
  EXPECT_EQ(At("piscina2").GetComponent<piscinaDeObjetos>()->objetosPiscinados.size(), 10u)
      << "the second pool still fills its own lists";
  EXPECT_EQ(engine.Find("culo2"), nullptr) << "a second enemy destroys itself";
  EXPECT_EQ(culoMov::Instance(), &culo());
}

// Records the scene time at which each object of a pool turns active, and where.
struct Drops {
  std::vector<double> times;
  std::vector<fw::Vec3> at;
  std::vector<fw::Vec3> enemyAt;
  std::vector<bool> was;
  void Watch(const std::vector<fw::Handle<fw::GameObject>>& pool, double t, fw::Vec3 enemy) {
    was.resize(pool.size(), false);
    for (std::size_t i = 0; i < pool.size(); ++i) {
      const bool active = pool[i]->activeInScene();
      if (active && !was[i]) {
        times.push_back(t);
        at.push_back(pool[i]->position());
        enemyAt.push_back(enemy);
      }
      was[i] = active;
    }
  }
};

TEST_F(PoolTest, FirstMinuteDropsAtTheirTimesWhereTheEnemyIs) {
  LoadMatch();
  Drops cacas, vidas, vels, espcs;
  while (now() < 60.0) {
    const double t = now();
    engine.Frame(0.02);
    const fw::Vec3 enemy = At("culo").position();
    cacas.Watch(piscina().objetosPiscinados, t, enemy);
    vidas.Watch(piscina().vidasPiscinados, t, enemy);
    vels.Watch(piscina()._Vel_Piscinados, t, enemy);
    espcs.Watch(piscina()._EspC_Piscinados, t, enemy);
  }
  // The third run reads the 4.95 s interval set at 10 s.
  ASSERT_GE(cacas.times.size(), 3u);
  EXPECT_NEAR(cacas.times[0], 6.0, kSlack);
  EXPECT_NEAR(cacas.times[1], 12.0, kSlack);
  EXPECT_NEAR(cacas.times[2], 17.95, kSlack);
  ASSERT_EQ(vidas.times.size(), 1u);
  EXPECT_NEAR(vidas.times[0], 33.5, kSlack);
  ASSERT_EQ(vels.times.size(), 1u);
  EXPECT_NEAR(vels.times[0], 43.5, kSlack);
  ASSERT_EQ(espcs.times.size(), 1u);
  EXPECT_NEAR(espcs.times[0], 53.5, kSlack);
  // Placed exactly where the enemy stands at the end of the show.
  for (std::size_t i = 0; i < cacas.at.size(); ++i) EXPECT_EQ(cacas.at[i], cacas.enemyAt[i]) << "drop " << i;
  EXPECT_EQ(vidas.at[0], vidas.enemyAt[0]);
  // The enemy roams: it left its starting position and stays among the spots' band.
  EXPECT_NE(At("culo").position(), (fw::Vec3{0.0f, 0.46f, 0.0f}));
  EXPECT_GE(At("culo").position().y, 0.42f - 1e-6f);
  EXPECT_LE(At("culo").position().y, 0.50f + 1e-6f);
}

// Over a long run at the top speed the enemy keeps going from spot to spot and
// every one of the nine is picked and reached, so no column is ever safe.
TEST_F(PoolTest, TheEnemyKeepsRoamingAndReachesAllNineSpots) {
  LoadMatch();
  Frames(1);
  culoMov& enemy = culo();
  ASSERT_EQ(enemy.Pos.size(), 9u);
  std::vector<fw::Vec3> spots;
  for (const auto& spot : enemy.Pos) spots.push_back(spot.get()->position());

  std::set<int> picked;
  std::vector<int> arrivals(9, 0);
  int lastHalfArrivals = 0;
  fw::Vec3 before = At("culo").position();
  constexpr int kFrames = 300 * 50;  // five minutes of play
  for (int frame = 0; frame < kFrames; ++frame) {
    enemy.velocidad = 4.00f;  // the ramp's last speed, held so the run covers many trips
    engine.Frame(0.02);
    picked.insert(enemy.numRandom);
    const fw::Vec3 at = At("culo").position();
    for (int i = 0; i < 9; ++i) {
      if (at == spots[i] && before != spots[i]) {
        ++arrivals[i];
        if (frame >= kFrames / 2) ++lastHalfArrivals;
      }
    }
    before = at;
  }
  EXPECT_EQ(picked, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "every spot 0 to 8 is picked";
  for (int i = 0; i < 9; ++i) EXPECT_GT(arrivals[i], 0) << "spot " << i << " was never reached";
  EXPECT_GT(lastHalfArrivals, 20) << "the enemy stopped roaming";
}

TEST_F(PoolTest, ExhaustedPoolStillShowsTheDropAndPlaysItsSound) {
  LoadMatch();
  Frames(1);
  // Every dropping in use, held far above the field so none comes back.
  for (auto& h : piscina().objetosPiscinados) {
    h->SetPosition({0.9f, 50.0f});
    h->SetActive(true);
  }
  fw::Animator* anim = At("culo").GetComponent<fw::Animator>();
  RunUntil(5.52);
  EXPECT_TRUE(anim->GetBool("echarCaca")) << "the show starts at 5.5 s";
  TakeDropSounds();
  RunUntil(6.04);
  EXPECT_FALSE(anim->GetBool("echarCaca"));
  EXPECT_EQ(TakeDropSounds(), 1) << "the drop sound plays with nothing to drop";
  for (auto& h : piscina().objetosPiscinados) EXPECT_GT(h->position().y, 40.0f) << "none was placed";
  // The next run goes on as usual.
  RunUntil(11.52);
  EXPECT_TRUE(anim->GetBool("echarCaca"));
}

TEST_F(PoolTest, ExhaustedPoolsStillSoundEveryDrop) {
  LoadMatch();
  Frames(1);
  // Droppings and extra lives all in use: no drop places anything, every drop sounds.
  piscinaDeObjetos& p = piscina();
  for (auto* list : {&p.objetosPiscinados, &p.vidasPiscinados}) {
    for (auto& h : *list) {
      h->SetPosition({0.9f, 500.0f});
      h->SetActive(true);
    }
  }
  TakeDropSounds();
  RunUntil(34.0);
  // Droppings at 6, 12, 17.95, 23.9 and 29.8, and the extra life at 33.5.
  EXPECT_EQ(TakeDropSounds(), 6);
}

}  // namespace
}  // namespace match_test
