#include "app/state_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/game.h"

namespace hs {
namespace {

using Json = nlohmann::ordered_json;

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

template <class Fill>
Json record(const Game& g, NodeId obj, Fill fill) {
  Json j;
  fill(j);
  j["object"] = display(g.scene[obj]);
  return j;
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
  j["state"] = {{"gameState", g.gameState},
                {"levelRunning", g.levelRunning},
                {"currentLevel", g.currentLevel},
                {"maxlevel", g.maxlevel},
                {"controlLayout", g.controlLayout},
                {"musicTrack", g.musicTrack},
                {"musicPlaying", g.musicPlaying},
                {"stageCompleteTimer", g.stageCompleteTimer},
                {"scrollDelta", num(g.scrollDelta)},
                {"moveEverythingUpDown1", g.moveEverythingUpDown1},
                {"enemy1animator", g.enemy1animator},
                {"velX", num(g.velX)},
                {"velY", num(g.velY)}};
  const Player& pl = g.player;
  j["player"] = record(g, pl.obj, [&](Json& r) {
    r["run"] = pl.run;
    r["wasrun"] = pl.wasrun;
    r["runspeed"] = num(pl.runspeed);
    r["runtimer"] = pl.runtimer;
    r["jump"] = num(pl.jump);
    r["maxjump"] = num(pl.maxjump);
    r["maxspeed"] = num(pl.maxspeed);
    r["iceon"] = pl.iceon;
    r["inwater"] = pl.inwater;
    r["attackon"] = pl.attackon;
    r["powerup"] = pl.powerup;
    r["health"] = pl.health;
  });
  j["energyBar"] = record(g, g.energyBar.obj, [&](Json& r) {
    r["on"] = g.energyBar.on;
    r["health"] = g.energyBar.health;
    r["timer"] = g.energyBar.timer;
  });
  j["caveExit"] = display(g.scene[g.caveExit]);
  Json enemies = Json::array();
  for (const Enemy& e : g.enemies)
    enemies.push_back(record(g, e.obj, [&](Json& r) {
      r["upsidedown"] = e.upsidedown;
      r["health"] = num(e.health);
      r["look"] = e.look;
      r["fly"] = e.fly;
      r["way"] = num(e.way);
      r["lastx"] = num(e.lastx);
      r["bosshit"] = e.bosshit;
      r["shoots"] = e.shoots;
      r["shoot1timer"] = e.shoot1timer;
    }));
  j["enemies"] = enemies;
  Json shots = Json::array();
  for (const EnemyShot& s : g.enemyShots)
    shots.push_back(record(g, s.obj, [&](Json& r) {
      r["p1x"] = num(s.p1x);
      r["p1y"] = num(s.p1y);
      r["speed"] = num(s.speed);
    }));
  j["enemyShots"] = shots;
  Json hammers = Json::array();
  for (const Hammer& h : g.hammers)
    hammers.push_back(record(g, h.obj, [&](Json& r) {
      r["health"] = num(h.health);
      r["onoff"] = h.onoff;
    }));
  j["hammers"] = hammers;
  Json splats = Json::array();
  for (const BloodSplat& b : g.bloodSplats) splats.push_back(record(g, b.obj, [&](Json& r) { r["count"] = b.count; }));
  j["bloodSplats"] = splats;
  Json items = Json::array();
  for (const Item& it : g.items) items.push_back(display(g.scene[it.obj]));
  j["items"] = items;
  Json ledges = Json::array();
  for (const Ledge& p : g.platforms) ledges.push_back(record(g, p.obj, [&](Json& r) { r["physon"] = p.physon; }));
  j["platforms"] = ledges;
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
    if (n.kind == NodeKind::Image) scene.push_back(display(n));
  });
  j["scene"] = scene;
  return j.dump(1);
}

}  // namespace hs
