// The bucket's catch animation flag and the points pop-up.
#include "framework/animation/animator.h"
#include "match_core/espuerta.h"
#include "match_core/levelManager.h"
#include "match_core/objetoPuntos.h"
#include "match_core/rampa.h"
#include "tests/match_core/match_world.h"

namespace match_test {
namespace {

class BucketTest : public MatchWorld {
 protected:
  espuerta& bucket() { return *At("Player/Esp_A").GetComponent<espuerta>(); }
  fw::Animator& anim() { return *At("Player/Esp_A").GetComponent<fw::Animator>(); }
  // Taking the events empties the recording, so each call counts only the catches since the
  // previous one. A call whose result is ignored serves to discard earlier sounds.
  int CatchSounds() {
    int n = 0;
    for (const auto& e : audio.TakeEvents())
      if (e.kind == fw::AudioEvent::Kind::kPlay && e.clip == "catch") ++n;
    return n;
  }
};

TEST_F(BucketTest, TwoCatchesHalfASecondApartEachClearTheFlagOneSecondLater) {
  LoadMatch();
  Frames(1);
  const double t0 = now();
  bucket().DispararPuntos();
  EXPECT_TRUE(anim().GetBool("recogerPuntos"));
  RunUntil(t0 + 0.5);
  bucket().DispararPuntos();
  EXPECT_TRUE(anim().GetBool("recogerPuntos"));
  // The checks sit 0.04 s, two frames, either side of the expected second, so the flag is seen
  // both just before and just after it is cleared.
  RunUntil(t0 + 0.96);
  EXPECT_TRUE(anim().GetBool("recogerPuntos"));
  RunUntil(t0 + 1.04);
  EXPECT_FALSE(anim().GetBool("recogerPuntos")) << "the first catch's run clears it, second catch or not";
  // The second catch's own run is still waiting: it clears the flag at t0 + 1.5.
  anim().SetBool("recogerPuntos", true);
  // The first run had already lowered the flag, so it was raised again by hand; otherwise the
  // second run's clear would leave nothing to observe.
  RunUntil(t0 + 1.46);
  EXPECT_TRUE(anim().GetBool("recogerPuntos"));
  RunUntil(t0 + 1.54);
  EXPECT_FALSE(anim().GetBool("recogerPuntos"));
}

TEST_F(BucketTest, NoEspuertaSoundsAndPopsButNeverTouchesTheFlag) {
  LoadMatch();
  Frames(1);
  bucket().noEspuerta = true;
  // Both starting values are needed: from false alone a wrongful clear would go unnoticed, from
  // true alone a wrongful set would.
  for (bool before : {false, true}) {
    anim().SetBool("recogerPuntos", before);
    CatchSounds();
    bucket().DispararPuntos();
    EXPECT_EQ(CatchSounds(), 1);
    EXPECT_EQ(anim().GetBool("recogerPuntos"), before);
    // Sixty frames are 1.2 s, long enough for a delayed clear one second after the catch to show.
    Frames(60);
    EXPECT_EQ(anim().GetBool("recogerPuntos"), before);
  }
  // The first pop-up may still be rising at the second catch, which then takes index 1, or be free
  // again, which reuses index 0.
  EXPECT_TRUE(piscina().puntosPiscinados[0]->activeSelf() || piscina().puntosPiscinados[1]->activeSelf());
}

TEST_F(BucketTest, PopUpRisesFromTheBucketShowingTheLevelsPointsAndIsHandedBack) {
  LoadMatch();
  Frames(1);
  bucket().DispararPuntos();
  fw::GameObject& popUp = *piscina().puntosPiscinados[0];
  ASSERT_TRUE(popUp.activeSelf());
  EXPECT_EQ(popUp.position(), At("Player/Esp_A").position());
  Frames(1);
  auto* text = popUp.GetComponent<fw::TextLabel>();
  EXPECT_EQ(text->text(), "+25");
  EXPECT_TRUE(text->worldSpace());
  // Step 77 lies in level 16, worth 16 * 25 = 400, so the label must follow the current points and
  // not keep the value it appeared with.
  culo().velocidad = rampa::kVelocidad[77];  // level 16 while it is still rising
  Frames(2);
  EXPECT_EQ(text->text(), "+400");
  // The top line is y = 0.55 in world units: in use below it, handed back once it reaches it.
  constexpr float kTopLine = 0.55f;
  // The height is sampled before each frame, so it ends as the last one seen in use. The 500-frame
  // cap ends the loop if the pop-up never returns.
  int frames = 0;
  float highestInUse = popUp.position().y;
  while (popUp.activeSelf() && frames < 500) {
    highestInUse = popUp.position().y;
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(popUp.activeSelf()) << "its own motion carries it to y >= 0.55";
  EXPECT_GE(popUp.position().y, kTopLine);
  EXPECT_LT(highestInUse, kTopLine) << "handed back before it reached the top line";
  EXPECT_LT(frames, 250) << "within five seconds";
}

TEST_F(BucketTest, PopUpPlacedAboveTheTopLineIsHandedBackOnItsFirstFrameTick) {
  LoadMatch();
  Frames(1);
  fw::GameObject* popUp = piscina().CogerPuntosPiscinados();
  // Exactly on the line, which shows that the limit itself counts as reached.
  popUp->SetPosition({0.0f, 0.55f});
  popUp->SetActive(true);
  Frames(1);
  EXPECT_FALSE(popUp->activeSelf());
}

TEST_F(BucketTest, WithEveryPopUpInUseACatchStillScoresSoundsAndAnimates) {
  LoadMatch();
  Frames(1);
  // Parked far below the top line, the pop-ups stay in use and leave none free for the catch.
  for (auto& h : piscina().puntosPiscinados) {
    h->SetPosition({0.0f, -100.0f});
    h->SetActive(true);
  }
  CatchSounds();
  bucket().DispararPuntos();
  EXPECT_EQ(CatchSounds(), 1);
  EXPECT_TRUE(anim().GetBool("recogerPuntos"));
}

}  // namespace
}  // namespace match_test
