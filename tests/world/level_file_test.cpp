/*
 * Tests how Tiled maps become LevelDescriptions, first from text in memory through parseLevel,
 * then from a folder of files through readLevels. Nearly all cases start from goodMap(), a small
 * map that reads without faults; a test gets a fresh copy, changes it through the layerOf,
 * objectOf and propOf helpers, dumps it to text and checks the level or the fault messages that
 * come back. The table in brokenFiles() pairs one change with the exact number and order of
 * messages it must cause, so goodMap() has to stay faultless and its object ids and list positions
 * fixed. The LevelDirectory tests also drive a Harness game, to check what reaches the console and
 * the game's level tables.
 */
#include "world/level_file.h"
#include "world/loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/harness.h"

namespace hs::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Only a label here: parseLevel is handed the text itself, and this path is what each message has
// to start with.
constexpr const char* kFile = "levels/level03.tmj";

// The braces hold pairs that each begin with a string, which nlohmann::json turns into an object
// and not into a list of lists.
json prop(const std::string& name, const char* type, json value) {
  return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// x and y are the top left corner, as Tiled stores rectangles. They are doubles on purpose: -100
// is then dumped as -100.0, the very text the NaN and Infinite cases search for.
json rect(int id, double x, double y, double w, double h, json props = json::array()) {
  json o = {{"id", id},   {"name", ""},  {"type", ""},    {"x", x},         {"y", y},
            {"width", w}, {"height", h}, {"rotation", 0}, {"visible", true}};
  // With no properties the field is left out altogether, so objects without a "properties" field
  // are covered as well.
  if (!props.empty()) o["properties"] = std::move(props);
  return o;
}

// Width and height stay 0; the "point" flag is what makes it a point. For enemies that means a
// slot with no placement.
json point(int id, double x, double y, json props = json::array()) {
  json o = rect(id, x, y, 0, 0, std::move(props));
  o["point"] = true;
  return o;
}

// No offsetx or offsety is written, so an object's place is its own x and y until a test adds an
// offset.
json layer(const char* name, json objects) {
  return {{"name", name}, {"type", "objectgroup"}, {"objects", std::move(objects)}, {"x", 0}, {"y", 0}};
}

json enemyProps(int slot) { return json::array({prop("slot", "int", slot)}); }

// A small good map: object ids 1-2 ground, 3 water, 4-5 platforms, 6 item,
// 10-29 enemies (slots 1-20, slots 1 and 2 placed), 30-31 markers.
json goodMap() {
  json enemies = json::array();
  // The one enemy with all seven properties set, to values other than the defaults where a default
  // is checked on the second enemy, apart from fly.
  enemies.push_back(
      rect(10, 500, 231, 70, 51,
           {prop("slot", "int", 1), prop("health", "float", 3), prop("way", "float", 2.5), prop("fly", "int", 0),
            prop("look", "int", 2), prop("shoots", "int", 2), prop("fixedHazard", "bool", true)}));
  // Gives just slot and fly, so that the remaining fields show their defaults.
  enemies.push_back(rect(11, 700, 100, 30, 40, {prop("slot", "int", 2), prop("fly", "int", 1)}));
  // Slot k gets id 9 + k and list position k - 1: slot 3 is object 12 at index 2, slot 20 is
  // object 29 at index 19. The expected messages in brokenFiles() count on this.
  for (int k = 3; k <= 20; ++k)
    enemies.push_back(point(9 + k, 40.0 * k, 600, {prop("slot", "int", k), prop("look", "int", 0)}));
  // The markers leave out type, rotation and visible, and playerStart has no size either; the map
  // must still read without a fault.
  json m = {
      {"type", "map"},
      {"orientation", "orthogonal"},
      {"tilewidth", 16},
      {"tileheight", 16},
      {"properties",
       {prop("musicTrack", "int", 3), prop("energyBarOn", "bool", false), prop("verticalScroll", "bool", true),
        prop("backdropImage", "string", "rockies1.png"), prop("groundTexture", "string", "ground1000.png"),
        prop("topTexture", "string", "ground3000.png")}},
      {"layers",
       {layer("ground", {rect(1, -100, 282, 1000, 198), rect(2, 960, 250, 440, 230)}),
        layer("water", {rect(3, 1000, 300, 96, 64)}),
        layer("platforms",
              {rect(4, 617, 208.5, 46, 13, {prop("slot", "int", 2)}), point(5, 800, 150, {prop("slot", "int", 7)})}),
        layer("items", {rect(6, 507, 249, 26, 26)}), layer("enemies", enemies),
        layer("markers", {{{"id", 30}, {"name", "cave"}, {"x", 3872}, {"y", 177.5}, {"width", 85}, {"height", 85}},
                          {{"id", 31}, {"name", "playerStart"}, {"point", true}, {"x", 124.5}, {"y", 262.5}}})}}};
  return m;
}

// Returns a reference into m, so an edit through it changes the map itself. Adding or removing
// layers can make it dangle, so fetch it again afterwards. Of two layers with the same name it
// finds the first, and an unknown name throws, which fails the test.
json& layerOf(json& m, const char* name) {
  for (json& l : m["layers"])
    if (l["name"] == name) return l;
  throw std::runtime_error("no layer");
}
// index is the position in the layer's list from 0, not the object's id: ("enemies", 4) is object
// 14, slot 5. An index past the end does not throw but fills the list up with nulls, so keep it in
// range.
json& objectOf(json& m, const char* name, int index) { return layerOf(m, name)["objects"][index]; }
// Works on an object or on the whole map, as both keep their properties in the same form. If there
// is no "properties" field yet, o["properties"] makes a null, which loops zero times and becomes a
// list at the push_back.
json& propOf(json& o, const char* name) {
  for (json& p : o["properties"])
    if (p["name"] == name) return p["value"];
  // A property not there yet is added with the declared type "int", whatever the caller then
  // assigns. That does no harm to the tests: blockPictures is added this way, gets a string and
  // still reads, so the value counts and not the declared type.
  o["properties"].push_back(prop(name, "int", 0));
  return o["properties"].back()["value"];
}
json& mapProp(json& m, const char* name) { return propOf(m, name); }

TEST(LevelFile, AGoodMapReadsWithCornersTurnedIntoCentres) {
  LevelReadResult r = parseLevel(goodMap().dump(), kFile);
  // ASSERT, because the lines below index into lists that a failed read may leave empty. The
  // message after << is evaluated on failure alone, so front() is not called on the empty fault
  // list of a good map.
  ASSERT_TRUE(r.ok()) << r.faults.front();
  const LevelDescription& d = r.level;
  EXPECT_EQ(d.musicTrack, 3);
  EXPECT_EQ(d.energyBarOn, 0);
  EXPECT_EQ(d.verticalScroll, 1);
  // The map holds bare file names; the reader puts "images/" in front.
  EXPECT_EQ(d.backdropImage, "images/rockies1.png");
  EXPECT_EQ(d.groundTexture, "images/ground1000.png");
  EXPECT_EQ(d.topTexture, "images/ground3000.png");
  EXPECT_TRUE(d.blockPictures.empty());
  EXPECT_EQ(d.diamondBodies, 0);

  // Centre is corner plus half the size: x -100 + 1000 / 2 = 400, y 282 + 198 / 2 = 381. The
  // second block gives 960 + 440 / 2 = 1180.
  ASSERT_EQ(d.groundLayout.size(), 2u);
  EXPECT_EQ(d.groundLayout[0].x, 400);
  EXPECT_EQ(d.groundLayout[0].y, 381);
  EXPECT_EQ(d.groundLayout[0].w, 1000);
  EXPECT_EQ(d.groundLayout[1].x, 1180);
  ASSERT_EQ(d.waterLayout.size(), 1u);
  EXPECT_EQ(d.waterLayout[0].x, 1048);
  EXPECT_EQ(d.waterLayout[0].y, 332);
  ASSERT_EQ(d.platformLayout.size(), 2u);
  // The slot comes from the property and not from the list position: the two platforms are first
  // and second but hold slots 2 and 7.
  EXPECT_EQ(d.platformLayout[0].slot, 2);
  EXPECT_EQ(d.platformLayout[0].x, 640);
  EXPECT_EQ(d.platformLayout[0].y, 215);
  EXPECT_EQ(d.platformLayout[1].slot, 7);
  EXPECT_EQ(d.platformLayout[1].x, 800) << "a point is its own centre";
  ASSERT_EQ(d.itemLayout.size(), 1u);
  EXPECT_EQ(d.itemLayout[0].x, 520);
  EXPECT_EQ(d.itemLayout[0].y, 262);
  // The cave has a size and is turned into its centre, 3872 + 85 / 2 = 3914.5 and 177.5 + 85 / 2 =
  // 220, while playerStart is a point and keeps its numbers.
  EXPECT_EQ(d.cavePosition.x, 3914.5);
  EXPECT_EQ(d.cavePosition.y, 220);
  EXPECT_EQ(d.playerStart.x, 124.5);
  EXPECT_EQ(d.playerStart.y, 262.5);

  EXPECT_TRUE(d.enemySlotsGiven);
  // Slots count from 1 and the array from 0, so slot n is at n - 1.
  const EnemySlot& boss = d.enemySlots[0];
  ASSERT_TRUE(boss.placement.has_value());
  EXPECT_EQ(boss.placement->x, 535);
  EXPECT_EQ(boss.placement->y, 256.5);
  EXPECT_EQ(boss.placement->w, 70);
  EXPECT_EQ(boss.placement->h, 51);
  EXPECT_EQ(boss.health, 3);
  EXPECT_EQ(boss.way, 2.5);
  EXPECT_EQ(boss.look, kTriceratops);
  EXPECT_EQ(boss.shoots, 2);
  // A bool in the map arrives as a number, true as 1.
  EXPECT_EQ(boss.fixedHazard, 1);
  // Fields left out take the Enemy class's defaults.
  const EnemySlot& second = d.enemySlots[1];
  EXPECT_EQ(second.fly, 1);
  EXPECT_EQ(second.health, 1);
  EXPECT_EQ(second.way, -1);
  EXPECT_EQ(second.look, kFlame);
  EXPECT_FALSE(second.shoots.has_value());
  EXPECT_EQ(second.fixedHazard, 0);
  for (int k = 3; k <= 20; ++k) {
    EXPECT_FALSE(d.enemySlots[k - 1].placement.has_value()) << "slot " << k << " is a spare point";
    // These points say look 0, which is kRaptor; leaving look out, as slot 2 does, gives kFlame.
    // So a spare slot keeps the fields it was given although it has no placement.
    EXPECT_EQ(d.enemySlots[k - 1].look, kRaptor);
  }
}

TEST(LevelFile, LayerOffsetsAndLeftOutSettingsAreTakenAsTiledShowsThem) {
  json m = goodMap();
  // The offset is added on top of the turn into centres: x 400 + 16 = 416 and y 381 - 8 = 373.
  layerOf(m, "ground")["offsetx"] = 16;
  layerOf(m, "ground")["offsety"] = -8;
  m.erase("properties");
  // A class name on an object must not count as a fault.
  objectOf(m, "enemies", 0)["type"] = "Enemy";
  LevelReadResult r = parseLevel(m.dump(), kFile);
  ASSERT_TRUE(r.ok()) << r.faults.front();
  EXPECT_EQ(r.level.groundLayout[0].x, 416);
  EXPECT_EQ(r.level.groundLayout[0].y, 373);
  // The Level class's defaults.
  EXPECT_EQ(r.level.musicTrack, 1);
  EXPECT_EQ(r.level.energyBarOn, 1);
  EXPECT_EQ(r.level.verticalScroll, 0);
  EXPECT_EQ(r.level.backdropImage, "images/mountains1.png");
  EXPECT_EQ(r.level.groundTexture, "images/ground1000.png");
  EXPECT_EQ(r.level.topTexture, "images/ground3000.png");
}

// No enemies at all is allowed and leaves enemySlotsGiven false. That differs from a layer with
// some slots missing, which the EnemySlotMissing case shows to be a fault.
TEST(LevelFile, AnEmptyEnemyLayerLeavesTheSlotsAsTheyWere) {
  json m = goodMap();
  layerOf(m, "enemies")["objects"] = json::array();
  // Two names for the two ground blocks, as the counts must agree. The blank after the comma must
  // not become part of the second name.
  mapProp(m, "blockPictures") = "ending1.png, ending2.png";
  LevelReadResult r = parseLevel(m.dump(), kFile);
  ASSERT_TRUE(r.ok()) << r.faults.front();
  EXPECT_FALSE(r.level.enemySlotsGiven);
  EXPECT_EQ(r.level.blockPictures, (std::vector<std::string>{"images/ending1.png", "images/ending2.png"}));
}

// One way to spoil the good map and the messages that must follow. A case sets edit or text and
// leaves the other null; the test skips a null one.
struct Broken {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::function<void(json&)> edit;                   // applied to the good map
  // The size of this list counts too: a message more or less than listed fails the case.
  std::vector<std::string> faults;                   // one part of each expected message, in order
  std::function<void(std::string&)> text = nullptr;  // applied to the file's text instead
};

// Fails the test if the text is not found, since the case would otherwise run on an unspoilt map.
// ASSERT_NE returns from this function alone, so the caller goes on with s unchanged.
void replaceOnce(std::string& s, const std::string& from, const std::string& to) {
  auto at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
}

// Built on the first call and kept, so the reference stays valid. An expected text may stop short
// of the full message, for instance before a list of permitted names. Where a case lists two
// faults, the second is often a result of the first: a slot changed from 6 to 4 is a duplicate and
// also leaves slot 6 empty.
const std::vector<Broken>& brokenFiles() {
  static const std::vector<Broken> cases = {
      {"Truncated", nullptr, {"not valid JSON: parse error at line 1"}, [](std::string& s) { s.resize(s.size() / 2); }},
      {"Empty", nullptr, {"not valid JSON"}, [](std::string& s) { s.clear(); }},
      {"NotJsonAtAll", nullptr, {"not valid JSON"}, [](std::string& s) { s = "\x89PNG\r\n\x1a\n garbage"; }},
      {"NaN", nullptr, {"not valid JSON"}, [](std::string& s) { replaceOnce(s, "\"x\":-100.0", "\"x\":NaN"); }},
      {"DeeplyNested",
       nullptr,
       {"not a Tiled map"},
       [](std::string& s) { s = std::string(100000, '[') + std::string(100000, ']'); }},
      // Copied while the layer is judged: a copy recurses once per level.
      {"DeepInsideALayer",
       nullptr,
       {"not a Tiled map: nested more than 64 arrays or objects deep"},
       [](std::string& s) { replaceOnce(s, "\"objectgroup\"", std::string(200000, '[') + std::string(200000, ']')); }},
      {"Infinite",
       nullptr,
       {"not valid JSON: number overflow parsing '1e999'"},
       [](std::string& s) { replaceOnce(s, "\"x\":-100.0", "\"x\":1e999"); }},
      {"TopLevelList", [](json& m) { m = json::array({m}); }, {"not a Tiled map"}},
      {"NoLayers", [](json& m) { m.erase("layers"); }, {"map field 'layers' is missing"}},
      {"LayersNotAList", [](json& m) { m["layers"] = 5; }, {"map field 'layers' is 5, must be a list"}},
      {"MissingLayer",
       [](json& m) {
         auto& ls = m["layers"];
         ls.erase(std::remove_if(ls.begin(), ls.end(), [](const json& l) { return l["name"] == "water"; }), ls.end());
       },
       {"layer 'water' is missing"}},
      {"TileLayer",
       [](json& m) { layerOf(m, "items")["type"] = "tilelayer"; },
       {"layer 'items' is a \"tilelayer\" layer, must be an object layer"}},
      {"LayerTwice",
       [](json& m) { m["layers"].push_back(layer("water", json::array())); },
       {"layer 'water' is given twice"}},
      {"ObjectsNotAList",
       [](json& m) { layerOf(m, "water")["objects"] = "none"; },
       {"layer 'water': field 'objects' is \"none\""}},
      {"ObjectNotAnObject",
       [](json& m) { layerOf(m, "water")["objects"].push_back(7); },
       {"object #2 (water): is 7, must be an object"}},
      {"NegativeWidth",
       [](json& m) { objectOf(m, "ground", 0)["width"] = -5; },
       {"object 1 (ground): field 'width' is -5, must be a finite number from 0 to 100000"}},
      {"FarOut",
       [](json& m) { objectOf(m, "ground", 1)["x"] = 1e300; },
       {"object 2 (ground): field 'x' is 1e+300, must be a finite number from -100000 to 100000"}},
      {"OffsetFarOut",
       [](json& m) { layerOf(m, "items")["offsety"] = -2e5; },
       {"layer 'items': field 'offsety' is -200000, must be a finite number from -100000 to 100000"}},
      {"WayTooLong",
       [](json& m) { propOf(objectOf(m, "enemies", 0), "way") = 1e9; },
       {"object 10 (enemies): field 'way' is 1000000000, must be a finite number from -1000 to 1000"}},
      {"WrongType",
       [](json& m) { objectOf(m, "ground", 1)["y"] = "250"; },
       {"object 2 (ground): field 'y' is \"250\", must be a finite number"}},
      {"MissingX", [](json& m) { objectOf(m, "water", 0).erase("x"); }, {"object 3 (water): field 'x' is missing"}},
      {"Turned",
       [](json& m) { objectOf(m, "ground", 0)["rotation"] = 30; },
       {"object 1 (ground): field 'rotation' is 30, must be 0"}},
      {"Ellipse",
       [](json& m) { objectOf(m, "ground", 1)["ellipse"] = true; },
       {"object 2 (ground): is an ellipse object, must be a rectangle"}},
      {"Polygon",
       [](json& m) {
         // The object keeps its valid 26 x 26 size, so the polygon field alone has to cause the
         // message.
         objectOf(m, "items", 0)["polygon"] = json::array({{{"x", 0}, {"y", 0}}});
       },
       {"object 6 (items): is a polygon object"}},
      {"Template",
       [](json& m) { objectOf(m, "items", 0)["template"] = "meat.tx"; },
       {"object 6 (items): is an instance of template \"meat.tx\""}},
      {"GroundPoint",
       [](json& m) { objectOf(m, "ground", 1)["point"] = true; },
       {"object 2 (ground): is a point, must be a rectangle"}},
      {"NoGround",
       [](json& m) { layerOf(m, "ground")["objects"] = json::array(); },
       {"layer 'ground' has no objects, must have 1..20"}},
      {"TooManyGroundBlocks",
       [](json& m) {
         // 2 blocks and 19 more make 21, one over the limit. The new ones are valid in themselves,
         // with ids of their own, so the count is the single fault.
         for (int k = 0; k < 19; ++k)
           layerOf(m, "ground")["objects"].push_back(rect(100 + k, 2000 + 50 * k, 250, 40, 40));
       },
       {"layer 'ground' has 21 objects, must have at most 20"}},
      {"TooMuchWater",
       [](json& m) {
         // 1 + 5 = 6, one over the limit of 5.
         for (int k = 0; k < 5; ++k) layerOf(m, "water")["objects"].push_back(rect(100 + k, 0, 0, 10, 10));
       },
       {"layer 'water' has 6 objects, must have at most 5"}},
      {"TooManyItems",
       [](json& m) {
         // 1 + 20 = 21. Items may be points, which are not held to the 26 x 26 size, so no other
         // message joins the one about the count.
         for (int k = 0; k < 20; ++k) layerOf(m, "items")["objects"].push_back(point(100 + k, 10 * k, 10));
       },
       {"layer 'items' has 21 objects, must have at most 20"}},
      {"ItemOfAnotherSize",
       [](json& m) { objectOf(m, "items", 0)["width"] = 20; },
       {"object 6 (items): field 'width' is 20, must be 26 x 26"}},
      {"PlatformSlotTwice",
       [](json& m) { propOf(objectOf(m, "platforms", 1), "slot") = 2; },
       {"object 5 (platforms): field 'slot' is 2, must be a slot no other platform has (object 4 (platforms) has it)"}},
      {"PlatformSlotOutOfRange",
       [](json& m) { propOf(objectOf(m, "platforms", 0), "slot") = 21; },
       {"object 4 (platforms): field 'slot' is 21, must be 1..20"}},
      {"PlatformWithoutSlot",
       [](json& m) { objectOf(m, "platforms", 1).erase("properties"); },
       {"object 5 (platforms): field 'slot' is missing"}},
      {"FlyOutOfRange",
       [](json& m) { propOf(objectOf(m, "enemies", 1), "fly") = 7; },
       {"levels/level03.tmj: object 11 (enemies): field 'fly' is 7, must be 0..3"}},
      {"LookTen",
       [](json& m) { propOf(objectOf(m, "enemies", 4), "look") = 10; },
       {"object 14 (enemies): field 'look' is 10, must be 0..9 or 11..14"}},
      {"LookFraction",
       [](json& m) { propOf(objectOf(m, "enemies", 4), "look") = 2.5; },
       {"object 14 (enemies): field 'look' is 2.5, must be 0..9 or 11..14"}},
      {"ShootsSix",
       [](json& m) { propOf(objectOf(m, "enemies", 0), "shoots") = 6; },
       {"object 10 (enemies): field 'shoots' is 6, must be 0..5"}},
      {"HazardTwo",
       [](json& m) { propOf(objectOf(m, "enemies", 0), "fixedHazard") = 2; },
       {"object 10 (enemies): field 'fixedHazard' is 2, must be true or false"}},
      {"HealthText",
       [](json& m) { propOf(objectOf(m, "enemies", 0), "health") = "lots"; },
       {"object 10 (enemies): field 'health' is \"lots\", must be a finite number"}},
      {"PropertyOnGround",
       [](json& m) { objectOf(m, "ground", 0)["properties"] = {prop("solid", "bool", true)}; },
       {"object 1 (ground): unknown property 'solid' (it takes none)"}},
      {"MisspeltField",
       [](json& m) { objectOf(m, "enemies", 2)["properties"].push_back(prop("helath", "int", 3)); },
       {"object 12 (enemies): unknown property 'helath'"}},
      {"EnemySlotTwice",
       [](json& m) { propOf(objectOf(m, "enemies", 5), "slot") = 4; },
       {"object 15 (enemies): field 'slot' is 4, must be a slot no other enemy has (object 13 (enemies) has it)",
        "layer 'enemies': slot 6 is not given"}},
      {"EnemySlotMissing",
       [](json& m) { layerOf(m, "enemies")["objects"].erase(19); },
       {"layer 'enemies': slot 20 is not given"}},
      {"PlacedAfterASpare",
       [](json& m) {
         // Turns the spare point of slot 4 into a placed enemy, which takes both the removal of
         // "point" and a real size. Placed slots are then 1, 2 and 4, with the spare slot 3
         // between them.
         json& o = objectOf(m, "enemies", 3);
         o.erase("point");
         o["width"] = 30;
         o["height"] = 30;
       },
       {"object 13 (enemies): field 'slot' is 4, but slot 3 is a spare point: the placed slots must be 1..n"}},
      {"EnemySlotZero",
       [](json& m) { propOf(objectOf(m, "enemies", 2), "slot") = 0; },
       {"object 12 (enemies): field 'slot' is 0, must be 1..20", "slot 3 is not given"}},
      {"TooManyEnemies",
       [](json& m) { layerOf(m, "enemies")["objects"].push_back(point(99, 0, 0, enemyProps(21))); },
       {"layer 'enemies' has 21 objects, must have at most 20", "object 99 (enemies): field 'slot' is 21"}},
      {"NoCave",
       [](json& m) { layerOf(m, "markers")["objects"].erase(0); },
       {"layer 'markers': no object named 'cave'"}},
      {"TwoStarts",
       [](json& m) { layerOf(m, "markers")["objects"].push_back(objectOf(m, "markers", 1)); },
       {"is a second 'playerStart'"}},
      {"UnknownMarker",
       [](json& m) { objectOf(m, "markers", 0)["name"] = "exit"; },
       {"object 30 (markers): field 'name' is \"exit\", must be \"cave\" or \"playerStart\"",
        "no object named 'cave'"}},
      {"UnknownBackdrop",
       [](json& m) { mapProp(m, "backdropImage") = "forest.png"; },
       {"map property 'backdropImage' is \"forest.png\", must be one of mountains1.png"}},
      {"ImagePathInsteadOfName",
       [](json& m) { mapProp(m, "groundTexture") = "images/ground1000.png"; },
       {"map property 'groundTexture' is \"images/ground1000.png\", must be one of"}},
      {"TopTextureFromGround",
       [](json& m) { mapProp(m, "topTexture") = "ground1000.png"; },
       {"map property 'topTexture' is \"ground1000.png\""}},
      {"MusicTrackEight",
       [](json& m) { mapProp(m, "musicTrack") = 8; },
       {"map property 'musicTrack' is 8, must be 0..7"}},
      {"MusicTrackText",
       [](json& m) { mapProp(m, "musicTrack") = "1"; },
       {"map property 'musicTrack' is \"1\", must be 0..7"}},
      {"FlagTwo",
       [](json& m) { mapProp(m, "energyBarOn") = 2; },
       {"map property 'energyBarOn' is 2, must be true or false"}},
      {"UnknownMapProperty",
       [](json& m) { m["properties"].push_back(prop("musictrack", "int", 1)); },
       {"unknown map property 'musictrack' (one of musicTrack, "}},
      {"PropertyGivenTwice",
       [](json& m) { m["properties"].push_back(prop("musicTrack", "int", 1)); },
       {"map property 'musicTrack' is given twice"}},
      {"PropertiesNotAList",
       [](json& m) {
         // A single pair that begins with a string makes an object, {"slot": 1}, where a list of
         // properties belongs. Nothing can be read from it, hence the second message about the
         // missing slot.
         objectOf(m, "platforms", 0)["properties"] = {{"slot", 1}};
       },
       {"object 4 (platforms): field 'properties' is an object, must be a list", "field 'slot' is missing"}},
      {"TooFewPictures",
       [](json& m) { mapProp(m, "blockPictures") = "ending1.png"; },
       {"map property 'blockPictures' names 1 picture for 2 ground blocks"}},
      {"UnknownPicture",
       [](json& m) { mapProp(m, "blockPictures") = "ending1.png,ending9.png"; },
       {"map property 'blockPictures' is \"ending9.png\", must be one of ending1.png",
        "names 1 picture for 2 ground blocks"}},
      {"OffsetCarriesAnObjectOutOfTheWorld",
       [](json& m) {
         // Every number here is within range by itself and only the sums are not: 60000 + 50000 =
         // 110000, with the right edge at 110440, and -99000 - 2000 = -101000, with the lower edge
         // at -100974.
         layerOf(m, "ground")["offsetx"] = 60000;
         objectOf(m, "ground", 1)["x"] = 50000;
         layerOf(m, "items")["offsety"] = -99000;
         objectOf(m, "items", 0)["y"] = -2000;
       },
       {"object 2 (ground): lies from x 110000 to 110440 with the layer's offset, must lie within -100000 to 100000",
        "object 6 (items): lies from y -101000 to -100974 with the layer's offset, must lie within -100000 to 100000"}},
      {"Isometric",
       [](json& m) { m["orientation"] = "isometric"; },
       {"map field 'orientation' is \"isometric\", must be \"orthogonal\""}},
      {"FaultsEverywhere",
       [](json& m) {
         // The enemies are spoilt before the water, yet the water's message is expected first: the
         // order follows the reader's way through the layers and not the order of the edits.
         propOf(objectOf(m, "enemies", 0), "fly") = -1;
         propOf(objectOf(m, "enemies", 1), "look") = 15;
         objectOf(m, "water", 0)["height"] = -1;
       },
       {"object 3 (water): field 'height'", "object 10 (enemies): field 'fly'", "object 11 (enemies): field 'look'"}},
  };
  return cases;
}

class BrokenFile : public ::testing::TestWithParam<Broken> {};

// The edit works on the parsed map and the text change on its dump, so the order edit, dump, text
// is fixed.
TEST_P(BrokenFile, GivesOneMessagePerFaultNamingTheFile) {
  const Broken& c = GetParam();
  json m = goodMap();
  if (c.edit) c.edit(m);
  std::string text = m.dump();
  if (c.text) c.text(text);
  LevelReadResult r = parseLevel(text, kFile);
  // Collects all messages, so that a wrong count shows what was said instead.
  std::string all;
  for (const std::string& f : r.faults) all += "\n  " + f;
  // Must be an ASSERT: the loop below indexes r.faults by the length of c.faults.
  ASSERT_EQ(r.faults.size(), c.faults.size()) << all;
  for (std::size_t i = 0; i < c.faults.size(); ++i) {
    // rfind with position 0 can match at the start alone, so a result of 0 means the message
    // begins with the file's name.
    EXPECT_EQ(r.faults[i].rfind(std::string(kFile) + ": ", 0), 0u) << r.faults[i];
    EXPECT_NE(r.faults[i].find(c.faults[i]), std::string::npos) << "expected: " << c.faults[i] << all;
  }
}

INSTANTIATE_TEST_SUITE_P(LevelFile, BrokenFile, ::testing::ValuesIn(brokenFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every prefix of a good file is a bad file and nothing worse; so is a change of
// one byte at every third place (to one of a few characters that break structure).
TEST(LevelFile, CutsAndFlippedBytesNeverTakeTheReaderDown) {
  const std::string good = goodMap().dump();
  // Tries the lengths 0, 7, 14 and so on, and stays below the full size. A cut map lacks at least
  // its last closing brace, so each of these has to be a fault.
  for (std::size_t n = 0; n < good.size(); n += 7) {
    LevelReadResult r = parseLevel(good.substr(0, n), kFile);
    EXPECT_FALSE(r.ok()) << n;
  }
  const char flips[] = {'0', '-', '"', ']', '}', 'e', ' '};
  for (std::size_t i = 0; i < good.size(); i += 3) {
    std::string s = good;
    // The seven characters take turns: position 0 gets '0', position 3 gets '-', and position 21
    // gets '0' again.
    s[i] = flips[(i / 3) % sizeof flips];
    LevelReadResult r = parseLevel(s, kFile);
    // Does not ask for a fault, as some changes leave a readable map, such as one digit turned
    // into another. What is checked is that the reader returns and that any message names the
    // file.
    for (const std::string& f : r.faults) ASSERT_EQ(f.rfind(kFile, 0), 0u) << f;
  }
}

// Gives each test a folder of its own and a started game. A test writes its files first and then
// calls readLevels on the folder.
class LevelDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so the tests of this fixture do not see each
    // other's files.
    dir =
        fs::temp_directory_path() / ("hs-levels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that was broken off may have left, since a stray level file would change
    // which levels count as missing.
    fs::remove_all(dir);
    fs::create_directories(dir);
    h.start();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // readLevels looks for it.
  void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
  fs::path dir;
  Harness h;
};

TEST_F(LevelDirectory, ReadsGoodFilesAndSaysWhyTheOthersAreNotPlayable) {
  write("level01.tmj", goodMap().dump());
  json bad = goodMap();
  propOf(objectOf(bad, "enemies", 1), "fly") = 7;
  objectOf(bad, "ground", 0)["width"] = -1;
  write("level03.tmj", bad.dump());
  // Empties the console so that the count below covers what readLevels says and nothing earlier.
  h.console.lines.clear();
  readLevels(h.g(), dir.string());
  Game& g = h.g();

  EXPECT_TRUE(g.levelReady[1]);
  EXPECT_EQ(g.levels[1].musicTrack, 3);
  EXPECT_FALSE(g.levelReady[3]);
  const std::string file3 = (dir / "level03.tmj").string();
  // levelFault holds all messages of the file in one string, so each is searched for and not
  // compared whole.
  EXPECT_NE(g.levelFault[3].find(file3 + ": object 1 (ground): field 'width' is -1"), std::string::npos);
  EXPECT_NE(g.levelFault[3].find(file3 + ": object 11 (enemies): field 'fly' is 7, must be 0..3"), std::string::npos);
  EXPECT_FALSE(g.levelReady[2]);
  EXPECT_NE(g.levelFault[2].find("level02.tmj: no level file"), std::string::npos);

  // One line per fault, one line for all the missing files.
  ASSERT_EQ(h.console.lines.size(), 3u);
  // Levels 1 and 3 have files, which leaves 2 by itself and 4 to 30 as one range. It is the third
  // line, after the two faults of level 3.
  EXPECT_EQ(h.console.lines[2], dir.string() + ": no level file for levels 2, 4..30");

  // Entering the faulty level names its first fault once.
  h.console.lines.clear();
  h.enterLevel(3);
  // Several ticks, to show that the message is not repeated while the game stays at the level.
  h.ticks(3);
  std::vector<std::string> said;
  // Keeps the lines that say "level 3" with a blank; the file name level03.tmj does not match by
  // itself.
  for (const std::string& l : h.console.lines)
    if (l.find("level 3") != std::string::npos) said.push_back(l);
  ASSERT_EQ(said.size(), 1u);
  // The file has two faults, so the first is quoted and the other is counted as "1 more".
  EXPECT_EQ(said[0],
            "level 3 cannot be played: " + file3 +
                ": object 1 (ground): field 'width' is -1, must be a finite number from 0 to 100000 (and 1 more)");
  // The refused level must not have started.
  EXPECT_EQ(g.levelRunning, 0);
}

TEST_F(LevelDirectory, AFileFullOfFaultsKeepsTheConsoleShort) {
  json m = goodMap();
  for (int k = 0; k < 500; ++k) layerOf(m, "water")["objects"].push_back(point(1000 + k, 0, 0));
  write("level01.tmj", m.dump());
  h.console.lines.clear();
  readLevels(h.g(), dir.string());
  // 501 faults: the count, then a point in water for every one of the 500.
  EXPECT_EQ(std::count(h.g().levelFault[1].begin(), h.g().levelFault[1].end(), '\n'), 500);
  // 20 faults, one line for the rest and one for the missing files make 22. The rest is 501 - 20 =
  // 481, named at index 20.
  ASSERT_EQ(h.console.lines.size(), 22u);
  EXPECT_EQ(h.console.lines[20], (dir / "level01.tmj").string() + ": 481 more faults");
}

// A browser reads the files a display frame at a time before the game needs them;
// what the game then has, and says, is what reading them at once gives.
TEST_F(LevelDirectory, FilesReadAheadGiveTheSameLevelsAndMessages) {
  write("level01.tmj", goodMap().dump());
  json bad = goodMap();
  objectOf(bad, "ground", 0)["width"] = -1;
  write("level03.tmj", bad.dump());
  // Reads the folder with the first files already fetched, and returns the console lines followed
  // by ready flag, music track and fault text of all 30 levels. One comparison of two such lists
  // thus covers both what the game says and what it holds.
  auto read = [&](int ahead) {
    LevelsAhead early(dir.string());
    for (int k = 0; k < ahead; ++k) early.readNext();
    // Cleared after the early reads, so the list holds what readLevels itself prints.
    h.console.lines.clear();
    readLevels(h.g(), dir.string(), &early);
    std::vector<std::string> seen = h.console.lines;
    for (int n = 1; n <= 30; ++n)
      seen.push_back(std::to_string(h.g().levelReady[n]) + " " + std::to_string(h.g().levels[n].musicTrack) + " " +
                     h.g().levelFault[n]);
    return seen;
  };
  const std::vector<std::string> atOnce = read(0);
  // 1 and 3 stop part of the way, with 3 just taking in the faulty level03.tmj, and readLevels has
  // to deal with the remainder; 30 fetches every level beforehand.
  for (int ahead : {1, 3, 30}) EXPECT_EQ(read(ahead), atOnce) << ahead << " read ahead";
  LevelsAhead early(dir.string());
  // Starts at 1 because the loop body does not count the last call, the one that returns false: 29
  // calls return true and the 30th returns false.
  int calls = 1;
  while (early.readNext()) ++calls;
  EXPECT_EQ(calls, 30);
}

// The folder itself does not exist, which must end in the same single line as a folder with no
// level files and not in an exception.
TEST_F(LevelDirectory, AFolderWithoutLevelsIsOneLine) {
  readLevels(h.g(), (dir / "nothing-here").string());
  ASSERT_EQ(h.console.lines.size(), 1u);
  EXPECT_NE(h.console.lines[0].find("no level file for levels 1..30"), std::string::npos);
  for (int n = 1; n <= 30; ++n) EXPECT_FALSE(h.g().levelReady[n]);
}

// A name that is there but cannot be read gets a message of its own, "cannot be read", and is not
// listed as having no level file.
TEST_F(LevelDirectory, AnUnreadableFileIsAFaultNotACrash) {
  fs::create_directories(dir / "level05.tmj");  // a folder where the file should be
  readLevels(h.g(), dir.string());
  EXPECT_FALSE(h.g().levelReady[5]);
  EXPECT_NE(h.g().levelFault[5].find("level05.tmj: cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace hs::test
