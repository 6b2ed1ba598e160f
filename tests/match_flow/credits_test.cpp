// Credits, the restart button and scene changes, on two tiny scenes that
// hold the real classes: "Juego" (credits manager, restart button with its
// notice) and "Menu".
#include <gtest/gtest.h>

#include "framework/ui/button.h"
#include "flow_world.h"
#include "match_flow/QuitarJuego.h"
#include "match_flow/creditsManager.h"
#include "match_flow/restartManager.h"

namespace {

// Runs the credit rules against a real preference store, which the tests, the credits manager and
// the restart button all share. A test writes its starting values first and then calls LoadMatch,
// which loads the scene and runs the first frame. The manager and the button each keep their own
// copy of `_credits`, and either copy can differ from the store. Setting `_creditoInicial` to 1
// beforehand turns off the starting credit, so the count under test is exactly the stored one.
class Credits : public ::testing::Test {
 protected:
  void SetUp() override {
    world.loader.AddScene("Juego", "juego_test.json");
    world.loader.AddScene("Menu", "menu_test.json");
  }
  void LoadMatch() {
    ASSERT_TRUE(world.engine.LoadSceneNow("Juego"));
    world.Frames(1);
  }
  fw::PreferenceStore& prefs() { return *world.prefs; }
  fw::Button& restartButton() { return world.Component<fw::Button>("botonRestart"); }
  bool noticeShown() { return world.Get("Aviso").activeSelf(); }

  flowtest::FlowWorld world;
};

TEST_F(Credits, FirstLaunchGrantsOneCreditWithoutMarkingItUsed) {
  LoadMatch();
  EXPECT_EQ(prefs().GetInt("_credits"), 1);
  // Granting leaves no mark. The key is written by the first spend or the first earning, and until
  // then each load may grant again.
  EXPECT_FALSE(prefs().HasKey("_creditoInicial"));
  // The restart button reads the store on its own ticks and unlocks.
  world.Frames(1);
  EXPECT_TRUE(restartButton().interactable());
  EXPECT_FALSE(noticeShown());

  // Until a credit is used, every load grants it again: the count stays at 1.
  ASSERT_TRUE(world.engine.LoadSceneNow("Juego"));
  world.Frames(2);
  EXPECT_EQ(prefs().GetInt("_credits"), 1);
}

TEST_F(Credits, PressingRestartSpendsOneCreditAndReloadsTheMatch) {
  prefs().SetInt("_credits", 2);
  prefs().SetInt("_creditoInicial", 1);
  prefs().SetInt("_score", 350);
  LoadMatch();
  world.Frames(1);
  // Kept only to compare addresses after the reload, not to be used through.
  auto* before = creditsManager::Instance();
  ASSERT_TRUE(restartButton().Click());
  world.Frames(1);  // the reload happens at the end of this frame
  // The press spends 2 - 1 = 1 and the reload must not add or take anything further.
  EXPECT_EQ(prefs().GetInt("_credits"), 1);
  EXPECT_EQ(prefs().GetInt("_score"), 350) << "a restart continues the stored score";
  EXPECT_EQ(world.engine.activeSceneName(), "Juego");
  world.Frames(1);
  EXPECT_NE(creditsManager::Instance(), before) << "the reloaded scene has a fresh manager";
}

// The mend: two presses before the reload, or a press at 0, never drive the
// balance negative.
TEST_F(Credits, SpendingNeverTakesTheCountBelowZero) {
  prefs().SetInt("_credits", 1);
  prefs().SetInt("_creditoInicial", 1);
  LoadMatch();
  world.Frames(1);
  restartButton().Click();
  restartButton().Click();  // same frame, before the scene reloads
  // No frame has passed since the presses, so the spend has to update the store and the manager's
  // own copy within the call.
  EXPECT_EQ(prefs().GetInt("_credits"), 0);
  EXPECT_EQ(creditsManager::Instance()->creditsCopy(), 0);

  // Plain subtraction would give -1 here and -6 after the next spend.
  creditsManager::Instance()->GastarCreditos(1);
  EXPECT_EQ(prefs().GetInt("_credits"), 0);
  creditsManager::Instance()->GastarCreditos(5);
  EXPECT_EQ(prefs().GetInt("_credits"), 0);
}

TEST_F(Credits, ALargerSpendStopsAtZero) {
  prefs().SetInt("_credits", 2);
  prefs().SetInt("_creditoInicial", 1);
  LoadMatch();
  // 2 - 3 would be -1. The spend is cut down to what is there; refusing it would leave 2.
  creditsManager::Instance()->GastarCreditos(3);
  EXPECT_EQ(prefs().GetInt("_credits"), 0);
}

TEST_F(Credits, SpendingMarksTheStartingCreditUsed) {
  LoadMatch();  // first launch: 1 credit granted
  creditsManager::Instance()->GastarCreditos(1);
  EXPECT_EQ(prefs().GetInt("_credits"), 0);
  EXPECT_EQ(prefs().GetInt("_creditoInicial"), 1);
  // The reload is the real check: without the mark, the manager would grant 1 again, as on a first
  // launch.
  ASSERT_TRUE(world.engine.LoadSceneNow("Juego"));
  world.Frames(2);
  EXPECT_EQ(prefs().GetInt("_credits"), 0) << "no second starting credit";
}

TEST_F(Credits, EarningAtZeroGivesOne) {
  prefs().SetInt("_creditoInicial", 1);
  LoadMatch();
  // With the grant marked used and no count stored, loading leaves the balance at 0.
  ASSERT_EQ(prefs().GetInt("_credits"), 0);
  creditsManager::Instance()->CargarCreditos(1);
  EXPECT_EQ(prefs().GetInt("_credits"), 1);
  // The button was locked at 0 and needs a tick of its own to read the new count.
  world.Frames(1);
  EXPECT_TRUE(restartButton().interactable());
}

TEST_F(Credits, EarningOnFirstLaunchAddsToTheStartingCreditAndEndsTheGrant) {
  LoadMatch();
  // 1 granted + 1 earned = 2. Earning also writes the mark, so the grant is over before anything
  // is spent.
  creditsManager::Instance()->CargarCreditos(1);
  EXPECT_EQ(prefs().GetInt("_credits"), 2);
  EXPECT_EQ(prefs().GetInt("_creditoInicial"), 1);
  creditsManager::Instance()->GastarCreditos(1);
  creditsManager::Instance()->GastarCreditos(1);
  ASSERT_TRUE(world.engine.LoadSceneNow("Juego"));
  world.Frames(2);
  EXPECT_EQ(prefs().GetInt("_credits"), 0);
}

TEST_F(Credits, AStoredZeroLeavesTheManagersCopy) {
  prefs().SetInt("_credits", 3);
  prefs().SetInt("_creditoInicial", 1);
  LoadMatch();
  // The manager passes over a stored 0 when it refreshes its copy, so the copy stays at 3 while
  // the store says 0.
  prefs().SetInt("_credits", 0);  // written by someone else
  world.Frames(1);
  EXPECT_EQ(creditsManager::Instance()->creditsCopy(), 3);
}

// One stored balance and whether it unlocks the button. The notice is expected to be the opposite
// of `enabled`.
struct RestartCase {
  const char* name;
  int stored;
  bool enabled;
};

class RestartButton : public Credits, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartButton, FollowsItsCopyOfTheCount) {
  // No starting credit in play: the grant has been used on this device.
  prefs().SetInt("_creditoInicial", 1);
  prefs().SetInt("_credits", GetParam().stored);
  LoadMatch();
  world.Frames(1);
  EXPECT_EQ(restartButton().interactable(), GetParam().enabled);
  EXPECT_EQ(noticeShown(), !GetParam().enabled);
  if (!GetParam().enabled) {
    // Read again after loading rather than taken from the parameter, so the comparison shows only
    // what the refused press did.
    const int before = prefs().GetInt("_credits");
    EXPECT_FALSE(restartButton().Click());
    world.Frames(1);
    EXPECT_EQ(prefs().GetInt("_credits"), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, RestartButton,
                         ::testing::Values(RestartCase{"zero", 0, false}, RestartCase{"one", 1, true},
                                           RestartCase{"three", 3, true},
                                           // an old save with a negative balance must not unlock restarts
                                           RestartCase{"negative", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Credits, ARestartButtonThatSawACreditStaysEnabledUntilTheSceneReloads) {
  prefs().SetInt("_creditoInicial", 1);
  prefs().SetInt("_credits", 1);
  LoadMatch();
  world.Frames(1);
  // The button's copy ignores a stored 0 just as the manager's does, however many frames pass.
  prefs().SetInt("_credits", 0);
  world.Frames(3);
  EXPECT_TRUE(restartButton().interactable());
  EXPECT_EQ(world.Component<restartManager>("botonRestart").creditsCopy(), 1);
  // The stale copy lets the press through, but the spend at 0 changes nothing.
  restartButton().Click();
  world.Frames(1);
  EXPECT_EQ(prefs().GetInt("_credits"), 0);
  world.Frames(1);
  EXPECT_FALSE(restartButton().interactable()) << "the reloaded button starts from 0";
  EXPECT_TRUE(noticeShown());
}

TEST_F(Credits, LeavingForTheMenuClearsTheScore) {
  prefs().SetInt("_score", 975);
  LoadMatch();
  // The score is cleared inside the call, while the scene changes only when the next frame runs.
  world.Component<QuitarJuego>("QuitarJuego").CargarNivel_Score_0("Menu");
  EXPECT_EQ(prefs().GetInt("_score"), 0) << "cleared before the scene changes";
  EXPECT_EQ(world.engine.activeSceneName(), "Juego");
  world.Frames(1);
  EXPECT_EQ(world.engine.activeSceneName(), "Menu");
}

TEST_F(Credits, PlainSceneChangesKeepTheScore) {
  prefs().SetInt("_score", 975);
  LoadMatch();
  world.Component<QuitarJuego>("QuitarJuego").CargarNivel("Menu");
  world.Frames(1);
  EXPECT_EQ(world.engine.activeSceneName(), "Menu");
  // Looked up again because the scene has changed. Restart reloads whichever scene is active, so
  // Menu is expected, not Juego.
  world.Component<QuitarJuego>("QuitarJuego").Restart();
  world.Frames(1);
  EXPECT_EQ(world.engine.activeSceneName(), "Menu");
  EXPECT_EQ(prefs().GetInt("_score"), 975);
  EXPECT_EQ(world.engine.clock().timeScale(), 1.0f);
}

TEST_F(Credits, AnUnknownSceneNameIsRefusedAndTheScoreKept) {
  prefs().SetInt("_score", 975);
  LoadMatch();
  // The name has to be checked before the score is cleared; the other order would lose the 975 and
  // still stay in the match.
  world.Component<QuitarJuego>("QuitarJuego").CargarNivel_Score_0("Nowhere");
  world.Frames(1);
  EXPECT_EQ(world.engine.activeSceneName(), "Juego");
  EXPECT_EQ(prefs().GetInt("_score"), 975);
}

TEST_F(Credits, QuitAsksTheEngineToStop) {
  LoadMatch();
  EXPECT_FALSE(world.engine.quitRequested());
  world.Component<QuitarJuego>("QuitarJuego").QuitarElJuego();
  // Quitting only raises a request on the engine, visible at once without a frame.
  EXPECT_TRUE(world.engine.quitRequested());
}

}  // namespace
