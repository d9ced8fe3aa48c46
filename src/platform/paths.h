#pragma once
// The game holds every path as UTF-8. POSIX takes those bytes as they are;
// Windows' narrow calls would read them in the ANSI code page, so there every
// path goes through the wide calls (a user folder named "Jürgen" must work).

#include <string>

namespace hs {

/// A path separator: '/' everywhere, '\\' too on Windows.
inline bool isSeparator(char c) {
#ifdef _WIN32
  if (c == '\\') return true;
#endif
  return c == '/';
}

/// Something is at `path` (stat's view: a link counts by what it points at).
bool pathExists(const std::string& path);
/// `path` is a folder.
bool isFolder(const std::string& path);
/// Makes the folder `dir`; one that is there already is no failure. errno says why not.
bool makeFolder(const std::string& dir);
/// The folder `dir` lets this user make files in it. errno says why not.
bool folderWritable(const std::string& dir);
/// Renames `from` to `to`, which must be free. errno says why not.
bool renamePath(const std::string& from, const std::string& to);

#ifdef _WIN32
std::wstring widePath(const std::string& utf8);
std::string utf8Of(const wchar_t* wide);
/// GetLastError's text for `code`, in one line.
std::string windowsErrorText(unsigned long code);
#endif

}  // namespace hs
