/*
 * Takes an exclusive lock in the constructor and gives it up in the destructor, so the lock lasts
 * as long as the object. Both platforms hand waitFor one non-blocking try to repeat. A failed open
 * or lock leaves held_ false and the reason in error_, for the caller to check.
 */
#include "platform/folder_lock.h"

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "platform/paths.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace hs {
namespace {

// Polled rather than blocking, so that the wait is bounded.
template <class Try>
bool waitFor(int patienceMs, Try tryOnce) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
  for (;;) {
    // The try comes before the clock, so a patience of 0 still gets one attempt.
    if (tryOnce()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

#ifdef _WIN32

FolderLock::FolderLock(const std::string& folder, int patienceMs) {
  const std::string path = folder + "\\.lock";
  // The wide call: the ANSI one cannot open a folder named in other letters.
  HANDLE h = CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error_ = "cannot open " + path + ": " + windowsErrorText(GetLastError());
    return;
  }
  handle_ = h;
  // The zeroed OVERLAPPED puts the locked range at byte 0, one byte long; it may lie past the end
  // of an empty file. The destructor must unlock this same range.
  held_ = waitFor(patienceMs, [h] {
    OVERLAPPED at{};
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
  });
  if (!held_) error_ = path + " is held by another game";
}

FolderLock::~FolderLock() {
  if (!handle_) return;
  if (held_) {
    OVERLAPPED at{};
    UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &at);
  }
  CloseHandle(static_cast<HANDLE>(handle_));
}

#else

FolderLock::FolderLock(const std::string& folder, int patienceMs) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = "cannot open the folder " + folder + ": " + std::strerror(errno);
    return;
  }
  int failure = 0;  // a reason waiting cannot mend, as ENOLCK on a file system without locks
  // True ends the wait, for a lock taken or for a failure waiting cannot mend, so held_ below
  // checks both. EWOULDBLOCK and EINTR are tried again.
  const bool done = waitFor(patienceMs, [this, &failure] {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) failure = errno;
    return failure != 0;
  });
  held_ = done && failure == 0;
  if (failure != 0)
    error_ = "cannot lock the folder " + folder + ": " + std::strerror(failure);
  else if (!held_)
    error_ = "the folder " + folder + " is locked by another game";
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

#endif

}  // namespace hs
