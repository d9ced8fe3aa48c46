#pragma once
// The interstitial advert service. No network exists here, so the game ships a
// stand-in behind the service's interface: its events are the phases the game
// reacts to, delivered on the game thread when polled.

#include <deque>
#include <functional>
#include <string>

namespace hs {

struct AdEvent {
  std::string phase;  // "init", "started", "loaded", "failed"
  bool isError = false;
  std::string type;  // advert type, e.g. "interstitial"
  std::string response;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void init(const std::string& appId, std::function<void(const AdEvent&)> handler) = 0;
  virtual void requestInterstitial(const std::string& placementId) = 0;
  virtual void show(const std::string& placementId) = 0;
  /// Delivers queued events to the handler.
  virtual void poll() = 0;
};

/// With no application id it reports that it has initialised and never starts.
/// With one, it starts, and every request fails: there is no advert network.
class StandInAdService : public AdService {
 public:
  void init(const std::string& appId, std::function<void(const AdEvent&)> handler) override;
  void requestInterstitial(const std::string& placementId) override;
  void show(const std::string&) override {}
  void poll() override;

  /// Test hook: queue any event.
  void push(AdEvent e) { queue_.push_back(std::move(e)); }

 private:
  std::function<void(const AdEvent&)> handler_;
  std::deque<AdEvent> queue_;
};

}  // namespace hs
