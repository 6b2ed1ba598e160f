// The public leaderboard page served at GET /: the table is in the HTML, so
// it shows without script, and a small script file (/leaderboard.js, never
// inline) refreshes it from /v1/public/leaderboard. Nothing is fetched from
// anywhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/store.h"

namespace server {

/// Seconds between refreshes of the page's table.
constexpr int kPageRefreshSeconds = 15;

/// A row with a replay gets a "watch" link: to the web game's player when
/// `watch_in_browser`, else to the replay's file.
std::string RenderLeaderboardPage(const std::string& statistic, const std::vector<BoardEntry>& entries,
                                  bool watch_in_browser = false);
/// Where a row's "watch" link leads.
std::string WatchLink(const std::string& replay_id, bool watch_in_browser);
/// The page's refresh script, served at /leaderboard.js.
std::string LeaderboardPageScript();
/// Escapes the five characters that matter in HTML text and attributes.
std::string HtmlEscape(std::string_view text);

}  // namespace server
