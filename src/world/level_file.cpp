/*
 * Turns the JSON text of a Tiled map into a LevelDescription and a list of faults. The text is
 * parsed, the map's own properties are read, then the six object layers in a fixed order, and last
 * come the checks that need whole layers, such as the enemy slots. A fault seldom ends the
 * reading: the value is skipped and its default stays, so one run reports as many faults as it
 * can. Only text that does not parse, a root that is no object or a missing layer list stops it
 * early. A level with faults may therefore be partly filled, and an empty fault list is what marks
 * a good one.
 */
#include "world/level_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/pools.h"
#include "platform/decimal.h"
#include "platform/files.h"
#include "platform/json_read.h"

namespace hs {
namespace {

using nlohmann::json;

// Only the images the game ships can be named in a level file.
constexpr std::initializer_list<const char*> kBackdrops = {"mountains1.png",      "rockies1.png",   "mountain3.png",
                                                           "cavebackground1.png", "volcanoes1.png", "ending6.png"};
constexpr std::initializer_list<const char*> kGroundTextures = {"ground1000.png", "ground2000.png", "ground3.png"};
constexpr std::initializer_list<const char*> kTopTextures = {"ground3000.png", "ground4000.png", "ground5000.png"};
constexpr std::initializer_list<const char*> kBlockPictures = {"ending1.png", "ending2.png", "ending3.png",
                                                               "ending4.png", "ending5.png", "ending6.png"};

// Faults printed per file at start-up; levelFault keeps them all.

// A level file that large is not a level file; refuse it before reading it whole.
constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

std::string number(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // Whole numbers in full (100000, not 1e+05), others in their shortest exact form.
  if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return formatShortest(v);
}

// A value as a message shows it.
std::string shown(const json& v) {
  if (v.is_number()) return number(v.get<double>());
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // Keeps a message short when a file holds a very long string.
    if (s.size() > 40) s = s.substr(0, 40) + "...";
    return "\"" + s + "\"";
  }
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_null()) return "null";
  if (v.is_array()) return "a list";
  return "an object";
}

std::string slotRange(int slots) { return "1.." + std::to_string(slots); }

std::string oneOf(std::initializer_list<const char*> names) {
  std::string s;
  for (const char* n : names) {
    if (!s.empty()) s += ", ";
    s += n;
  }
  return "one of " + s;
}

bool known(std::initializer_list<const char*> names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Strips blanks and tabs only; a string of nothing else becomes empty, which readMap skips.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The six object layers, in the order their faults are reported.
enum Layer { kGround, kWater, kPlatforms, kItems, kEnemies, kMarkers, kLayerCount };
// Indexed by Layer, as is kLayerLimit, so the three must keep the same order.
constexpr const char* kLayerNames[kLayerCount] = {"ground", "water", "platforms", "items", "enemies", "markers"};
// The markers' 2 stands for one cave and one playerStart. readObjects does not apply it, as it
// reports a second marker by name instead.
constexpr std::size_t kLayerLimit[kLayerCount] = {kGroundSlots, kWaterSlots, kPlatformSlots,
                                                  kItemSlots,   kEnemySlots, 2};

// Holds references only: the file name and the fault list must outlive it. In parseChecked the
// list is the result's own.
struct Reader {
  const std::string& file;
  std::vector<std::string>& faults;

  void fileFault(const std::string& what) { faults.push_back(file + ": " + what); }
};

// Where a fault lies and how to report it: "object 17 (enemies)" or "map property".
struct Place {
  Reader& r;
  std::string where;  // "object 17 (enemies)"; empty for the map itself

  void fault(const std::string& what) { r.fileFault(where.empty() ? what : where + ": " + what); }
  // An empty `where` switches the wording to the map's properties. For a way of 2000 on object 17
  // the fault reads "object 17 (enemies): field 'way' is 2000, must be a finite number from -1000
  // to 1000", after the file's name.
  void field(const std::string& name, const json& v, const std::string& rule) {
    fault((where.empty() ? "map property '" : "field '") + name + "' is " + shown(v) + ", must be " + rule);
  }
  void missing(const std::string& name, const std::string& rule) {
    fault((where.empty() ? "map property '" : "field '") + name + "' is missing, must be " + rule);
  }
};

// Typed reads of one value; each reports its own fault and says whether it took.
// The physics engine aborts on positions it cannot hold, so places and sizes are
// kept to a range far beyond any level (the longest is about 30 screens).
constexpr double kFarthest = 100000;
// A step this long leaves the world at once; a longer one only risks overflow.
constexpr double kLongestWay = 1000;

// Place allows kFarthest either side of 0, Size runs from 0 to kFarthest, Way allows kLongestWay
// either side, and Any takes whatever is finite.
enum class Range { Any, Place, Size, Way };

// On a fault `out` is left untouched, so the caller's default stands. readInt, readFlag and
// readImage keep the same rule.
bool readNumber(Place& p, const std::string& name, const json& v, double& out, Range range = Range::Any) {
  double lo = -HUGE_VAL, hi = HUGE_VAL;
  std::string rule = "a finite number";
  if (range == Range::Place) lo = -kFarthest, hi = kFarthest;
  if (range == Range::Size) lo = 0, hi = kFarthest;
  if (range == Range::Way) lo = -kLongestWay, hi = kLongestWay;
  if (range != Range::Any) rule += " from " + number(lo) + " to " + number(hi);
  // The comma operator reports the fault and then yields false, so a refusal stays one statement.
  if (!v.is_number()) return p.field(name, v, rule), false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) return p.field(name, v, rule), false;
  out = d;
  return true;
}

// Goes through double, so 3.0 is taken as 3 while 2.5 is refused.
bool readInt(Place& p, const std::string& name, const json& v, int lo, int hi, int& out, const std::string& rule) {
  if (!v.is_number()) return p.field(name, v, rule), false;
  const double d = v.get<double>();
  // The range is tested before the cast, because casting a double that int cannot hold is
  // undefined.
  if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return p.field(name, v, rule), false;
  out = static_cast<int>(d);
  return true;
}

// Tiled writes booleans; 0 and 1 are taken as well.
bool readFlag(Place& p, const std::string& name, const json& v, int& out) {
  if (v.is_boolean()) {
    out = v.get<bool>() ? 1 : 0;
    return true;
  }
  return readInt(p, name, v, 0, 1, out, "true or false (or 0 or 1)");
}

bool readImage(Place& p, const std::string& name, const json& v, std::initializer_list<const char*> names,
               std::string& out) {
  // The type is tested first, since get<std::string> throws on anything but a string.
  if (!v.is_string() || !known(names, v.get<std::string>())) return p.field(name, v, oneOf(names)), false;
  // A level file gives the bare name: "rockies1.png" is stored as "images/rockies1.png".
  out = "images/" + v.get<std::string>();
  return true;
}

// A Tiled property list, by name. Properties must be a list of {name, type, value};
// a name given twice is a fault (Tiled never writes one).
bool properties(Place& p, const json& holder, std::vector<std::pair<std::string, const json*>>& out) {
  // Cleared because readObjects reuses one vector for its objects. The pointers put into it lead
  // into `holder`, so they hold only while the parsed document stays alive and unchanged.
  out.clear();
  auto it = holder.find("properties");
  if (it == holder.end()) return true;
  if (!it->is_array()) return p.fault("field 'properties' is " + shown(*it) + ", must be a list of properties"), false;
  for (const json& prop : *it) {
    // `contains` has to come before the lookups: operator[] on a const object must not be given a
    // key it lacks.
    if (!prop.is_object() || !prop.contains("name") || !prop["name"].is_string() || !prop.contains("value")) {
      p.fault("a property is " + shown(prop) + ", must have a name and a value");
      continue;
    }
    const std::string name = prop["name"].get<std::string>();
    // The first of two equal names keeps its value; the later one is only reported.
    if (std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.first == name; })) {
      p.fault(std::string(p.where.empty() ? "map property '" : "property '") + name + "' is given twice");
      continue;
    }
    out.emplace_back(name, &prop["value"]);
  }
  return true;
}

void unknownProperties(Place& p, const std::vector<std::pair<std::string, const json*>>& props,
                       std::initializer_list<const char*> names) {
  for (const auto& [name, v] : props)
    if (!known(names, name))
      p.fault(std::string(p.where.empty() ? "unknown map property '" : "unknown property '") + name + "'" +
              (names.size() ? " (" + oneOf(names) + ")" : std::string(" (it takes none)")));
}

// Null means the property was not given, and the callers then leave the field at its default.
const json* property(const std::vector<std::pair<std::string, const json*>>& props, const char* name) {
  for (const auto& [n, v] : props)
    if (n == name) return v;
  return nullptr;
}

// One object's shape as the game sees it: Tiled's top-left corner turned into a centre.
struct Shape {
  bool point = false;
  double x = 0, y = 0, w = 0, h = 0;  // centre and size
};

bool readShape(Place& p, const json& o, double offsetX, double offsetY, Shape& s) {
  static constexpr std::pair<const char*, const char*> kOtherShapes[] = {
      {"ellipse", "an ellipse"}, {"polygon", "a polygon"}, {"polyline", "a polyline"},
      {"text", "a text"},        {"gid", "a tile"},        {"capsule", "a capsule"}};
  for (const auto& [key, kind] : kOtherShapes) {
    auto it = o.find(key);
    // A key set to false counts as absent, so "ellipse": false is still a rectangle.
    if (it != o.end() && !(it->is_boolean() && !it->get<bool>())) {
      p.fault("is " + std::string(kind) + " object, must be a rectangle or a point");
      return false;
    }
  }
  if (o.contains("template")) {
    p.fault("is an instance of template " + shown(o["template"]) + ", which is not read: detach it in Tiled");
    return false;
  }
  bool ok = true;
  auto get = [&](const char* name, double& out, bool needed, Range range) {
    auto it = o.find(name);
    if (it == o.end()) {
      if (needed) p.missing(name, "a finite number"), ok = false;
      return;
    }
    // readNumber stands left of the &&, so it runs even after an earlier field failed and each bad
    // field gets its own fault.
    ok = readNumber(p, name, *it, out, range) && ok;
  };
  double x = 0, y = 0, w = 0, h = 0, rotation = 0;
  get("x", x, true, Range::Place);
  get("y", y, true, Range::Place);
  get("width", w, false, Range::Size);
  get("height", h, false, Range::Size);
  get("rotation", rotation, false, Range::Any);
  // o["rotation"] can be read here because a value other than 0 can only have come from that key.
  if (ok && rotation != 0) p.field("rotation", o["rotation"], "0 (a level has no turned objects)"), ok = false;
  auto pt = o.find("point");
  s.point = pt != o.end() && pt->is_boolean() && pt->get<bool>();
  // A point has no extent whatever its width and height say, so its centre is the point itself.
  if (s.point) w = h = 0;
  // Each field is in range, but the layer's offset may still carry the object out.
  auto within = [&](const char* axis, double from, double to) {
    if (from >= -kFarthest && to <= kFarthest) return true;
    p.fault("lies from " + std::string(axis) + " " + number(from) + " to " + number(to) +
            " with the layer's offset, must lie within " + number(-kFarthest) + " to " + number(kFarthest));
    return false;
  };
  // An object at x 99990 in a layer shifted by 20 would start at 100010 and is refused, though
  // both numbers are in range. When x fails, y is not tested.
  if (ok) ok = within("x", offsetX + x, offsetX + x + w) && within("y", offsetY + y, offsetY + y + h);
  s.w = w;
  s.h = h;
  // With x 100, width 46 and a layer offset of 10 the centre is 133. It is filled in even after a
  // fault, so callers check the result before using the shape.
  s.x = offsetX + x + w / 2;
  s.y = offsetY + y + h / 2;
  return ok;
}

// Objects of a fixed size may be drawn at that size (to see them in Tiled) or be points.
bool fixedSize(Place& p, const json& o, const Shape& s, double w, double h, const char* what) {
  // A point passes whatever the size. A rectangle must match exactly, with no tolerance: 46.5 for
  // 46 is a fault.
  if (s.point) return true;
  const std::string rule = number(w) + " x " + number(h) + " (" + what + ") or a point";
  // A missing width was read as 0, and the message shows it as 0 too.
  if (s.w != w) return p.field("width", o.value("width", json(0)), rule), false;
  if (s.h != h) return p.field("height", o.value("height", json(0)), rule), false;
  return true;
}

std::string objectName(const json& o, const char* layer, std::size_t index) {
  // `o` may be any JSON value here: find gives end() on one that is not an object, so readObjects
  // can name an entry before testing its type.
  auto it = o.find("id");
  if (it != o.end() && it->is_number_integer())
    return "object " + std::to_string(it->get<long long>()) + " (" + layer + ")";
  // Without a whole-number id the place in the list is given, counted from 1.
  return "object #" + std::to_string(index + 1) + " (" + layer + ")";
}

void readMap(Reader& r, const json& root, LevelDescription& d) {
  // The empty `where` makes the faults below speak of map properties.
  Place map{r, ""};
  // A map without an orientation is accepted; only a different one is a fault.
  if (auto it = root.find("orientation"); it != root.end() && *it != "orthogonal")
    r.fileFault("map field 'orientation' is " + shown(*it) + ", must be \"orthogonal\"");

  std::vector<std::pair<std::string, const json*>> props;
  properties(map, root, props);
  unknownProperties(map, props,
                    {"musicTrack", "energyBarOn", "verticalScroll", "backdropImage", "groundTexture", "topTexture",
                     "diamondBodies", "blockPictures"});
  // A property that is absent or refused leaves the description's own default, here and in the
  // lines below.
  if (const json* v = property(props, "musicTrack")) readInt(map, "musicTrack", *v, 0, 7, d.musicTrack, "0..7");
  if (const json* v = property(props, "energyBarOn")) readFlag(map, "energyBarOn", *v, d.energyBarOn);
  if (const json* v = property(props, "verticalScroll")) readFlag(map, "verticalScroll", *v, d.verticalScroll);
  if (const json* v = property(props, "diamondBodies")) readFlag(map, "diamondBodies", *v, d.diamondBodies);
  if (const json* v = property(props, "backdropImage"))
    readImage(map, "backdropImage", *v, kBackdrops, d.backdropImage);
  if (const json* v = property(props, "groundTexture"))
    readImage(map, "groundTexture", *v, kGroundTextures, d.groundTexture);
  if (const json* v = property(props, "topTexture")) readImage(map, "topTexture", *v, kTopTextures, d.topTexture);
  if (const json* v = property(props, "blockPictures")) {
    if (!v->is_string()) {
      map.field("blockPictures", *v, "a list of picture names separated by commas");
    } else {
      std::stringstream list(v->get<std::string>());
      std::string name;
      while (std::getline(list, name, ',')) {
        name = trim(name);
        // Empty entries are no fault: "ending1.png, ,ending2.png," gives two pictures.
        if (name.empty()) continue;
        if (!known(kBlockPictures, name)) {
          map.field("blockPictures", json(name), oneOf(kBlockPictures));
          // An unknown picture is left out, so the list gets shorter and parseChecked may also
          // report too few pictures for the ground.
          continue;
        }
        d.blockPictures.push_back("images/" + name);
      }
      if (d.blockPictures.size() > kGroundSlots)
        r.fileFault("map property 'blockPictures' names " + std::to_string(d.blockPictures.size()) +
                    " pictures, must name at most " + std::to_string(kGroundSlots) + " (one per ground block)");
    }
  }
}

// What checkEnemySlots needs of one enemy object. Slot 0 means missing, refused or already taken;
// `placed` is false for a point, which marks a spare slot.
struct EnemyEntry {
  int slot = 0;
  bool placed = false;
  std::string where;
};

// Reads the objects of one layer into the description. The enemies, taken platform slots and
// marker counts belong to the caller, which looks at some of them once the layers are read.
void readObjects(Reader& r, Layer layer, const json& l, LevelDescription& d, std::vector<EnemyEntry>& enemies,
                 std::array<std::string, kPlatformSlots + 1>& platformSlots, int& caves, int& starts) {
  const char* lname = kLayerNames[layer];
  auto it = l.find("objects");
  if (it == l.end() || !it->is_array()) {
    r.fileFault("layer '" + std::string(lname) + "': field 'objects' is " +
                (it == l.end() ? std::string("missing") : shown(*it)) + ", must be a list of objects");
    return;
  }
  const json& objects = *it;
  // Too many objects are reported, but still read, so that their own faults show as well.
  if (objects.size() > kLayerLimit[layer] && layer != kMarkers)
    r.fileFault("layer '" + std::string(lname) + "' has " + std::to_string(objects.size()) +
                " objects, must have at most " + std::to_string(kLayerLimit[layer]));
  double offsetX = 0, offsetY = 0;
  {
    Place lp{r, "layer '" + std::string(lname) + "'"};
    // Tiled keeps a layer's shift apart from its objects, so readShape adds it to each. A refused
    // offset stays 0.
    if (auto o = l.find("offsetx"); o != l.end()) readNumber(lp, "offsetx", *o, offsetX, Range::Place);
    if (auto o = l.find("offsety"); o != l.end()) readNumber(lp, "offsety", *o, offsetY, Range::Place);
  }

  std::vector<std::pair<std::string, const json*>> props;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    Place p{r, objectName(o, lname, i)};
    if (!o.is_object()) {
      p.fault("is " + shown(o) + ", must be an object");
      continue;
    }
    Shape s;
    // A bad shape does not end the object: its properties are still checked, and `shaped` only
    // keeps it out of the level.
    const bool shaped = readShape(p, o, offsetX, offsetY, s);
    properties(p, o, props);
    switch (layer) {
      case kGround:
      case kWater: {
        unknownProperties(p, props, {});
        if (s.point) p.fault("is a point, must be a rectangle");
        if (!shaped || s.point) break;
        auto& list = layer == kGround ? d.groundLayout : d.waterLayout;
        list.push_back(Rect{s.x, s.y, s.w, s.h});
        break;
      }
      case kPlatforms: {
        unknownProperties(p, props, {"slot"});
        int slot = 0;
        const json* v = property(props, "slot");
        bool ok = shaped && fixedSize(p, o, s, 46, 13, "a platform's size");
        if (!v) {
          p.missing("slot", slotRange(kPlatformSlots));
          ok = false;
        } else if (readInt(p, "slot", *v, 1, kPlatformSlots, slot, slotRange(kPlatformSlots))) {
          // Indexed by the slot itself, from 1, which is why the array has one entry more than
          // there are slots. An empty string marks a free slot, any other text names its owner.
          if (!platformSlots[slot].empty()) {
            p.field("slot", *v, "a slot no other platform has (" + platformSlots[slot] + " has it)");
            ok = false;
          } else {
            // The slot is claimed even if the platform's shape was refused, so a second platform
            // with the same slot is still reported.
            platformSlots[slot] = p.where;
          }
        } else {
          ok = false;
        }
        if (ok) d.platformLayout.push_back(PlatformPlacement{slot, s.x, s.y});
        break;
      }
      case kItems:
        unknownProperties(p, props, {});
        if (shaped && fixedSize(p, o, s, 26, 26, "a piece of meat's size")) d.itemLayout.push_back(Point{s.x, s.y});
        break;
      case kEnemies: {
        unknownProperties(p, props, {"slot", "health", "way", "fly", "look", "shoots", "fixedHazard"});
        EnemyEntry entry;
        entry.where = p.where;
        entry.placed = !s.point;
        const json* v = property(props, "slot");
        if (!v) {
          p.missing("slot", slotRange(kEnemySlots));
        } else if (readInt(p, "slot", *v, 1, kEnemySlots, entry.slot, slotRange(kEnemySlots))) {
          // The entry joins the list only further down, so it is not compared with itself.
          for (const EnemyEntry& other : enemies)
            if (other.slot == entry.slot) {
              p.field("slot", *v, "a slot no other enemy has (" + other.where + " has it)");
              // Back to 0, so that the enemy that had the slot first keeps its values.
              entry.slot = 0;
              break;
            }
        }
        EnemySlot e;  // unset fields take the defaults of the Enemy class
        if (const json* f = property(props, "health")) readNumber(p, "health", *f, e.health);
        if (const json* f = property(props, "way")) readNumber(p, "way", *f, e.way, Range::Way);
        if (const json* f = property(props, "fly")) readInt(p, "fly", *f, 0, 3, e.fly, "0..3");
        if (const json* f = property(props, "look")) {
          // readInt takes one unbroken span, so the gap in the looks, 10, is tested apart once the
          // value is in.
          if (readInt(p, "look", *f, kRaptor, kLook14, e.look, "0..9 or 11..14") && e.look == kSkeletonTrex + 1)
            p.field("look", *f, "0..9 or 11..14");
        }
        if (const json* f = property(props, "shoots")) {
          int shoots = 0;
          // Read into a local because 0 is legal in the file but leaves e.shoots at its default.
          if (readInt(p, "shoots", *f, 0, 5, shoots, "0..5 (0: it does not shoot)") && shoots > 0) e.shoots = shoots;
        }
        if (const json* f = property(props, "fixedHazard")) readFlag(p, "fixedHazard", *f, e.fixedHazard);
        // A spare point or a refused shape gets no placement.
        if (entry.placed && shaped) e.placement = Rect{s.x, s.y, s.w, s.h};
        // Slots count from 1 in the file and from 0 in the array: slot 3 fills enemySlots[2].
        if (entry.slot >= 1) d.enemySlots[entry.slot - 1] = e;
        // Added even with slot 0: one faulty enemy already means that the level gives its slots,
        // and checkEnemySlots then lists those missing.
        enemies.push_back(entry);
        break;
      }
      case kMarkers: {
        unknownProperties(p, props, {});
        // The type is looked at first, because asking for a string throws if the name is a number.
        // Such a name counts as empty and falls through to the fault below, which shows the real
        // value.
        const std::string name = o.value("name", json("")).is_string() ? o.value("name", std::string()) : "";
        if (name == "cave") {
          if (++caves > 1) p.fault("is a second 'cave', a level has one");
          if (shaped && fixedSize(p, o, s, 85, 85, "the cave's size")) d.cavePosition = Point{s.x, s.y};
        } else if (name == "playerStart") {
          if (++starts > 1) p.fault("is a second 'playerStart', a level has one");
          if (shaped && fixedSize(p, o, s, 20, 39, "the caveman's size")) d.playerStart = Point{s.x, s.y};
        } else {
          p.field("name", o.value("name", json("")), "\"cave\" or \"playerStart\"");
        }
        break;
      }
      case kLayerCount:
        break;
    }
  }
}

// Every enemy slot given once, the placed ones first: slots 1..n.
void checkEnemySlots(Reader& r, const std::vector<EnemyEntry>& enemies, LevelDescription& d) {
  // An empty layer is legal and differs from an incomplete one: the choice is between no slots and
  // the full set.
  if (enemies.empty()) {
    d.enemySlotsGiven = false;  // the slots keep what the level before gave them
    return;
  }
  // Points into `enemies`, which no longer grows. Repeated slots were set to 0 while reading, so
  // no two entries compete for one place.
  std::array<const EnemyEntry*, kEnemySlots + 1> bySlot{};
  for (const EnemyEntry& e : enemies)
    if (e.slot >= 1) bySlot[e.slot] = &e;
  std::string missing;
  for (int k = 1; k <= kEnemySlots; ++k)
    if (!bySlot[k]) missing += (missing.empty() ? "" : ", ") + std::to_string(k);
  if (!missing.empty()) {
    // A comma in the list means more than one slot, which decides between "slot ... is" and "slots
    // ... are".
    const bool one = missing.find(',') == std::string::npos;
    r.fileFault("layer 'enemies': " + std::string(one ? "slot " : "slots ") + missing + (one ? " is" : " are") +
                " not given; a level gives all " + std::to_string(kEnemySlots) +
                " slots (a point for each spare one) or none");
  }
  int firstSpare = 0;
  for (int k = 1; k <= kEnemySlots; ++k) {
    // Missing slots were reported just above and do not count as spare.
    if (!bySlot[k]) continue;
    if (!bySlot[k]->placed && firstSpare == 0) firstSpare = k;
    // With slot 1 placed, 2 a point and 3 placed, the fault falls on slot 3 and names slot 2 as
    // the spare one.
    if (bySlot[k]->placed && firstSpare != 0) {
      Place p{r, bySlot[k]->where};
      p.fault("field 'slot' is " + std::to_string(k) + ", but slot " + std::to_string(firstSpare) +
              " is a spare point: the placed slots must be 1..n");
    }
  }
}

}  // namespace

namespace {

LevelReadResult parseChecked(const std::string& text, const std::string& name) {
  LevelReadResult result;
  Reader r{name, result.faults};
  LevelDescription& d = result.level;
  // Gives each slot the default values first, so one that the file leaves out still holds
  // something defined.
  d.enemySlots.fill(EnemySlot{});

  JsonRead parsed = parseJson(text);
  if (!parsed.ok()) {
    r.fileFault((parsed.status == JsonRead::Status::TooDeep ? "not a Tiled map: " : "not valid JSON: ") + parsed.error);
    return result;
  }
  // Must live to the end of the function: `found` and the property lists point into it.
  json root = std::move(parsed.value);
  if (!root.is_object()) {
    r.fileFault("not a Tiled map: the file holds " + shown(root) + ", not a map object");
    return result;
  }

  readMap(r, root, d);

  auto layers = root.find("layers");
  if (layers == root.end() || !layers->is_array()) {
    r.fileFault("map field 'layers' is " + (layers == root.end() ? std::string("missing") : shown(*layers)) +
                ", must be a list of layers");
    return result;
  }
  std::array<const json*, kLayerCount> found{};
  // `seen` is set even when a layer is refused for its type, so it is not called missing as well;
  // `found` holds only layers that can be read.
  std::array<bool, kLayerCount> seen{};
  for (const json& l : *layers) {
    // Layers without a usable name are passed over, as are those with a name not in kLayerNames.
    if (!l.is_object() || !l.contains("name") || !l["name"].is_string()) continue;  // not ours to judge
    const std::string lname = l["name"].get<std::string>();
    for (int k = 0; k < kLayerCount; ++k) {
      if (lname != kLayerNames[k]) continue;
      if (seen[k]) {
        // The first layer of that name stays in use.
        r.fileFault("layer '" + lname + "' is given twice");
      } else if (l.value("type", json("")) != "objectgroup") {
        r.fileFault("layer '" + lname + "' is a " + shown(l.value("type", json(""))) +
                    " layer, must be an object layer");
      } else {
        found[k] = &l;
      }
      seen[k] = true;
    }
  }

  std::vector<EnemyEntry> enemies;
  std::array<std::string, kPlatformSlots + 1> platformSlots;
  int caves = 0, starts = 0;
  // Goes by kLayerNames, not by the file's order, so faults come out in the same sequence however
  // the layers are stacked.
  for (int k = 0; k < kLayerCount; ++k) {
    if (!seen[k]) {
      r.fileFault("layer '" + std::string(kLayerNames[k]) + "' is missing (an object layer)");
      continue;
    }
    if (found[k]) readObjects(r, static_cast<Layer>(k), *found[k], d, enemies, platformSlots, caves, starts);
  }
  if (found[kGround]) {
    auto objects = found[kGround]->find("objects");
    // Tests for a list again, because readObjects has already reported an `objects` field that is
    // missing or of another type.
    if (objects != found[kGround]->end() && objects->is_array() && objects->empty())
      r.fileFault("layer 'ground' has no objects, must have " + slotRange(kGroundSlots) + " ground blocks");
  }
  if (found[kEnemies]) checkEnemySlots(r, enemies, d);
  if (found[kMarkers]) {
    if (caves == 0) r.fileFault("layer 'markers': no object named 'cave'");
    if (starts == 0) r.fileFault("layer 'markers': no object named 'playerStart'");
  }
  // No pictures at all is fine, and so are more than there are blocks; two pictures for three
  // blocks is a fault. Only blocks that were accepted are counted, so this has to follow the
  // layers.
  if (!d.blockPictures.empty() && d.blockPictures.size() < d.groundLayout.size())
    r.fileFault("map property 'blockPictures' names " + std::to_string(d.blockPictures.size()) +
                (d.blockPictures.size() == 1 ? " picture for " : " pictures for ") +
                std::to_string(d.groundLayout.size()) + " ground blocks, must name one for each");
  return result;
}

}  // namespace

// `name` serves only to begin each fault; nothing is opened here.
LevelReadResult parseLevel(const std::string& text, const std::string& name) {
  try {
    return parseChecked(text, name);
  } catch (const nlohmann::json::exception& e) {
    // Every read above checks its type first; this only keeps a missed case from
    // taking the game down with it.
    LevelReadResult r;
    // This result starts afresh: faults gathered before the exception are not in it.
    r.faults.push_back(name + ": cannot be read: " + std::string(e.what()));
    return r;
  }
}

// A file that is missing, too large or unreadable becomes a single fault, in the same form as a
// bad level, so the caller has one list to look at.
LevelReadResult readLevelFile(const std::string& path) {
  FileRead file = readSmallFile(path, kMaxFileBytes);
  if (file.status != FileRead::Status::Read) {
    LevelReadResult r;
    r.faults.push_back(path + ": cannot be read (" + file.error + ")");
    return r;
  }
  // The path becomes the name at the head of each fault.
  return parseLevel(file.text, path);
}

}  // namespace hs
