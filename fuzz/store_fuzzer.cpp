// The progress store on any bytes, through a real file: reading never fails hard,
// and a save keeps every key of the file it did not write, as it stands.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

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
  const nlohmann::json before = nlohmann::json::parse(text, nullptr, false);
  if (size > hs::kMaxStoreBytes) {  // left alone, however it looks
    check(!store.save({{"a", 5}}) && slurp(file) == text);
    return 0;
  }
  check(store.save({{"a", 5}}));
  check(store.get("a") == 5.0);
  const nlohmann::json after = nlohmann::json::parse(slurp(file), nullptr, false);
  check(after.is_object() && after["a"] == 5);
  if (before.is_object()) {
    check(store.movedAside().empty());
    for (const auto& [key, value] : before.items())
      if (key != "a") check(after.contains(key) && after[key] == value);
  } else {
    check(slurp(store.movedAside()) == text);  // moved aside whole
  }
  hs::FileStore again(file.string(), console);
  check(again.get("a") == 5.0);
  return 0;
}
