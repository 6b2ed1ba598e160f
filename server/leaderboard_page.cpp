/*
 * Builds the leaderboard HTML from a list of entries, and the script that later replaces the same
 * rows in the browser. Both start from raw string templates whose %WATCH% and %REFRESH% marks are
 * filled in by ReplaceAll. The row layout exists twice, in RenderLeaderboardPage and in the
 * script's refresh function, so a change to the columns, the classes or the empty row has to be
 * made in both.
 */
#include "server/leaderboard_page.h"

namespace server {

// Works byte by byte and still leaves UTF-8 names whole, because no byte of a multi-byte character
// equals an ASCII one. The input is read once, so the ampersands this adds are not escaped again.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// Names may be in any script; the font list reaches the Noto families for
// CJK, and dir="auto" with isolation keeps a right-to-left name from
// reordering the place and the score around it.
constexpr char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Kestrumble leaderboard</title>
<style>
  :root { color-scheme: light dark; }
  body { margin: 0; font-family: system-ui, "Noto Sans", "DejaVu Sans", "Noto Sans CJK JP", "Noto Sans CJK SC",
         "Noto Sans CJK KR", "Noto Sans Arabic", "Noto Sans Hebrew", "Noto Sans Devanagari", "Noto Sans Thai", sans-serif;
         background: #f6f1e4; color: #2b2118; }
  main { max-width: 36rem; margin: 0 auto; padding: 1.5rem 1rem; }
  h1 { font-size: 1.6rem; margin: 0 0 1rem; }
  table { width: 100%; border-collapse: collapse; background: #fffdf7; border-radius: .5rem; overflow: hidden; }
  th, td { padding: .45rem .75rem; text-align: left; }
  th { background: #6b4a2b; color: #fff; font-weight: 600; }
  tr:nth-child(even) td { background: #f3ead6; }
  td.place, td.score, th.place, th.score { text-align: right; font-variant-numeric: tabular-nums; width: 5rem; }
  td.name { unicode-bidi: isolate; overflow-wrap: anywhere; }
  .empty { padding: 1rem; text-align: center; color: #7a6a58; }
  td.watch, th.watch { text-align: center; width: 5rem; }
  .play { margin: 0 0 1rem; }
  footer { margin-top: .75rem; font-size: .8rem; color: #7a6a58; }
</style>
</head>
<body>
<main>
<h1>Kestrumble leaderboard</h1>
<p class="play"><a href="/play/">Play Kestrumble in your browser</a></p>
<table>
<thead><tr><th class="place">Place</th><th>Name</th><th class="score">Score</th><th class="watch">Replay</th></tr></thead>
<tbody id="rows" data-watch="%WATCH%">
)";

constexpr char kTail[] = R"(</tbody>
</table>
<footer>Refreshes every %REFRESH% seconds.</footer>
</main>
<script src="/leaderboard.js"></script>
</body>
</html>
)";

// Served as its own file so the page's policy can refuse every inline script.
constexpr char kScript[] = R"((function () {
  const rows = document.getElementById('rows');
  function cell(text, cls) {
    const td = document.createElement('td');
    td.textContent = text;
    if (cls) td.className = cls;
    if (cls === 'name') td.dir = 'auto';
    return td;
  }
  function watchCell(id) {
    const td = cell('', 'watch');
    if (id) {
      const a = document.createElement('a');
      a.textContent = 'watch';
      a.href = rows.dataset.watch === 'play' ? '/play/?replay=' + encodeURIComponent(id)
                                             : '/v1/replay/' + encodeURIComponent(id);
      td.append(a);
    }
    return td;
  }
  function refresh() {
    fetch('/v1/public/leaderboard', {cache: 'no-store'}).then(r => r.ok ? r.json() : Promise.reject(r.status))
      .then(data => {
        const body = document.createDocumentFragment();
        for (const e of data.entries) {
          const tr = document.createElement('tr');
          tr.append(cell(String(e.position + 1), 'place'), cell(e.display_name || '', 'name'), cell(String(e.value), 'score'), watchCell(e.replay_id));
          body.append(tr);
        }
        if (!data.entries.length) {
          const tr = document.createElement('tr');
          const td = cell('No scores yet.', 'empty');
          td.colSpan = 4;
          tr.append(td);
          body.append(tr);
        }
        rows.replaceChildren(body);
        rows.dataset.refreshed = String(Number(rows.dataset.refreshed || 0) + 1);
      }).catch(() => {});  // keep the last table; try again next time
  }
  setInterval(refresh, %REFRESH%000);
})();
)";

// The search resumes behind the inserted text, so a replacement may contain the text it replaces,
// as the title does below. An empty `from` would match at every position and never end.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (auto pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) s.replace(pos, from.size(), to);
  return s;
}

}  // namespace

// In the script the mark stands directly before 000, so 15 seconds becomes 15000, the milliseconds
// setInterval takes.
std::string LeaderboardPageScript() { return ReplaceAll(kScript, "%REFRESH%", std::to_string(kPageRefreshSeconds)); }

// The script builds the same two paths itself, so a change here must be made there too.
std::string WatchLink(const std::string& replay_id, bool watch_in_browser) {
  return (watch_in_browser ? "/play/?replay=" : "/v1/replay/") + replay_id;
}

std::string RenderLeaderboardPage(const std::string& statistic, const std::vector<BoardEntry>& entries,
                                  bool watch_in_browser) {
  // The script learns the kind of link from this data-watch value, and treats anything but "play"
  // as a download.
  std::string html = ReplaceAll(kHead, "%WATCH%", watch_in_browser ? "play" : "download");
  // The title is only an anchor: it is found in the head, put back, and followed by the meta tag.
  // If the title in kHead changes without this copy, nothing matches and the tag is silently left
  // out.
  html = ReplaceAll(html, "<title>Kestrumble leaderboard</title>",
                    "<title>Kestrumble leaderboard</title>\n<meta name=\"statistic\" content=\"" + HtmlEscape(statistic) + "\">");
  // Positions count from zero, so position 0 is shown as place 1. A missing name or replay leaves
  // its cell empty but present, which keeps the columns aligned.
  for (const auto& e : entries) {
    html += "<tr><td class=\"place\">" + std::to_string(e.position + 1) + "</td><td class=\"name\" dir=\"auto\">" +
            HtmlEscape(e.display_name.value_or("")) + "</td><td class=\"score\">" + std::to_string(e.value) +
            "</td><td class=\"watch\">" +
            (e.replay_id ? "<a href=\"" + HtmlEscape(WatchLink(*e.replay_id, watch_in_browser)) + "\">watch</a>" : "") +
            "</td></tr>\n";
  }
  if (entries.empty()) html += "<tr><td class=\"empty\" colspan=\"4\">No scores yet.</td></tr>\n";
  // Marks are replaced only in the templates, before they are joined to the rows, so a player name
  // that contains %REFRESH% is shown as it is.
  html += ReplaceAll(kTail, "%REFRESH%", std::to_string(kPageRefreshSeconds));
  return html;
}

}  // namespace server
