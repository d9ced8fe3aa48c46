#pragma once
// An advisory lock on one folder, so that two games sharing a save folder take
// turns to read and replace the files in it. flock on the folder itself on POSIX
// (nothing is left behind); a LockFileEx'd ".lock" file in it on Windows, where a
// folder cannot carry a byte-range lock.

#include <string>

namespace hs {

class FolderLock {
 public:
  /// Waits up to `patienceMs` for whoever holds it: a stuck holder must not hang
  /// the game, which then goes on without the lock (held() false, error() why).
  explicit FolderLock(const std::string& folder, int patienceMs = 2000);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return held_; }
  const std::string& error() const { return error_; }

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  bool held_ = false;
  std::string error_;
};

}  // namespace hs
