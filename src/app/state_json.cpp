/*
 * Writes the game as JSON, either as a short summary line or as a full indented dump. Records list
 * their own fields through eachField, and display adds the properties of the scene object behind
 * them. Keys keep the order in which they are assigned, so moving an assignment changes the
 * output. Nothing here alters the game.
 */
#include "app/state_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/game.h"

namespace hs {
namespace {

using Json = nlohmann::ordered_json;

// Whole values lose their decimal point: 3.0 becomes 3, while 2.5 stays as it is. The limit of
// 9e15 lies below 2^53, so the cast is exact. NaN and infinity become null, as JSON has no form
// for them.
Json num(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 9e15) return static_cast<long long>(v);
  if (!std::isfinite(v)) return nullptr;
  return v;
}

Json display(const Node& n) {
  Json j;
  j["name"] = n.name;
  j["x"] = num(n.x);
  j["y"] = num(n.y);
  j["width"] = num(n.width);
  j["height"] = num(n.height);
  j["rotation"] = num(n.rotation);
  j["alpha"] = num(n.alpha);
  j["visible"] = n.visible ? 1 : 0;
  j["xScale"] = num(n.xScale);
  j["yScale"] = num(n.yScale);
  j["image"] = n.image;
  return j;
}

Json value(int v) { return v; }
Json value(double v) { return num(v); }

template <class Record>
Json fields(const Record& r) {
  Json j;
  // Overloads of value choose the form by field type. A long field would be ambiguous between int
  // and double and would not compile.
  r.eachField([&j](const char* name, auto v) { j[name] = value(v); });
  return j;
}

// A record's fields, then its object's display properties.
template <class Record>
Json record(const Game& g, const Record& r) {
  Json j = fields(r);
  j["object"] = display(g.scene[r.obj]);
  return j;
}

template <class Pool>
Json pool(const Game& g, const Pool& records) {
  Json a = Json::array();
  for (const auto& r : records) a.push_back(record(g, r));
  return a;
}

}  // namespace

std::string stateLine(const Game& g) {
  // In a level, only the slots it places count: spare slots are parked, not met.
  const bool inLevel = g.currentLevel >= 1 && g.currentLevel <= kLevelCount && g.levelReady[g.currentLevel];
  int alive = 0;
  for (std::size_t k = 0; k < g.enemies.size(); ++k) {
    const bool placed = !inLevel || g.levels[g.currentLevel].enemySlots[k].placement.has_value();
    alive += placed && g.enemies[k].health > 0 ? 1 : 0;
  }
  const Node& p = g.scene[g.player.obj];
  Json j;
  j["tick"] = g.tick;
  j["gameState"] = g.gameState;
  j["currentLevel"] = g.currentLevel;
  j["levelRunning"] = g.levelRunning;
  j["maxlevel"] = g.maxlevel;
  j["player"] = {{"x", num(p.x)},
                 {"y", num(p.y)},
                 {"health", g.player.health},
                 {"runspeed", num(g.player.runspeed)},
                 {"inwater", g.player.inwater}};
  j["energy"] = {{"on", g.energyBar.on}, {"health", g.energyBar.health}, {"timer", g.energyBar.timer}};
  j["enemiesAlive"] = alive;
  return j.dump();
}

std::string dumpGame(const Game& g) {
  Json j;
  j["tick"] = g.tick;
  j["state"] = fields(g);
  j["player"] = record(g, g.player);
  j["energyBar"] = record(g, g.energyBar);
  j["caveExit"] = display(g.scene[g.caveExit]);
  j["enemies"] = pool(g, g.enemies);
  j["enemyShots"] = pool(g, g.enemyShots);
  j["hammers"] = pool(g, g.hammers);
  j["bloodSplats"] = pool(g, g.bloodSplats);
  Json items = Json::array();
  // Items are written as bare display properties, without the nested "object" that pool gives the
  // other records.
  for (const Item& it : g.items) items.push_back(display(g.scene[it.obj]));
  j["items"] = items;
  j["platforms"] = pool(g, g.platforms);
  auto plain = [&](const auto& ids) {
    Json a = Json::array();
    for (NodeId id : ids) a.push_back(display(g.scene[id]));
    return a;
  };
  j["groundBlocks"] = plain(g.groundBlocks);
  j["waterBlocks"] = plain(g.waterBlocks);
  j["groundTops"] = plain(g.groundTops);
  Json scene = Json::array();
  g.scene.forEach([&](const Node& n, int) {
    // Groups are passed over, but hidden images are still listed with visible 0.
    if (n.kind == NodeKind::Image) scene.push_back(display(n));
  });
  j["scene"] = scene;
  // The argument indents by one space a level, where stateLine stays on one line. dump throws on
  // text that is not valid UTF-8, so object names and image paths must be.
  return j.dump(1);
}

}  // namespace hs
