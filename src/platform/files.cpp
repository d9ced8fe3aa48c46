#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace hs {
namespace {

std::string why() { return std::strerror(errno); }

bool writeAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A replaced file keeps its permissions; a new one gets 0666 less the umask, and
// always its owner's read and write (emscripten's umask reads as all bits set).
mode_t modeFor(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return (st.st_mode & 07777) | S_IRUSR | S_IWUSR;
  // umask can only be read by setting it; once, before any threads save.
  static const mode_t fresh = [] {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>((0666 & ~mask) | S_IRUSR | S_IWUSR);
  }();
  return fresh;
}

}  // namespace

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FileRead readSmallFile(const std::string& path, std::size_t maxBytes) {
  FileRead r;
#ifdef __EMSCRIPTEN__
  // Under Node, emscripten's open drops O_NONBLOCK and would wait on a FIFO: ask first.
  struct stat first {};
  if (::stat(path.c_str(), &first) == 0 && !S_ISREG(first.st_mode)) {
    r.status = FileRead::Status::Failed;
    r.error = S_ISDIR(first.st_mode) ? "not a regular file: a folder" : "not a regular file";
    return r;
  }
#endif
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    r.status = errno == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed;
    r.error = why();
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.error = why();
  } else if (!S_ISREG(st.st_mode)) {
    r.error = S_ISDIR(st.st_mode) ? "not a regular file: a folder" : "not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    r.error = std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " it may hold";
  } else {
    // The file may grow while it is read: read one byte past the cap to see it.
    std::vector<char> buf(64 * 1024);
    bool failed = false;
    while (r.text.size() <= maxBytes) {
      ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.error = why();
        failed = true;
        break;
      }
      if (n == 0) break;
      r.text.append(buf.data(), static_cast<std::size_t>(n));
    }
    if (!failed && r.text.size() > maxBytes)
      r.error = "more than the " + std::to_string(maxBytes) + " bytes it may hold";
    else if (!failed)
      r.status = FileRead::Status::Read;
  }
  ::close(fd);
  if (r.status != FileRead::Status::Read) r.text.clear();
  return r;
}

bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    error = "cannot write " + path + ": " + why();
    return false;
  }
  bool ok = writeAll(fd, bytes);
  if (!ok) error = "cannot write " + path + ": " + why();
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // close reports what a network file system could not write.
  if (::close(fd) != 0 && ok) {
    error = "cannot write " + path + ": " + why();
    ok = false;
  }
  if (!ok && regular) ::unlink(path.c_str());
  return ok;
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error, bool stopBeforeRename) {
  const std::string folder = folderOf(path);
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name of its own for every save: two games saving into one folder never
  // write into each other's file, and O_EXCL refuses any planted link.
  std::string tmp = folder + "/." + base + ".XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot write a temporary file in " + folder + ": " + why();
    return false;
  }
  auto fail = [&](const std::string& what) {
    error = what + ": " + why();
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  if (::fchmod(fd, modeFor(path)) != 0) return fail("cannot write " + tmp);
  if (!writeAll(fd, text)) return fail("cannot write " + tmp);
  if (::fsync(fd) != 0) return fail("cannot flush " + tmp);
  if (::close(fd) != 0) {
    error = "cannot flush " + tmp + ": " + why();
    ::unlink(tmp.c_str());
    return false;
  }
  if (stopBeforeRename) return true;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + why();
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename lives in the folder: flush it too, or a crash may undo it.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    const std::string dirError = synced ? std::string() : why();
    ::close(dir);
    if (!synced) {
      error = "cannot flush the folder " + folder + ": " + dirError;
      return false;
    }
  }
  return true;
}

bool replaceRegularFile(const std::string& path, const std::string& text, std::string& error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "cannot write " + path + ": not a regular file, and it is not replaced";
    return false;
  }
  return writeFileAtomically(path, text, error);
}

int removeStaleTemporaries(const std::string& path) {
  const std::string folder = folderOf(path);
  const auto slash = path.rfind('/');
  const std::string prefix = "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool mkstempName = true;  // six letters or digits, as mkostemp fills them
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
      mkstempName = mkstempName && std::isalnum(static_cast<unsigned char>(name[i]));
    struct stat st {};
    if (mkstempName && ::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      stale.push_back(folder + "/" + name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& f : stale) removed += ::unlink(f.c_str()) == 0 ? 1 : 0;
  return removed;
}

}  // namespace hs
