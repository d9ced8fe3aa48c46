// platform/files.h on Windows: the same promises through the wide file API.
#include "platform/files.h"

#include <windows.h>

#include <atomic>
#include <cwctype>
#include <vector>

#include "platform/paths.h"

namespace hs {
namespace {

// Reads the thread's last error, so it has to run straight after the failing call: another API
// call in between may replace the code.
std::string why() { return windowsErrorText(GetLastError()); }

// Owns one file handle and closes it once. CreateFileW reports failure as INVALID_HANDLE_VALUE,
// not null, so that value stands for "nothing to close".
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (ok()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  // CloseHandle's own failure, for the writes that must know.
  bool close() {
    const bool closed = CloseHandle(h_) != 0;
    // Cleared even when CloseHandle failed, so that the destructor does not close the same handle
    // again.
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

// WriteFile takes a 32-bit count, so the bytes go out in pieces of at most 1 GiB; a short write
// goes on from where it stopped. Empty input succeeds without a call.
bool writeAll(HANDLE h, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!WriteFile(h, p, chunk, &n, nullptr)) return false;
    p += n;
    left -= n;
  }
  return true;
}

// Where the file's own name starts: after the last separator.
std::size_t nameStart(const std::string& path) {
  // "saves/game.json" gives 6, a bare "game.json" gives 0, and a path ending in a separator gives
  // its full length, an empty name.
  std::size_t cut = path.size();
  while (cut > 0 && !isSeparator(path[cut - 1])) --cut;
  return cut;
}

// Six letters or digits, the shape mkostemp gives the temporaries elsewhere, so
// that removeStaleTemporaries knows them.
std::string sixLetters() {
  static std::atomic<unsigned long long> counter{0};
  static const char kAlnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The process id keeps two running games apart, the counter two calls within one clock tick. Six
  // base-62 digits can still collide, which writeFileAtomically answers by trying another name.
  unsigned long long x = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64() ^
                         (++counter * 0x9E3779B97F4A7C15ull);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  std::string s;
  for (int i = 0; i < 6; ++i, x /= 62) s += kAlnum[x % 62];
  return s;
}

bool isStaleName(const std::wstring& name, const std::wstring& prefix) {
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  // iswalnum may also accept letters beyond ASCII, which sixLetters never makes; the second test
  // refuses those.
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (!iswalnum(name[i]) || name[i] > 0x7f) return false;
  return true;
}

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t cut = nameStart(path);
  // "game.json" gives ".", "/game.json" keeps its root "/", and "saves/game.json" gives "saves"
  // without the separator.
  if (cut == 0) return ".";
  return cut == 1 ? path.substr(0, 1) : path.substr(0, cut - 1);
}

FileRead readSmallFile(const std::string& path, std::size_t maxBytes) {
  FileRead r;
  // Backup semantics: a folder opens too, so it can be told apart from a missing file.
  Handle h(CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.ok()) {
    // Kept at once, since it is needed twice: to tell a missing file from a failure, and for the
    // message.
    const DWORD e = GetLastError();
    r.status =
        e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? FileRead::Status::Missing : FileRead::Status::Failed;
    r.error = windowsErrorText(e);
    return r;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info)) {
    r.error = why();
    return r;
  }
  const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // Asked before the file type, so that a folder gets its own message.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    r.error = "not a regular file: a folder";
  } else if (GetFileType(h.get()) != FILE_TYPE_DISK) {
    r.error = "not a regular file";
  } else if (size > maxBytes) {
    r.error = std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " it may hold";
  } else {
    // The file may grow while it is read: read one byte past the cap to see it.
    std::vector<char> buf(64 * 1024);
    bool failed = false;
    // Stops at the end of the file or once the text is past the cap. With a cap of 65536 and a
    // file grown to 70000, the first full read reaches 65536 and the loop goes on; the next passes
    // the cap and the file is refused.
    while (r.text.size() <= maxBytes) {
      DWORD n = 0;
      if (!ReadFile(h.get(), buf.data(), static_cast<DWORD>(buf.size()), &n, nullptr)) {
        r.error = why();
        failed = true;
        break;
      }
      if (n == 0) break;
      r.text.append(buf.data(), n);
    }
    if (!failed && r.text.size() > maxBytes)
      r.error = "more than the " + std::to_string(maxBytes) + " bytes it may hold";
    else if (!failed)
      r.status = FileRead::Status::Read;
  }
  // A caller never sees part of a file: text survives only with the status Read.
  if (r.status != FileRead::Status::Read) r.text.clear();
  return r;
}

bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& error) {
  const std::wstring wide = widePath(path);
  // CREATE_ALWAYS empties an existing file at once, so unlike writeFileAtomically a failure here
  // does not keep the old contents.
  Handle h(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
  if (!h.ok()) {
    error = "cannot write " + path + ": " + why();
    return false;
  }
  bool ok = writeAll(h.get(), bytes);
  // The message is built before GetFileType and close can change the last error.
  if (!ok) error = "cannot write " + path + ": " + why();
  const bool regular = GetFileType(h.get()) == FILE_TYPE_DISK;
  // A failed close counts as a failed write, but does not replace the message of an earlier one.
  if (!h.close() && ok) {
    error = "cannot write " + path + ": " + why();
    ok = false;
  }
  // Removes the half-written file; a device or pipe opened by name is left alone.
  if (!ok && regular) DeleteFileW(wide.c_str());
  return ok;
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error, bool stopBeforeRename) {
  const std::string folder = folderOf(path);
  const std::string base = path.substr(nameStart(path));
  // A name of its own for every save: two games saving into one folder never
  // write into each other's file, and CREATE_NEW never opens one that is there.
  std::string tmp;
  std::wstring wtmp;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    tmp = folder + "/." + base + "." + sixLetters();
    wtmp = widePath(tmp);
    raw = CreateFileW(wtmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a name already taken is worth another try; a missing folder or a refused permission
    // would fail the same way each time.
    if (raw == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  Handle h(raw);
  if (!h.ok()) {
    error = "cannot write a temporary file in " + folder + ": " + why();
    return false;
  }
  // The order matters: why() comes before calls that may change the error, and the close before
  // the delete, because the file was opened without sharing and cannot be deleted while open.
  auto fail = [&](const std::string& what) {
    error = what + ": " + why();
    h.close();
    DeleteFileW(wtmp.c_str());
    return false;
  };
  if (!writeAll(h.get(), text)) return fail("cannot write " + tmp);
  // Flushed before the move, so that the final name does not come to stand for data still waiting
  // in the cache.
  if (!FlushFileBuffers(h.get())) return fail("cannot flush " + tmp);
  if (!h.close()) {
    error = "cannot flush " + tmp + ": " + why();
    DeleteFileW(wtmp.c_str());
    return false;
  }
  // Leaves the finished temporary beside the untouched old file and reports success.
  if (stopBeforeRename) return true;
  // Write-through: the move is on disk before it returns, as the folder's flush does elsewhere.
  if (!MoveFileExW(wtmp.c_str(), widePath(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot replace " + path + ": " + why();
    DeleteFileW(wtmp.c_str());
    return false;
  }
  return true;
}

bool replaceRegularFile(const std::string& path, const std::string& text, std::string& error) {
  const DWORD a = GetFileAttributesW(widePath(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set and would pass for a folder, so it is ruled out
  // first; a path without a file then goes on to be created.
  if (a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    error = "cannot write " + path + ": not a regular file, and it is not replaced";
    return false;
  }
  return writeFileAtomically(path, text, error);
}

int removeStaleTemporaries(const std::string& path) {
  const std::string folder = folderOf(path);
  const std::wstring prefix = L"." + widePath(path.substr(nameStart(path))) + L".";
  WIN32_FIND_DATAW f;
  // The wildcard only narrows the search, as it also matches longer endings; isStaleName decides.
  HANDLE h = FindFirstFileW(widePath(folder + "\\" + utf8Of(prefix.c_str()) + "*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::wstring> stale;
  do {
    if (!(f.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
        isStaleName(f.cFileName, prefix))
      stale.push_back(widePath(folder) + L"\\" + f.cFileName);
  } while (FindNextFileW(h, &f));
  FindClose(h);
  int removed = 0;
  // Deleted after the search is closed, so the listing does not change under it. A temporary its
  // writer still holds open refuses deletion and is not counted.
  for (const std::wstring& file : stale) removed += DeleteFileW(file.c_str()) ? 1 : 0;
  return removed;
}

}  // namespace hs
