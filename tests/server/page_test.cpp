// The public page in a real browser: headless Chromium loads it from a test
// server, the DOM shows every name as text, the script refreshes the table,
// and a screenshot is kept for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "api_fixture.h"
#include "server/leaderboard_page.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace server {
namespace {

using nlohmann::json;

// Asks the shell to resolve each name in turn and returns the first path found. An empty result
// means neither is on PATH, and the browser test then skips itself.
std::string FindChromium() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const std::string cmd = std::string("command -v ") + name + " 2>/dev/null";
    std::array<char, 512> buf{};
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
      ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    // The newline had to go first: this path is pasted into a longer shell command, which a
    // newline would cut in two.
    if (!out.empty()) return out;
  }
  return {};
}

// Runs Chromium headless with the flags a sandboxless CI needs; bounded by `timeout`.
std::string RunChromium(const std::string& chromium, const std::string& args, const std::filesystem::path& profile) {
  // The shell splits this string, so the browser path and profile must hold no spaces or shell
  // characters; args may use spaces only to separate options.
  std::string cmd = "timeout 90 " + chromium +
                    " --headless --disable-gpu --no-first-run --disable-background-networking"
                    " --disable-component-update --disable-sync --hide-scrollbars --user-data-dir=" +
                    profile.string();
  if (::geteuid() == 0) cmd += " --no-sandbox";  // Chromium refuses to run as root with its sandbox
  // Browser log messages go to stderr; dropping them leaves only what was asked for, such as the
  // dumped DOM.
  cmd += " " + args + " 2>/dev/null";
  std::string out;
  std::array<char, 4096> buf{};
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    ::pclose(p);
  }
  // The exit status is not passed on. A failed start or a timeout shows only as empty or partial
  // output, so callers check the text or the file they expected.
  return out;
}

TEST(LeaderboardPage, EscapesWhatCouldBeMarkup) {
  // The ampersand must be escaped once only: replacing it after the brackets would turn &lt; into
  // &amp;lt;.
  EXPECT_EQ(HtmlEscape("<b a=\"1\">&'</b>"), "&lt;b a=&quot;1&quot;&gt;&amp;&#39;&lt;/b&gt;");
  const std::string page = RenderLeaderboardPage("KestrumbleScore", {{0, "<img src=x onerror=alert(1)>", "p", 5, std::nullopt}});
  EXPECT_EQ(page.find("<img"), std::string::npos);
  // The attribute text survives unchanged; escaping the angle brackets is enough to stop it being
  // a tag.
  EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  // Nothing on the page reaches another host.
  EXPECT_EQ(page.find("http://"), std::string::npos);
  EXPECT_EQ(page.find("https://"), std::string::npos);
}

TEST(LeaderboardPage, ARowWithAReplayLinksToWatchingIt) {
  const std::vector<BoardEntry> rows = {{0, "Ana", "a", 900, "00112233aabbccdd"}, {1, "Bea", "b", 500, std::nullopt}};
  const struct {
    bool in_browser;
    const char* link;
  } cases[] = {{true, "<a href=\"/play/?replay=00112233aabbccdd\">watch</a>"},
               {false, "<a href=\"/v1/replay/00112233aabbccdd\">watch</a>"}};
  // The same rows are rendered in both modes: the flag alone decides whether a link opens the play
  // page or the replay endpoint.
  for (const auto& k : cases) {
    const std::string page = RenderLeaderboardPage("KestrumbleScore", rows, k.in_browser);
    EXPECT_NE(page.find(k.link), std::string::npos) << page;
    // First and last occurrence coincide only if the text appears once, so Bea's row, which has no
    // replay, got no link.
    EXPECT_EQ(page.find("watch</a>"), page.rfind("watch</a>")) << "only the row with a replay has a link";
    EXPECT_NE(page.find(k.in_browser ? "data-watch=\"play\"" : "data-watch=\"download\""), std::string::npos)
        << "the refresh script builds the same links";
  }
}

TEST(LeaderboardPage, ChromiumShowsEveryScriptAndRefreshes) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not on PATH (make deps installs Debian's chromium)";

  testing::ApiServer srv;
  // The last two names hold markup characters, and the others cover several scripts, some written
  // right to left.
  const std::vector<std::string> names = {
      "Ana García",   "Дмитрий",   "Ελένη",    "محمد",      "שרה",        "प्रिया", "สมชาย",
      "さくら",        "李小龍",     "김민준",    "Nguyễn Văn", "<b>bold</b>", "Zoë & Chloé"};
  auto c = srv.Client();
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto login = testing::Json(c.Post("/v1/login/custom", json{{"custom_id", "page-" + std::to_string(i)},
                                                               {"create_account", true}}.dump(), "application/json"));
    const httplib::Headers auth = {{"Authorization", "Bearer " + login["session_ticket"].get<std::string>()}};
    ASSERT_EQ(c.Post("/v1/player/display-name", auth, json{{"display_name", names[i]}}.dump(), "application/json")->status, 200);
    // Scores fall from 10000 to 4000 over the 13 names, so no two players tie. The index is
    // unsigned: past 20 the subtraction would go below zero and wrap.
    const std::string score = json{{"statistics", {{{"name", "KestrumbleScore"}, {"value", 10000 - 500 * i}}}}}.dump();
    ASSERT_EQ(c.Post("/v1/player/statistics", auth, score, "application/json")->status, 200);
  }
  // One player without a name: an empty name cell, not "null".
  c.Post("/v1/login/custom", R"({"custom_id":"nameless","create_account":true})", "application/json");

  test_support::TempFolder folder;
  const auto& dir = folder.path();
  const std::string url = "http://127.0.0.1:" + std::to_string(srv.port()) + "/";

  // Virtual time runs the page's refresh timer at once.
  const std::string dom = RunChromium(
      chromium, "--virtual-time-budget=" + std::to_string((kPageRefreshSeconds + 2) * 1000) + " --dump-dom " + url,
      dir / "profile-dom");
  ASSERT_FALSE(dom.empty()) << "chromium printed no DOM";
  for (const auto& n : names) {
    // The dump writes these characters as entities, so a search for the raw name would fail even
    // on a correct page.
    if (n.find('<') != std::string::npos || n.find('&') != std::string::npos) continue;
    EXPECT_NE(dom.find(n), std::string::npos) << n;
  }
  EXPECT_NE(dom.find("&lt;b&gt;bold&lt;/b&gt;"), std::string::npos) << "markup in a name must stay text";
  EXPECT_EQ(dom.find("<b>bold</b>"), std::string::npos);
  // The time budget runs two seconds past the refresh interval, so the timer is due before the DOM
  // is dumped.
  EXPECT_NE(dom.find("data-refreshed=\""), std::string::npos) << "the script did not refresh the table";
  EXPECT_EQ(dom.find(">null<"), std::string::npos);

  const auto shot = dir / "leaderboard.png";
  // This run has its own profile folder, so it shares no state with the first. Its output is
  // ignored because the result is the file.
  RunChromium(chromium, "--window-size=720,900 --screenshot=" + shot.string() + " " + url, dir / "profile-shot");
  ASSERT_TRUE(std::filesystem::exists(shot)) << "no screenshot written";
  // These eight bytes are the PNG signature, which tells a real image from a file that merely
  // exists.
  EXPECT_EQ(test_support::ReadFile(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_GT(std::filesystem::file_size(shot), 10000u) << "the screenshot looks blank";
  // Kept for a person to look at.
  std::filesystem::copy_file(shot, std::filesystem::path(KESTRUMBLE_BINARY_DIR) / "leaderboard_page.png",
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace server
