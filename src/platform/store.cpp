/*
 * Keeps numbers by key in memory and, in FileStore, mirrors them to one JSON file. Opening the
 * file fills doc_, the whole object, and values_, its finite numbers, from which get answers. A
 * save takes the folder's lock, rereads the file, lays the pairs over it, adopts the result and
 * writes it out. Once held_ is set, saves change memory only and return false; nothing here clears
 * it.
 */
#include "platform/store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/folder_lock.h"
#include "platform/json_read.h"
#include "platform/paths.h"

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

std::string freeAsideName(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string candidate = path + ".unreadable-" + std::to_string(n);
#ifdef _WIN32
    if (!pathExists(candidate)) return candidate;
#else
    struct stat st;
    // lstat also sees a symlink whose target is gone, so such a name counts as taken.
    if (::lstat(candidate.c_str(), &st) != 0) return candidate;
#endif
  }
}

}  // namespace

// What one read of the file found. NotJson text may be moved aside; an Unreadable file stays where
// it is. Those two set why, and Object sets doc.
struct FileStore::OnDisk {
  enum class State { Missing, Object, NotJson, Unreadable };
  State state = State::Missing;
  nlohmann::json doc;
  std::string why;
};

FileStore::OnDisk FileStore::readFile() const {
  OnDisk disk;
  FileRead file = readSmallFile(path_, kMaxStoreBytes);
  if (file.status == FileRead::Status::Missing) return disk;
  disk.state = OnDisk::State::Unreadable;
  if (file.status == FileRead::Status::Failed) {
    disk.why = file.error;
    return disk;
  }
  JsonRead json = parseJson(file.text);
  if (json.status == JsonRead::Status::TooDeep) {
    disk.why = json.error;
    return disk;
  }
  disk.state = OnDisk::State::NotJson;
  if (!json.ok()) {
    disk.why = "not JSON";
  } else if (!json.value.is_object()) {
    disk.why = "not a JSON object";
  } else {
    disk.state = OnDisk::State::Object;
    disk.doc = std::move(json.value);
  }
  return disk;
}

// True leaves path_ free for a new file. On failure held_ is set, since a later save would
// otherwise replace the file that could not be moved.
bool FileStore::moveAside(const OnDisk& disk) {
  movedAside_ = freeAsideName(path_);
  if (renamePath(path_, movedAside_)) {
    console_.print("saved progress " + path_ + " is unreadable (" + disk.why + "); moved it to " + movedAside_ +
                   " and started afresh");
    return true;
  }
  held_ = true;
  console_.print("saved progress " + path_ + " is unreadable and could not be moved aside (" + std::strerror(errno) +
                 "); starting afresh without touching it");
  movedAside_.clear();
  return false;
}

// Replaces both views together: doc_ keeps strings, nested values and foreign keys so that a save
// can write them back, while values_ holds just what get may return.
void FileStore::adopt(nlohmann::json doc) {
  doc_ = std::move(doc);
  values_.clear();
  for (const auto& [key, value] : doc_.items())
    if (value.is_number() && std::isfinite(value.get<double>())) values_[key] = value.get<double>();
}

FileStore::FileStore(std::string path, Console& console) : path_(std::move(path)), console_(console) {
  FolderLock lock(folderOf(path_));
  // Without the lock, a temporary could belong to a save another game is making right now.
  if (lock.held()) removeStaleTemporaries(path_);
  OnDisk disk = readFile();
  switch (disk.state) {
    case OnDisk::State::Missing:  // first run
      return;
    case OnDisk::State::Unreadable:
      held_ = true;
      console_.print("saved progress " + path_ + " cannot be read (" + disk.why +
                     "); playing on without it, and it is left as it is: nothing will be saved");
      return;
    case OnDisk::State::NotJson:
      // The result can be ignored: either way the store starts empty, and a failed move has set
      // held_.
      moveAside(disk);
      return;
    case OnDisk::State::Object:
      adopt(std::move(disk.doc));
      return;
  }
}

std::optional<double> FileStore::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it != values_.end()) return it->second;
  // A key the game asks for but the file holds as something else: say so once.
  if (auto d = doc_.find(key); d != doc_.end() && reported_.insert(key).second)
    console_.print("saved progress " + path_ + ": key \"" + key + "\" is not a number; ignored");
  return std::nullopt;
}

bool FileStore::save(const std::map<std::string, double>& pairs) {
  for (const auto& [k, v] : pairs) values_[k] = v;
  if (held_) return false;
  // Held until return, so no other game that takes the lock can save between the read and the
  // replacement.
  FolderLock lock(folderOf(path_));
  if (!lock.held() && !lockReported_) {
    lockReported_ = true;
    console_.print("saved progress " + path_ + ": " + lock.error() + "; saving without the lock");
  }
  // Another game may have saved since this one last read: build on what it left.
  OnDisk disk = readFile();
  // The base when the file is missing or has just been moved aside: what this run last adopted is
  // written again, not the pairs alone.
  nlohmann::json doc = doc_;
  switch (disk.state) {
    case OnDisk::State::Missing:
      break;
    case OnDisk::State::Unreadable:
      held_ = true;
      console_.print("saved progress " + path_ + " can no longer be read (" + disk.why +
                     "); it is left as it is: nothing more will be saved");
      return false;
    case OnDisk::State::NotJson:
      if (!moveAside(disk)) return false;
      break;
    case OnDisk::State::Object:
      doc = std::move(disk.doc);
      break;
  }
  for (const auto& [k, mine] : pairs) {
    double v = mine;
    if (auto range = highest_.find(k); range != highest_.end()) {
      if (auto theirs = doc.find(k); theirs != doc.end() && theirs->is_number()) {
        const double t = theirs->get<double>();
        // With a range of 0 to 90 and 5 to save, a stored 12 wins; a stored 200 or 12.5 does not
        // count, and 5 replaces it.
        if (t >= range->second.first && t <= range->second.second && t == std::floor(t) && t > v) v = t;
      }
    }
    // Whole numbers go out as 3, not 3.0; the bound keeps the cast within long long.
    if (v == std::floor(v) && std::abs(v) < 1e15)
      doc[k] = static_cast<long long>(v);
    else
      doc[k] = v;
  }
  // Comes before the write, so memory has the merged values, another game's included, even if the
  // write then fails.
  adopt(doc);
  const std::string text = doc_.dump() + "\n";
  if (text.size() > kMaxStoreBytes) {  // the next start could not read it back
    console_.print("could not save progress: " + path_ + " would be " + std::to_string(text.size()) +
                   " bytes, more than the " + std::to_string(kMaxStoreBytes) + " it may hold; it is left as it is");
    return false;
  }
  std::string error;
  if (!writeFileAtomically(path_, text, error, failBeforeRename)) {
    console_.print("could not save progress: " + error);
    return false;
  }
  return true;
}

}  // namespace hs
