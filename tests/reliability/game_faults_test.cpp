// The game's world driven in-process: the rewarded video can be skipped by a
// click or a finger and pays its credit, and a match played with the
// leaderboard server down, silent or answering garbage reaches its game over,
// shows the internet notice and never holds a frame up: with a request held
// in the transport the frames run on to the game over.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/game_probe.h"
#include "app/game_world.h"
#include "framework/runtime/game_object.h"
#include "match_flow/house_ads_overlay.h"
#include "tests/support/fake_transport.h"
#include "tests/support/game_options.h"
#include "tests/support/gate.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

struct LogLines {
  std::mutex mutex;
  std::vector<std::string> lines;
  /// Keeps every line the world's log writes from now on (from any thread).
  void Watch(app::GameWorld& world) {
    world.log().AddObserver([this](std::string_view l) {
      std::lock_guard lock(mutex);
      lines.emplace_back(l);
    });
  }
  int Count(const std::string& part) {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

// The game in the test's process with every line of its log kept. The lines
// outlive the world: its teardown may still write some.
struct WatchedGame {
  explicit WatchedGame(const app::Options& options, std::unique_ptr<fw::LeaderboardTransport> transport = nullptr)
      : world(options, true, std::move(transport)) {
    log.Watch(world);
  }
  LogLines log;
  app::GameWorld world;
};

app::Options BaseOptions(const test_support::TempFolder& folder, const char* scene) {
  return test_support::OfflineRun(scene, folder / "data", 11);
}

struct SkipCase {
  const char* name;
  const char* skipLine;  // how the script skips the video at t = 7
};

class VideoSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(VideoSkipTest, SkippingTheVideoPaysACreditAndGivesTheGameBack) {
  test_support::TempFolder folder;
  const auto script = folder / "script.jsonl";
  std::ofstream(script) << R"({"t": 2.5, "click": "MenuCanvas/VerVideo"})" << "\n" << GetParam().skipLine << "\n";
  app::Options options = BaseOptions(folder, "Menu");
  options.inputScript = script;
  WatchedGame game(options);
  app::GameWorld& world = game.world;
  LogLines& log = game.log;
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;

  bool covered = false;
  for (int frame = 0; frame < 10 * 60; ++frame) {
    world.Frame(1.0 / 60);
    covered = covered || world.adOverlay().covering();
  }
  EXPECT_TRUE(covered) << "the video never showed";
  EXPECT_FALSE(world.adOverlay().covering()) << "the video is still over the game";
  EXPECT_FALSE(world.engine().suspended());
  EXPECT_EQ(world.prefs().GetInt("_credits"), 2) << "the first-run credit and the video's";
  EXPECT_EQ(log.Count("input script"), 0) << "every scripted click found its button";
}

std::string FingerOnSkip(bool down) {
  const auto r = fw::HouseAdsOverlay::SkipButtonRect();
  return R"({"t": )" + std::string(down ? "7.0" : "7.1") + R"(, "pointer": [)" + std::to_string(r.x) + ", " +
         std::to_string(r.y) + R"(], "down": )" + (down ? "true" : "false") + "}";
}

const std::string kFingerSkip = FingerOnSkip(true) + "\n" + FingerOnSkip(false);

INSTANTIATE_TEST_SUITE_P(Ways, VideoSkipTest,
                         ::testing::Values(SkipCase{"ByPath", R"({"t": 7.0, "click": "AdVideo/Skip"})"},
                                           SkipCase{"ByFinger", kFingerSkip.c_str()}),
                         [](const auto& info) { return std::string(info.param.name); });

// A loopback server that is down, never answers, or answers garbage.
class BadServer {
 public:
  enum class Kind { Down, Silent, Garbage };
  explicit BadServer(Kind kind) : kind_(kind) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (kind == Kind::Down) {
      ::close(fd_);  // the port was just free and nobody listens there now
      fd_ = -1;
      return;
    }
    ::listen(fd_, 16);
    thread_ = std::thread([this] { Serve(); });
  }
  ~BadServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : clients_) ::close(c);
    if (fd_ >= 0) ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve() {
    // Bounded: the test ends long before, and stop_ ends it at once.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      timeval tv{0, 50000};
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd_, &set);
      if (::select(fd_ + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      if (kind_ == Kind::Garbage) {
        char buffer[4096];
        (void)::recv(c, buffer, sizeof buffer, 0);
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n{\"ticket";
        (void)::send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
        ::close(c);
      } else {
        clients_.push_back(c);  // held open and never answered
      }
    }
  }

  Kind kind_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<int> clients_;
  std::thread thread_;
};

struct ServerCase {
  const char* name;
  BadServer::Kind kind;
};

class UnreachableLeaderboardTest : public ::testing::TestWithParam<ServerCase> {};

// Plays the match to its game over and asks for the ranking. Frames are
// counted, never timed.
void PlayToGameOverAndAskForTheRanking(app::GameWorld& world) {
  int frames = 0;
  // The panel is up in the scene data until the first ticks put the match in play.
  for (; frames < 10; ++frames) world.Frame(1.0 / 60);
  ASSERT_FALSE(app::ReadGameState(world.engine()).gameOver);
  for (; frames < 120 * 60 && !app::ReadGameState(world.engine()).gameOver; ++frames) world.Frame(1.0 / 60);
  ASSERT_TRUE(app::ReadGameState(world.engine()).gameOver) << "no game over in two minutes of play";

  // The player asks for the ranking and saves a name: offline, the notice shows.
  std::string why;
  ASSERT_TRUE(world.inputSystem().ClickButton(world.engine(), "Canvas/botonRanking", why)) << why;
  for (int i = 0; i < 3 * 60; ++i) world.Frame(1.0 / 60);
  const fw::GameObject* notice = world.engine().Find("Canvas/TxNecesitasInternet");
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->activeInScene()) << "the internet notice is not shown";
}

// Frames until the login's failure reaches its handler. The bound only turns
// a hang into a failure: the silent server's answer is the client's own timeout.
void FramesUntilTheLoginFails(app::GameWorld& world, LogLines& log) {
  const auto hangGuard = std::chrono::steady_clock::now() + test_support::Gate::kHangGuard;
  while (log.Count("LoginWithCustomId failed") == 0 && std::chrono::steady_clock::now() < hangGuard) {
    world.Frame(1.0 / 60);
    std::this_thread::yield();
  }
}

TEST_P(UnreachableLeaderboardTest, TheMatchPlaysToGameOverAndShowsTheNotice) {
  BadServer server(GetParam().kind);
  test_support::TempFolder folder;
  app::Options options = BaseOptions(folder, "Juego");
  options.leaderboard = server.url();
  WatchedGame game(options);
  app::GameWorld& world = game.world;
  LogLines& log = game.log;
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;
  PlayToGameOverAndAskForTheRanking(world);
  if (HasFatalFailure()) return;

  // Whatever the requests met, each ended in the error handler, whose line comes with the client's report.
  FramesUntilTheLoginFails(world, log);
  EXPECT_EQ(log.Count("LoginWithCustomId failed"), 1);
  EXPECT_GE(log.Count("Error mientras se logueaba"), 1);
  EXPECT_EQ(log.Count("Error mientras se logueaba"), log.Count(" failed: "));
}

INSTANTIATE_TEST_SUITE_P(Servers, UnreachableLeaderboardTest,
                         ::testing::Values(ServerCase{"Down", BadServer::Kind::Down},
                                           ServerCase{"Silent", BadServer::Kind::Silent},
                                           ServerCase{"Garbage", BadServer::Kind::Garbage}),
                         [](const auto& info) { return std::string(info.param.name); });

// A transport whose every request is held at a gate until the test opens it,
// then fails as an unreachable service would.
std::unique_ptr<test_support::FakeTransport> HeldTransport(test_support::Gate& gate) {
  auto transport = std::make_unique<test_support::FakeTransport>(/*needsNetwork=*/true, &gate);
  transport->FailEveryCall();
  return transport;
}

// No frame waits for the network: with the first request held for as long as
// the test likes, the engine keeps running frames and the match reaches its
// game over while that request is still in the transport.
TEST(HeldLeaderboard, FramesRunOnAndTheMatchEndsWhileARequestIsHeld) {
  test_support::Gate gate;
  test_support::TempFolder folder;
  WatchedGame game(BaseOptions(folder, "Juego"), HeldTransport(gate));
  app::GameWorld& world = game.world;
  LogLines& log = game.log;
  // Opened before the world goes: the client's teardown waits for the request in progress.
  test_support::OpenOnExit release(gate);
  std::string error;
  ASSERT_TRUE(world.Start(error)) << error;

  PlayToGameOverAndAskForTheRanking(world);
  if (HasFatalFailure()) return;
  // The login of the first tick is still at the gate: every frame above ran while it was held.
  ASSERT_TRUE(gate.WaitForEntered()) << "the game never called the leaderboard";
  EXPECT_EQ(gate.entered(), 1) << "requests run one at a time: the rest wait behind the held one";
  EXPECT_EQ(log.Count("Error mientras se logueaba"), 0) << "nothing came back while the request was held";

  gate.Open();
  FramesUntilTheLoginFails(world, log);
  EXPECT_EQ(log.Count("LoginWithCustomId failed"), 1);
  EXPECT_EQ(log.Count("Error mientras se logueaba"), log.Count(" failed: "));
}

}  // namespace
