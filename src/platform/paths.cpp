/*
 * Answers questions about paths and makes or renames them, with one set of functions per platform.
 * The Windows half passes each UTF-8 path through widePath to the wide calls; the POSIX half hands
 * the bytes over unchanged.
 */
#include "platform/paths.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hs {

#ifdef _WIN32

std::wstring widePath(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call measures, the second fills. With the length given, n counts no terminating
  // zero.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

std::string utf8Of(const wchar_t* wide) {
  // A length of -1 makes n count the terminating zero: "C:" gives 3, and 2 are left after
  // pop_back. So n is 1 for empty text and 0 on failure.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, s.data(), n, nullptr, nullptr);
  s.pop_back();  // the terminating zero
  return s;
}

std::string windowsErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the cast pointer, so LocalFree must release it.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string s = text ? utf8Of(text) : std::string();
  if (text) LocalFree(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
  if (s.empty()) s = "error " + std::to_string(code);
  return s;
}

bool pathExists(const std::string& path) {
  return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isFolder(const std::string& path) {
  const DWORD a = GetFileAttributesW(widePath(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A drive ("C:") is no folder to make, but it is there.
bool makeFolder(const std::string& dir) {
  return _wmkdir(widePath(dir).c_str()) == 0 || errno == EEXIST || isFolder(dir);
}

bool folderWritable(const std::string& dir) { return _waccess(widePath(dir).c_str(), 2) == 0; }

bool renamePath(const std::string& from, const std::string& to) {
  return _wrename(widePath(from).c_str(), widePath(to).c_str()) == 0;
}

#else

bool pathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolder(const std::string& dir) { return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST; }

// Making a file in a folder takes search permission as well as write.
bool folderWritable(const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

// POSIX rename replaces a file already at `to`, so the caller must make sure the name is free.
bool renamePath(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

#endif

}  // namespace hs
