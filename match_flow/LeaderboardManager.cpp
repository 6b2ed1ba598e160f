#include "match_flow/LeaderboardManager.h"

#include <string>
#include <vector>

#include "framework/runtime/engine.h"
#include "framework/runtime/single_instance.h"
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

// TODO(flow): the four requests go through the leaderboard client once its
// interface is in framework/services/.
void LeaderboardManager::Login() {}
void LeaderboardManager::SubmitNameButton() {}
void LeaderboardManager::SendLeaderboard(int /*score*/) {}
void LeaderboardManager::GetLeaderBoard() {}

void LeaderboardManager::OnLoginSuccess() { engine().log().Write("Login validado/¡cuenta creada! :)"); }

void LeaderboardManager::OnDisplayNameUpdate() {
  engine().log().Write("Nombre en el display actualizado");
  if (auto* window = leaderboardWindow.get()) window->SetActive(true);
}

void LeaderboardManager::OnLeaderboardUpdate() { engine().log().Write("¡El Leaderboard se ha enviado!"); }

// Every request names this handler, so its fixed line speaks of logging in
// whatever failed; the client's report says what really happened.
void LeaderboardManager::OnError(const std::string& errorReport) {
  engine().log().Write("Error mientras se logueaba/¡creando cuenta! :S");
  engine().log().Write(errorReport);
}

void LeaderboardManager::OnLeaderboardGet(const std::vector<Entry>& entries) {
  fw::GameObject* parent = rowsParent.get();
  if (!parent) return;
  // Destruction is deferred to the end of the frame, so rows of an earlier
  // fetch (even one of this same frame) are only marked here; the new rows
  // are placed by their own index, not by the parent's child count.
  for (auto& child : parent->children()) engine().Destroy(*child);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    fw::GameObject* row = engine().Instantiate(rowTemplate, parent);
    if (!row) continue;  // the engine logged why
    row->SetLocalPosition(row->localPosition() + fw::Vec3(0.0f, rowSpacing * static_cast<float>(i), 0.0f));
    std::vector<fw::PlainText*> labels;
    row->CollectComponentsInChildren(labels);
    if (labels.size() > 0) labels[0]->SetText(std::to_string(entry.position + 1));
    if (labels.size() > 1) labels[1]->SetText(entry.displayName.value_or(""));
    if (labels.size() > 2) labels[2]->SetText(std::to_string(entry.value));
    engine().log().Write("PLACE: " + std::to_string(entry.position) + " | ID: " + entry.playerId +
                         " | VALUE: " + std::to_string(entry.value));
  }
}
