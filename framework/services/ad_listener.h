// What the ad service tells the game. Notifications always arrive on the main
// thread, from the frame's main-thread queue, never from inside a call to the
// service, so a handler may change game state freely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

/// How a show ended.
enum class ShowResult : std::uint8_t {
  Finished,  ///< watched to the end and closed
  Skipped,   ///< the player pressed skip
  Failed,    ///< nothing was shown: unknown, not rewarded, not ready or not initialised
};

inline std::string_view ToString(ShowResult r) {
  switch (r) {
    case ShowResult::Finished:
      return "finished";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Failed:
      return "failed";
  }
  return "unknown";
}

/// The four notifications, in the order the game's listeners declare them.
class AdListener {
 public:
  virtual ~AdListener() = default;
  /// A placement has loaded and can be shown now.
  virtual void OnAdsReady(const std::string& placementId) = 0;
  /// Something the service could not do; a readable message.
  virtual void OnAdsError(const std::string& message) = 0;
  virtual void OnAdsShowStarted(const std::string& placementId) = 0;
  virtual void OnAdsShowFinished(const std::string& placementId, ShowResult result) = 0;
};

}  // namespace fw
