/*
 * Keeps named numbers in memory and, in FileStore, writes them through to a JSON file. The
 * constructor fills doc_ with the whole object and values_ with its numbers; get answers from
 * values_, and save updates both before writing doc_. Once held_ is set, saves change memory only,
 * which protects a file that could not be read or moved.
 */
#include "platform/store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace hs {

std::optional<double> MemoryStore::get(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::save(const std::map<std::string, double>& pairs) {
  for (const auto& [k, v] : pairs) values[k] = v;
  ++saves;
  return true;
}

namespace {

// Tries path.unreadable-1, then -2 and so on, because rename would replace an existing file. lstat
// does not follow links, so a dangling link also counts as taken.
std::string freeAsideName(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string candidate = path + ".unreadable-" + std::to_string(n);
    struct stat st;
    if (::lstat(candidate.c_str(), &st) != 0) return candidate;
  }
}

}  // namespace

FileStore::FileStore(std::string path, Console& console) : path_(std::move(path)), console_(console) {
  FileRead file = readSmallFile(path_, kMaxStoreBytes);
  if (file.status == FileRead::Status::Missing) return;  // first run
  if (file.status == FileRead::Status::Failed) {
    held_ = true;
    console_.print("saved progress " + path_ + " cannot be read (" + file.error +
                   "); playing on without it, and it is left as it is: nothing will be saved");
    return;
  }
  nlohmann::json doc = nlohmann::json::parse(file.text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    movedAside_ = freeAsideName(path_);
    if (::rename(path_.c_str(), movedAside_.c_str()) == 0) {
      console_.print("saved progress " + path_ + " is unreadable (" +
                     (doc.is_discarded() ? std::string("not JSON") : std::string("not a JSON object")) +
                     "); moved it to " + movedAside_ + " and started afresh");
    } else {
      // The bad file is still in place, so saving now would overwrite it.
      held_ = true;
      console_.print("saved progress " + path_ + " is unreadable and could not be moved aside (" +
                     std::strerror(errno) + "); starting afresh without touching it");
      movedAside_.clear();
    }
    return;
  }
  doc_ = std::move(doc);
  // Only numbers enter values_; strings, lists and the rest stay in doc_, so the next save writes
  // them back.
  for (const auto& [key, value] : doc_.items())
    if (value.is_number() && std::isfinite(value.get<double>())) values_[key] = value.get<double>();
}

std::optional<double> FileStore::get(const std::string& key) const {
  auto it = values_.find(key);
  // insert reports true only the first time a key goes in, which keeps a lookup made every frame
  // from repeating the message.
  if (it != values_.end()) return it->second;
  // A key the game asks for but the file holds as something else: say so once.
  if (auto d = doc_.find(key); d != doc_.end() && reported_.insert(key).second)
    console_.print("saved progress " + path_ + ": key \"" + key + "\" is not a number; ignored");
  return std::nullopt;
}

bool FileStore::save(const std::map<std::string, double>& pairs) {
  for (const auto& [k, v] : pairs) {
    values_[k] = v;
    // Whole numbers are stored without a fraction, 3.0 as 3. Below 1e15 a double holds every whole
    // number exactly, so the cast loses nothing.
    if (v == std::floor(v) && std::abs(v) < 1e15)
      doc_[k] = static_cast<long long>(v);
    else
      doc_[k] = v;
  }
  // The pairs are already in memory, so get returns the new values even when this or the write
  // below fails.
  if (held_) return false;
  std::string error;
  if (!writeFileAtomically(path_, doc_.dump() + "\n", error, failBeforeRename)) {
    console_.print("could not save progress: " + error);
    return false;
  }
  return true;
}

}  // namespace hs
