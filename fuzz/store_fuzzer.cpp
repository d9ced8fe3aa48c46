// The progress store on any bytes, through a real file: reading never fails hard,
// a save keeps every key of the file it did not write, as it stands, and never
// lowers the highest level; a file too large or too deep is left alone.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/json_read.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

class NullConsole : public hs::Console {
 public:
  void print(const std::string&) override {}
};

void check(bool ok) {
  if (!ok) std::abort();
}

const fs::path& folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("hs-store-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const auto& e : fs::directory_iterator(folder())) fs::remove_all(e.path());
  const fs::path file = folder() / "progress.json";
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << text;
  NullConsole console;
  hs::FileStore store(file.string(), console);
  store.keepHighest("a", 1, 31);
  const hs::JsonRead read = hs::parseJson(text);
  const nlohmann::json& before = read.value;
  if (size > hs::kMaxStoreBytes || read.status == hs::JsonRead::Status::TooDeep) {  // left alone, however it looks
    check(!store.save({{"a", 5}}) && slurp(file) == text);
    return 0;
  }
  // A level another game stored is kept if it is higher and one the game writes.
  double a = 5;
  if (before.is_object() && before.contains("a") && before["a"].is_number()) {
    const double theirs = before["a"].get<double>();
    if (theirs > a && theirs <= 31 && theirs == std::floor(theirs)) a = theirs;
  }
  if (!store.save({{"a", 5}})) {  // only when the saved file would pass the size cap
    check(text.size() + 8 > hs::kMaxStoreBytes && slurp(file) == text);
    return 0;
  }
  check(store.get("a") == a);
  const nlohmann::json after = nlohmann::json::parse(slurp(file), nullptr, false);
  check(after.is_object() && after["a"] == a);
  if (before.is_object()) {
    check(store.movedAside().empty());
    for (const auto& [key, value] : before.items())
      if (key != "a") check(after.contains(key) && after[key] == value);
  } else {
    check(slurp(store.movedAside()) == text);  // moved aside whole
  }
  hs::FileStore again(file.string(), console);
  check(again.get("a") == a);
  return 0;
}
