#pragma once
// The key-value store of numbers: read from memory, saved to one JSON file.

#include <map>
#include <optional>
#include <string>

#include "platform/console.h"

namespace hs {

class Store {
 public:
  virtual ~Store() = default;
  /// Nothing if the key was never saved. A lookup in memory, cheap every frame.
  virtual std::optional<double> get(const std::string& key) const = 0;
  /// Saves the pairs; false (after a message) if they could not be written.
  virtual bool save(const std::map<std::string, double>& pairs) = 0;
};

class MemoryStore : public Store {
 public:
  std::optional<double> get(const std::string& key) const override;
  bool save(const std::map<std::string, double>& pairs) override;
  std::map<std::string, double> values;
  int saves = 0;
};

/// One JSON object in a file. Every save writes a temporary file beside it,
/// flushes it to disk and renames it over the old one, so a crash never leaves a
/// half-written file. An unreadable file is moved aside under a new name, with a
/// message, and the store starts empty: nothing is silently overwritten.
class FileStore : public Store {
 public:
  FileStore(std::string path, Console& console);
  std::optional<double> get(const std::string& key) const override;
  bool save(const std::map<std::string, double>& pairs) override;
  const std::string& path() const { return path_; }
  /// Where an unreadable file was moved, if it was.
  const std::string& movedAside() const { return movedAside_; }

  /// Test hook: stop a save after the temporary file is written, before the rename.
  bool failBeforeRename = false;

 private:
  std::string path_;
  Console& console_;
  std::map<std::string, double> values_;
  std::string movedAside_;
};

/// Writes `text` to `path` through a flushed temporary file and a rename.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         bool stopBeforeRename = false);

}  // namespace hs
