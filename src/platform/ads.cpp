/*
 * Queues advert events and hands them to the handler only when polled, so a caller never gets a
 * callback in the middle of its own request.
 */
#include "platform/ads.h"

namespace hs {

void StandInAdService::init(const std::string& appId, std::function<void(const AdEvent&)> handler) {
  handler_ = std::move(handler);
  queue_.push_back(AdEvent{"init", false, "", ""});
  if (!appId.empty()) queue_.push_back(AdEvent{"started", false, "", ""});
}

void StandInAdService::requestInterstitial(const std::string& placementId) {
  // An empty id leaves no event at all, not even a failed one.
  if (placementId.empty()) return;
  queue_.push_back(AdEvent{"failed", true, "interstitial", "no advert network in this build"});
}

void StandInAdService::poll() {
  // Events queued by the handler itself wait for the next poll.
  std::deque<AdEvent> now;
  now.swap(queue_);
  for (const AdEvent& e : now)
    if (handler_) handler_(e);
}

}  // namespace hs
