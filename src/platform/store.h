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
  /// From now on a save never lowers `key` below what another writer has stored
  /// meanwhile, if that is a whole number from `lowest` to `highest` (anything else
  /// is damage, and the save replaces it). A store with no other writer ignores it.
  virtual void keepHighest(const std::string& key, double lowest, double highest) {
    (void)key, (void)lowest, (void)highest;
  }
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

/// One JSON object in a file. Every save takes the folder's lock, reads the file
/// afresh and replaces it atomically (writeFileAtomically) with what it held and
/// the saved pairs over it: keys the game does not own and keys this run did not
/// save stay as the last writer left them, and a keepHighest key keeps the higher
/// of the two. So two games on one folder both keep what they earned.
/// A file that is not JSON is moved aside under a new name, with a message, and
/// the store starts empty. A file that exists but cannot be read (no permission,
/// not a regular file, too large, nested too deep) is never written over: the run
/// goes on with the values in memory and says so once.
/// Opening it removes the temporaries of saves that an earlier run was killed in.
class FileStore : public Store {
 public:
  FileStore(std::string path, Console& console);
  std::optional<double> get(const std::string& key) const override;
  bool save(const std::map<std::string, double>& pairs) override;
  std::string describe() const override { return "saved progress " + path_; }
  void keepHighest(const std::string& key, double lowest, double highest) override {
    highest_[key] = {lowest, highest};
  }
  const std::string& path() const { return path_; }
  /// Where an unreadable file was moved, if it was.
  const std::string& movedAside() const { return movedAside_; }
  /// From now on saves stay in memory and return false, quietly (the caller has
  /// said why, as when the save folder cannot be written).
  void holdSaves() { held_ = true; }

  /// Test hook: stop a save after the temporary file is written, before the rename.
  bool failBeforeRename = false;

 private:
  struct OnDisk;
  OnDisk readFile() const;
  bool moveAside(const OnDisk& disk);
  void adopt(nlohmann::json doc);

  std::string path_;
  Console& console_;
  std::map<std::string, std::pair<double, double>> highest_;  // key: the range that counts
  bool lockReported_ = false;
  nlohmann::json doc_ = nlohmann::json::object();  // everything the file held
  std::map<std::string, double> values_;
  std::string movedAside_;
  bool held_ = false;
  mutable std::set<std::string> reported_;
};

}  // namespace hs
