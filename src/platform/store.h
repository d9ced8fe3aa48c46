#pragma once
// The key-value store of numbers: read from memory, saved to one JSON file.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/console.h"
#include "platform/files.h"

namespace hs {

class Store {
 public:
  virtual ~Store() = default;
  /// Nothing if the key was never saved. A lookup in memory, cheap every frame.
  virtual std::optional<double> get(const std::string& key) const = 0;
  /// Saves the pairs; false (after a message) if they could not be written.
  virtual bool save(const std::map<std::string, double>& pairs) = 0;
  /// How messages about its values name it: "saved progress FILE".
  virtual std::string describe() const { return "saved progress"; }
};

class MemoryStore : public Store {
 public:
  std::optional<double> get(const std::string& key) const override;
  bool save(const std::map<std::string, double>& pairs) override;
  std::map<std::string, double> values;
  int saves = 0;
};

/// A progress file larger than this is not one the game wrote; it is left alone.
constexpr std::size_t kMaxStoreBytes = 1 << 20;

/// One JSON object in a file. Every save replaces the file atomically
/// (writeFileAtomically), keeping every key the game does not own as it stands.
/// A file that is not JSON is moved aside under a new name, with a message, and
/// the store starts empty. A file that exists but cannot be read (no permission,
/// not a regular file, too large) is never written over: the run goes on with
/// the values in memory and says so once.
class FileStore : public Store {
 public:
  FileStore(std::string path, Console& console);
  std::optional<double> get(const std::string& key) const override;
  bool save(const std::map<std::string, double>& pairs) override;
  std::string describe() const override { return "saved progress " + path_; }
  const std::string& path() const { return path_; }
  /// Where an unreadable file was moved, if it was.
  const std::string& movedAside() const { return movedAside_; }
  /// From now on saves stay in memory and return false, quietly (the caller has
  /// said why, as when the save folder cannot be written).
  void holdSaves() { held_ = true; }

  /// Test hook: stop a save after the temporary file is written, before the rename.
  bool failBeforeRename = false;

 private:
  std::string path_;
  Console& console_;
  nlohmann::json doc_ = nlohmann::json::object();  // everything the file held
  std::map<std::string, double> values_;
  std::string movedAside_;
  bool held_ = false;
  mutable std::set<std::string> reported_;
};

}  // namespace hs
