/*
 * Turns replay text into input events sorted by tick, writes an event back as one such line, and
 * feeds events to a Runner. A bad line adds a fault and is skipped while reading goes on, so
 * faultCount tells whether the result is complete. ReplayFeed relies on the sorted order, since
 * its cursor only moves forward. Each tick goes through next, Runner::frame and finish, in that
 * order.
 */
#include "app/replay.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>

#include "app/runtime.h"
#include "platform/console.h"
#include "platform/decimal.h"
#include "platform/files.h"

namespace hs {
namespace {

bool toLong(const std::string& s, long& out) {
  // The whole string has to be consumed: "12x" fails, though out has by then been set to 12, so
  // out counts only on true.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool toDouble(const std::string& s, double& out) {
  std::optional<double> v = parseDecimal(s);
  if (v) out = *v;
  return v.has_value();
}

std::string number(double v) { return formatShortest(v); }

}  // namespace

ReplayRead parseReplay(const std::string& text, const std::string& name) {
  ReplayRead r;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // A broken file can hold a million faults; keep the first few and count the rest.
    auto fault = [&](const std::string& what) {
      if (++r.faultCount <= kFaultsShown) r.faults.push_back(name + ":" + std::to_string(lineNo) + ": " + what);
    };
    long tick = 0;
    if (!toLong(w[0], tick) || tick < 1 || tick > kMostTicks) {
      fault("'" + w[0] + "' is not a tick (a whole number from 1 to " + std::to_string(kMostTicks) + ")");
      continue;
    }
    // One branch is a temporary, so the conditional yields a copy; binding it to a const reference
    // keeps it alive for the loop body.
    const std::string& kind = w.size() > 1 ? w[1] : std::string();
    ReplayEvent ev{tick, {}};
    double x = 0, y = 0;
    if (kind == "end" && w.size() == 2) {
      // With several end lines the earliest wins: 500 and then 300 leaves 300. Events past that
      // tick stay in the list.
      if (r.replay.endTick < 0 || tick < r.replay.endTick) r.replay.endTick = tick;
      continue;
    } else if (kind == "suspend" && w.size() == 2) {
      ev.event = InputEvent::suspend();
    } else if (kind == "key" && w.size() == 4 && (w[2] == "down" || w[2] == "up")) {
      ev.event = InputEvent::keyEvent(w[3], w[2]);
    } else if (kind == "tap" && w.size() == 4 && toDouble(w[2], x) && toDouble(w[3], y)) {
      ev.event = InputEvent::tap(x, y);
    } else if (kind == "touch" && (w.size() == 5 || w.size() == 6) &&
               (w[2] == "began" || w[2] == "moved" || w[2] == "ended") && toDouble(w[3], x) && toDouble(w[4], y)) {
      long finger = 0;
      if (w.size() == 6 && (!toLong(w[5], finger) || finger < 0 || finger > INT_MAX)) {
        fault("finger '" + w[5] + "' is not a whole number from 0 to " + std::to_string(INT_MAX));
        continue;
      }
      ev.event = InputEvent::touch(w[2], x, y, static_cast<int>(finger));
    } else {
      fault("cannot read '" + line +
            "' (expected: touch PHASE X Y [FINGER], key down|up NAME, tap X Y, suspend or end)");
      continue;
    }
    r.replay.events.push_back(ev);
  }
  // Stable, because a touch may begin and end within one tick, and its events must arrive in the
  // order written.
  std::stable_sort(r.replay.events.begin(), r.replay.events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.tick < b.tick; });
  return r;
}

ReplayRead readReplayFile(const std::string& path) {
  FileRead file = readSmallFile(path, kMaxReplayBytes);
  if (file.status != FileRead::Status::Read) {
    ReplayRead r;
    r.faults.push_back(path + ": cannot be read (" + file.error + ")");
    r.faultCount = 1;
    return r;
  }
  return parseReplay(file.text, path);
}

std::string replayLine(long tick, const InputEvent& e) {
  // Appended piece by piece: GCC 12 warns falsely on long chains of string +.
  std::string out = std::to_string(tick);
  switch (e.type) {
    case InputEvent::Type::Touch:
      out.append(" touch ").append(e.phase).append(" ").append(number(e.x)).append(" ").append(number(e.y));
      // Finger 0 is left out, as parseReplay takes a missing finger for 0.
      if (e.finger) out.append(" ").append(std::to_string(e.finger));
      break;
    case InputEvent::Type::Tap:
      out.append(" tap ").append(number(e.x)).append(" ").append(number(e.y));
      break;
    case InputEvent::Type::Key:
      out.append(" key ").append(e.phase).append(" ").append(e.key);
      break;
    case InputEvent::Type::Suspend:
      out.append(" suspend");
      break;
  }
  return out;
}

// Only the address of events is kept, so the vector must outlive the feed. With from at 10, events
// up to tick 10 are skipped and the first next moves to tick 11.
ReplayFeed::ReplayFeed(const std::vector<ReplayEvent>& events, long last, long from)
    : events_(&events), tick_(from), last_(last) {
  while (next_ < events.size() && events[next_].tick <= from) ++next_;
}

// The result is the member due_, refilled on each call, so the reference holds this tick's input
// only until the next one.
const std::vector<InputEvent>& ReplayFeed::next(const std::vector<InputEvent>& live) {
  ++tick_;
  due_.clear();
  if (events_)
    while (next_ < events_->size() && (*events_)[next_].tick <= tick_) due_.push_back((*events_)[next_++].event);
  due_.insert(due_.end(), live.begin(), live.end());
  return due_;
}

void ReplayFeed::finish(Runner& runner) {
  // steps looks at the tick that next set: with last_ at 3, ticks 1 and 2 get a physics step and
  // tick 3 does not.
  if (steps()) runner.physics();
}

void ReplayFeed::play(Runner& runner, const std::vector<InputEvent>& live) {
  runner.frame(next(live));
  finish(runner);
}

}  // namespace hs
