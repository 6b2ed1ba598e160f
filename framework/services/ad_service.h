// The ad service client the game talks to (engine().ads()). The provider
// behind it is our own house-ads service (house_ads_service.h); the game sees
// only this interface, so it needs no link to the provider.
#pragma once

#include <cstdint>
#include <string>

#include "framework/services/ad_listener.h"

namespace fw {

/// Where the banner sits on the screen, against the window's edges.
enum class BannerPosition : std::uint8_t {
  TopLeft,
  TopCenter,
  TopRight,
  Center,
  BottomLeft,
  BottomCenter,
  BottomRight,
};

class AdService {
 public:
  virtual ~AdService() = default;

  /// Listeners are a set: adding one twice still delivers each notification
  /// once. A listener must be removed before it is destroyed.
  virtual void AddListener(AdListener& listener) = 0;
  /// After this no notification reaches it, not even one already queued.
  virtual void RemoveListener(AdListener& listener) = 0;

  /// Starts initialisation, which completes a moment later. A game identifier
  /// that is not seven decimal digits is refused with an error notification.
  /// Asking again while initialising or initialised changes nothing.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;
  /// True when a show of this placement can start now.
  virtual bool IsReady(const std::string& placementId) const = 0;
  /// Shows a rewarded placement; the outcome comes back as show-finished
  /// (failed, with an error notification, when nothing could be shown).
  virtual void Show(const std::string& placementId) = 0;

  virtual void SetBannerPosition(BannerPosition position) = 0;
  /// Shows the banner of that placement (it appears as soon as it has
  /// loaded) and keeps it up. Refused with an error notification before the
  /// service is initialised or for a placement that is not a banner.
  virtual void ShowBanner(const std::string& placementId) = 0;
};

}  // namespace fw
