#include "match_flow/LeaderboardManager.h"

#include <string>
#include <vector>

#include "framework/device/device_info.h"
#include "framework/text/display_name.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/single_instance.h"
#include "framework/ui/button.h"
#include "framework/ui/plain_text.h"

void LeaderboardManager::Describe(fw::FieldVisitor& f) {
  f.Field("leaderboardWindow", leaderboardWindow);
  f.Field("nameInput", nameInput);
  f.Field("rowTemplate", rowTemplate);
  f.Field("rowsParent", rowsParent);
  f.Field("rowSpacing", rowSpacing);
  f.Action("GetLeaderBoard", [this] { GetLeaderBoard(); });
  f.Action("SubmitNameButton", [this] { SubmitNameButton(); });
}

void LeaderboardManager::OnCreate() { fw::RegisterSingleInstance(_instance, *this); }

template <class Result>
fw::LeaderboardCallback<Result> LeaderboardManager::Bound(void (LeaderboardManager::*handler)(const Result&)) {
  return [self = fw::Handle<LeaderboardManager>(this), handler](const Result& result) {
    if (auto* manager = self.get()) (manager->*handler)(result);
  };
}

fw::LeaderboardErrorCallback LeaderboardManager::BoundError() {
  return [self = fw::Handle<LeaderboardManager>(this)](const fw::LeaderboardError& error) {
    if (auto* manager = self.get()) manager->OnError(error);
  };
}

// Sent once per load of the scene; the client keeps the session for the rest.
void LeaderboardManager::Login() {
  if (!engine().hasLeaderboard()) return;
  fw::LeaderboardLoginRequest request;
  request.custom_id = engine().device().deviceUniqueIdentifier();
  request.create_account = true;
  request.get_player_profile = true;
  engine().leaderboard().LoginWithCustomId(request, Bound(&LeaderboardManager::OnLoginSuccess), BoundError());
}

// The field follows the service's own name rules (trimmed, visible, 1 to 25
// characters), so a name refused here would be refused there too; one that
// passes may still be refused by the service, and that comes back through
// OnError.
void LeaderboardManager::SubmitNameButton() {
  if (!engine().hasLeaderboard()) return;
  const std::string name = fw::TrimDisplayName(nameInput ? nameInput->text() : std::string());
  if (const std::string why = fw::CheckDisplayName(name); !why.empty()) {
    engine().log().Write("Nombre no válido: " + why);
    return;
  }
  engine().leaderboard().UpdateDisplayName(name, Bound(&LeaderboardManager::OnDisplayNameUpdate), BoundError());
}

void LeaderboardManager::SendLeaderboard(int score) {
  if (!engine().hasLeaderboard()) return;
  const std::vector<fw::StatisticUpdate> updates{{std::string(kStatistic), score}};
  engine().leaderboard().UpdateStatistics(updates, Bound(&LeaderboardManager::OnLeaderboardUpdate), BoundError());
}

void LeaderboardManager::GetLeaderBoard() {
  if (!engine().hasLeaderboard()) return;
  fw::LeaderboardRequest request;
  request.statistic = std::string(kStatistic);
  request.start_position = kStartPosition;
  request.max_count = kMaxResults;
  engine().leaderboard().GetLeaderboard(request, Bound(&LeaderboardManager::OnLeaderboardGet), BoundError());
}

// A row whose run the board keeps gets its "watch" button, where the game
// can show a replay (the window).
void LeaderboardManager::OfferWatching(fw::GameObject& row, const fw::LeaderboardEntry& entry) {
  std::vector<fw::Button*> buttons;
  row.CollectComponentsInChildren(buttons);
  if (buttons.empty()) return;
  fw::Button& button = *buttons.front();
  const bool offered = entry.replay_id && engine().leaderboard().CanShowReplays();
  button.gameObject().SetActive(offered);
  if (!offered) return;
  fw::ActionBinding watch;
  watch.target = "LeaderboardManager";
  watch.call = "LeaderboardManager.WatchReplay";
  watch.argument = *entry.replay_id;
  watch.invoke = [self = fw::Handle<LeaderboardManager>(this), id = *entry.replay_id] {
    if (auto* manager = self.get()) manager->WatchReplay(id);
  };
  button.SetActions({std::move(watch)});
}

void LeaderboardManager::WatchReplay(const std::string& replay_id) {
  if (!engine().hasLeaderboard()) return;
  engine().log().Write("Repetición pedida: " + replay_id);
  engine().leaderboard().FetchReplay(
      replay_id,
      [self = fw::Handle<LeaderboardManager>(this)](const std::vector<std::uint8_t>& replay) {
        if (auto* manager = self.get()) manager->engine().leaderboard().ShowReplay(replay);
      },
      BoundError());
}

void LeaderboardManager::OnLoginSuccess(const fw::LeaderboardLoginResult&) { engine().log().Write("Login validado/¡cuenta creada! :)"); }

void LeaderboardManager::OnDisplayNameUpdate(const fw::LeaderboardDisplayNameResult&) {
  engine().log().Write("Nombre en el display actualizado");
  if (auto* window = leaderboardWindow.get()) window->SetActive(true);
}

void LeaderboardManager::OnLeaderboardUpdate(const fw::LeaderboardStatisticsResult&) { engine().log().Write("¡El Leaderboard se ha enviado!"); }

// Every request names this handler, so its fixed line speaks of logging in
// whatever failed; the client's report says what really happened.
void LeaderboardManager::OnError(const fw::LeaderboardError& error) {
  engine().log().Write("Error mientras se logueaba/¡creando cuenta! :S");
  engine().log().Write(error.Report());
}

void LeaderboardManager::OnLeaderboardGet(const fw::LeaderboardResult& result) {
  const auto& entries = result.entries;
  fw::GameObject* parent = rowsParent.get();
  if (!parent) return;
  // Destruction is deferred to the end of the frame, so rows of an earlier
  // fetch (even one of this same frame) are only marked here; the new rows
  // are placed by their own index, not by the parent's child count.
  for (auto& child : parent->children()) engine().Destroy(*child);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const fw::LeaderboardEntry& entry = entries[i];
    fw::GameObject* row = engine().Instantiate(rowTemplate, parent);
    if (!row) continue;  // the engine logged why
    row->SetLocalPosition(row->localPosition() + fw::Vec3(0.0f, rowSpacing * static_cast<float>(i), 0.0f));
    std::vector<fw::PlainText*> labels;
    row->CollectComponentsInChildren(labels);
    if (labels.size() > 0) labels[0]->SetText(std::to_string(entry.position + 1));
    if (labels.size() > 1) labels[1]->SetText(entry.display_name.value_or(""));
    if (labels.size() > 2) labels[2]->SetText(std::to_string(entry.value));
    OfferWatching(*row, entry);
    engine().log().Write("PLACE: " + std::to_string(entry.position) + " | ID: " + entry.player_id +
                         " | VALUE: " + std::to_string(entry.value));
  }
}
