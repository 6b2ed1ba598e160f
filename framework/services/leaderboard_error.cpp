/*
 * Appends whichever of cause and message is present to the operation's name.
 */
#include "framework/services/leaderboard_client.h"

namespace fw {

std::string LeaderboardError::Report() const {
  std::string text = (operation.empty() ? std::string("Leaderboard request") : operation) + " failed";
  std::string cause;
  if (http_status != 0) {
    cause = "HTTP " + std::to_string(http_status);
    if (!error.empty()) cause += " (" + error + ")";
  } else if (error == "network") {
    cause = "no answer from the leaderboard service";
  }
  // Status 0 with an error other than "network" leaves no cause: GetLeaderboard, 0, "client", "no
  // session" reads "GetLeaderboard failed: no session".
  if (!cause.empty()) text += ": " + cause;
  if (!message.empty()) text += ": " + message;
  return text;
}

}  // namespace fw
