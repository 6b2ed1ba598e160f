// The game's client of the online leaderboard: logs the device in on its
// first tick, then sends the display name, a score or a fetch of the top ten
// whenever asked. Results come back on the main thread through the handlers,
// which write the debug log; an accepted name opens the leaderboard window and
// a fetched list rebuilds the table's rows. Single instance per scene.
#pragma once

#include <string>
#include <string_view>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/handle.h"
#include "framework/runtime/template.h"
#include "framework/services/leaderboard_client.h"
#include "framework/ui/input_field.h"

class LeaderboardManager : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "LeaderboardManager";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override { Login(); }

  void Login();
  /// Sends the name-entry field's text, unchanged, as the display name.
  void SubmitNameButton();
  void SendLeaderboard(int score);
  /// Fetches the first ten entries of the score statistic.
  void GetLeaderBoard();
  /// Fetches an entry's replay and hands it to whatever shows replays.
  void WatchReplay(const std::string& replay_id);

  // Result handlers, called on the main thread while this manager lives.
  void OnLoginSuccess(const fw::LeaderboardLoginResult& result);
  void OnDisplayNameUpdate(const fw::LeaderboardDisplayNameResult& result);
  void OnLeaderboardUpdate(const fw::LeaderboardStatisticsResult& result);
  void OnLeaderboardGet(const fw::LeaderboardResult& result);
  void OnError(const fw::LeaderboardError& error);

  static LeaderboardManager* Instance() { return _instance.get(); }
  static inline thread_local fw::Handle<LeaderboardManager> _instance;

  fw::Handle<fw::GameObject> leaderboardWindow;
  fw::Handle<fw::InputField> nameInput;
  fw::TemplateRef rowTemplate;  // one row: its first three plain labels show place, name and score
  fw::Handle<fw::GameObject> rowsParent;  // every child is a row
  float rowSpacing = 34.0f;  // canvas pixels between the tops of two rows

  static constexpr std::string_view kStatistic = "KestrumbleScore";
  static constexpr int kStartPosition = 0;
  static constexpr int kMaxResults = 10;

 private:
  /// A handler that runs only while this manager's object lives: a result may
  /// arrive after the scene that asked for it has been unloaded.
  template <class Result>
  fw::LeaderboardCallback<Result> Bound(void (LeaderboardManager::*handler)(const Result&));
  fw::LeaderboardErrorCallback BoundError();
  void OfferWatching(fw::GameObject& row, const fw::LeaderboardEntry& entry);
};
