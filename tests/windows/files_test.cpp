// The file layer on Windows, run under Wine: UTF-8 names through the wide calls,
// the readers' refusals, the atomic save and the progress store's moving aside.
#include <gtest/gtest.h>
#include <windows.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/console.h"
#include "platform/decimal.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/paths.h"
#include "platform/store.h"

namespace hs {
namespace {

// A fresh folder under %TEMP% whose name no ANSI code page holds whole.
struct TempDir {
  // The process id keeps two runs at once apart and the static counter keeps two folders of one
  // run apart. GetTempPathW ends its answer with a backslash, so the name is joined on directly. A
  // failure is an EXPECT because ASSERT returns from its function with a value, which a
  // constructor cannot do.
  TempDir() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static int n = 0;
    path = utf8Of(base) + "hs Jürgen \xe2\x9c\x93 " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++n);
    EXPECT_TRUE(makeFolder(path)) << path;
  }
  ~TempDir() {
    SHFILEOPSTRUCTW op{};
    // The shell call reads a list of names, each ended by a null, with one more null to end the
    // list. The null added here ends the name and c_str() supplies the second; without it the call
    // would read on past the string.
    std::wstring from = widePath(path) + L'\0';
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // No prompt or progress window, which would hang a run with nobody watching.
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
  }
  // Counts the entries directly in the folder, leaving out "." and "..". A search that cannot
  // start gives -1, so that it is not taken for an empty folder.
  int count() const {
    WIN32_FIND_DATAW f;
    HANDLE h = FindFirstFileW(widePath(path + "\\*").c_str(), &f);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE) return -1;
    do n += wcscmp(f.cFileName, L".") != 0 && wcscmp(f.cFileName, L"..") != 0;
    while (FindNextFileW(h, &f));
    FindClose(h);
    return n;
  }
  std::string path;
};

TEST(WindowsFiles, ReadAndReplaceAFileUnderANonAsciiName) {
  TempDir dir;
  const std::string file = dir.path + "/Spielstand für Jürgen.json";
  std::string error;
  ASSERT_TRUE(writeFileAtomically(file, "first", error)) << error;
  // The second save meets a file that is already there, so replacing is covered as well as
  // creating.
  ASSERT_TRUE(writeFileAtomically(file, "second, longer", error)) << error;
  // The name really is the wide one, not its ANSI mangling.
  EXPECT_NE(GetFileAttributesW((widePath(dir.path) + L"\\Spielstand f\u00fcr J\u00fcrgen.json").c_str()),
            INVALID_FILE_ATTRIBUTES);
  FileRead r = readSmallFile(file, 1024);
  EXPECT_EQ(r.status, FileRead::Status::Read) << r.error;
  EXPECT_EQ(r.text, "second, longer");
  EXPECT_EQ(dir.count(), 1) << "a temporary file was left beside it";
  EXPECT_TRUE(pathExists(file));
  EXPECT_FALSE(isFolder(file));
  EXPECT_TRUE(isFolder(dir.path));

  ASSERT_TRUE(writeOutputFile(dir.path + "\\out ü.txt", "a\nb\n", error)) << error;
  EXPECT_EQ(readSmallFile(dir.path + "\\out ü.txt", 1024).text, "a\nb\n") << "written as bytes, no CR added";
}

// A save killed before its rename leaves the old file whole and one temporary of
// the shape the stale-file sweep looks for: ".NAME." and six letters or digits.
TEST(WindowsFiles, ASaveStoppedBeforeItsRenameLeavesTheOldFileAndOneTemporary) {
  TempDir dir;
  const std::string file = dir.path + "\\Jürgens progress.json";
  std::string error;
  ASSERT_TRUE(writeFileAtomically(file, "old", error)) << error;
  // The last argument stops the save once its temporary is written. The call still reports
  // success, but the target keeps "old" and the folder holds two files.
  ASSERT_TRUE(writeFileAtomically(file, "new", error, true)) << error;
  EXPECT_EQ(readSmallFile(file, 1024).text, "old");
  ASSERT_EQ(dir.count(), 2);
  WIN32_FIND_DATAW f;
  HANDLE h = FindFirstFileW(widePath(dir.path + "\\.Jürgens progress.json.*").c_str(), &f);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The found name was copied into f, so it can still be read after the search is closed.
  FindClose(h);
  const std::wstring name = f.cFileName, prefix = L".J\u00fcrgens progress.json.";
  // The length is checked first: with no tail at all the loop below would have nothing to test and
  // would pass.
  ASSERT_EQ(name.size(), prefix.size() + 6) << utf8Of(f.cFileName);
  for (std::size_t i = prefix.size(); i < name.size(); ++i) EXPECT_TRUE(iswalnum(name[i])) << utf8Of(f.cFileName);
  // The next start sweeps it, and nothing else.
  ASSERT_TRUE(writeOutputFile(dir.path + "\\.Jürgens progress.json.keepme7", "x", error)) << error;
  // "keepme7" is seven characters long, one more than a temporary's ending, so the sweep must pass
  // it over. What stays is that file and the progress file, hence two.
  EXPECT_EQ(removeStaleTemporaries(file), 1);
  EXPECT_EQ(dir.count(), 2);
  EXPECT_EQ(readSmallFile(file, 1024).text, "old");
}

TEST(WindowsFiles, TheReadersRefuseWhatIsNoSmallRegularFile) {
  TempDir dir;
  FileRead missing = readSmallFile(dir.path + "/nothing.json", 1024);
  EXPECT_EQ(missing.status, FileRead::Status::Missing);
  // Windows has a different error code for a missing folder on the way than for a missing file;
  // the reader must report both as Missing, not Failed.
  EXPECT_EQ(readSmallFile(dir.path + "/no folder/nothing.json", 1024).status, FileRead::Status::Missing);

  FileRead folder = readSmallFile(dir.path, 1024);
  EXPECT_EQ(folder.status, FileRead::Status::Failed);
  EXPECT_EQ(folder.error, "not a regular file: a folder");

  std::string error;
  // 2000 bytes against a limit of 1000: the reader must refuse outright and hand back no text,
  // rather than the first 1000 bytes.
  ASSERT_TRUE(writeOutputFile(dir.path + "/big", std::string(2000, 'x'), error)) << error;
  FileRead big = readSmallFile(dir.path + "/big", 1000);
  EXPECT_EQ(big.status, FileRead::Status::Failed);
  EXPECT_EQ(big.error, "2000 bytes, more than the 1000 it may hold");
  EXPECT_TRUE(big.text.empty());

  EXPECT_FALSE(writeOutputFile(dir.path, "x", error));
  EXPECT_NE(error.find("cannot write " + dir.path), std::string::npos) << error;
  EXPECT_FALSE(replaceRegularFile(dir.path, "x", error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // The temporary is made in the target's own folder, so a missing folder fails at that step and
  // the message names the folder instead of the file.
  EXPECT_FALSE(writeFileAtomically(dir.path + "/no folder/x.json", "x", error));
  EXPECT_NE(error.find("cannot write a temporary file in " + dir.path + "/no folder"), std::string::npos) << error;
}

TEST(WindowsFiles, FoldersAndRenames) {
  TempDir dir;
  EXPECT_TRUE(makeFolder("C:")) << "a drive is there already";
  EXPECT_TRUE(makeFolder(dir.path)) << "a folder that is there is no failure";
  EXPECT_TRUE(folderWritable(dir.path));
  // Neither "a" nor "a/b" is there, so a caller has to make the outer folder first.
  EXPECT_FALSE(makeFolder(dir.path + "/a/b")) << "one level at a time";
  std::string error;
  ASSERT_TRUE(writeOutputFile(dir.path + "/from ü", "x", error)) << error;
  EXPECT_TRUE(renamePath(dir.path + "/from ü", dir.path + "/to ü"));
  EXPECT_FALSE(pathExists(dir.path + "/from ü"));
  EXPECT_TRUE(pathExists(dir.path + "/to ü"));
  EXPECT_TRUE(isSeparator('\\'));
  EXPECT_TRUE(isSeparator('/'));
}

// Two games on one save folder take turns, in a folder named in any letters.
TEST(WindowsFiles, TheFolderLockIsHeldOnceInANonAsciiFolder) {
  TempDir dir;
  FolderLock first(dir.path);
  EXPECT_TRUE(first.held()) << first.error();
  {
    // The second lock is refused within the same process, which lets one test stand for two games.
    // The first is still in scope and holds the folder all the while.
    FolderLock second(dir.path, 50);
    EXPECT_FALSE(second.held());
    EXPECT_NE(second.error().find("held by another game"), std::string::npos) << second.error();
  }
  // A folder that is not there fails with its own message, distinct from the one for a lock
  // somebody else holds.
  FolderLock missing(dir.path + "/no such folder", 50);
  EXPECT_FALSE(missing.held());
  EXPECT_NE(missing.error().find("no such folder"), std::string::npos) << missing.error();
}

TEST(WindowsFiles, TheProgressStoreSavesAndMovesABrokenFileAside) {
  TempDir dir;
  const std::string file = dir.path + "\\progress.json";
  CapturingConsole console;
  {
    // The blocks end one store before the next opens the file, so the 3 read back has come from
    // disk and not from memory.
    FileStore store(file, console);
    ASSERT_TRUE(store.save({{"a", 3}}));
  }
  {
    FileStore again(file, console);
    EXPECT_EQ(again.get("a"), 3.0);
  }
  std::string error;
  ASSERT_TRUE(writeOutputFile(file, "not json", error)) << error;
  FileStore broken(file, console);
  // Opening the store is enough to move the bad file; no get or save is needed first. The old name
  // is then free.
  EXPECT_EQ(broken.movedAside(), file + ".unreadable-1");
  EXPECT_TRUE(pathExists(file + ".unreadable-1"));
  EXPECT_FALSE(pathExists(file));
  EXPECT_TRUE(console.contains("moved it to")) << (console.lines.empty() ? "" : console.lines.back());
}

// Builds a double from its bit pattern, so that the expected value depends on no decimal
// conversion, the very thing under test. Copying the bytes avoids the undefined behaviour of a
// pointer cast.
double bitsOf(std::uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// mingw's own strtod reads this one bit high; the program's is the exact one, and
// the JSON reader that parses the level files uses it.
TEST(WindowsNumbers, StrtodAndTheJsonReaderRoundCorrectly) {
  // The fraction bits are all ones, so a result one bit high would carry into the exponent and
  // read 0x0e70000000000000.
  const double nearest = bitsOf(0x0e6fffffffffffffull);
  EXPECT_EQ(std::strtod("3.839223843572815e-239", nullptr), nearest);
  EXPECT_EQ(nlohmann::json::parse("[3.839223843572815e-239]")[0].get<double>(), nearest);

  struct Case {
    const char* text;
    double value;
    // How many characters strtod takes: for "  +1.5x" the two spaces and "+1.5" make 6, and it
    // stops at the x. Text without a number takes 0.
    std::size_t used;
  };
  const Case cases[] = {
      {"  +1.5x", 1.5, 6}, {"-0", -0.0, 2},      {"0x10", 16, 4}, {"1e999", HUGE_VAL, 5}, {"-1e999", -HUGE_VAL, 6},
      {"1e-999", 0, 6},    {"inf", HUGE_VAL, 3}, {"abc", 0, 0},   {"--1", 0, 0},          {"-+1", 0, 0},
      {"", 0, 0},          {".5", 0.5, 2},
  };
  for (const Case& c : cases) {
    char* end = nullptr;
    const double v = std::strtod(c.text, &end);
    EXPECT_EQ(v, c.value) << c.text;
    // -0.0 == 0.0 is true, so the comparison above cannot tell a lost minus sign.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.used) << c.text;
  }
}

// The game's numbers are the same text in a locale that writes a decimal comma.
TEST(WindowsFiles, NumbersIgnoreTheLocale) {
  // The two spellings suit different C runtimes; the second is tried only if the first is refused.
  if (!std::setlocale(LC_ALL, "German_Germany.1252") && !std::setlocale(LC_ALL, "de-DE"))
    GTEST_SKIP() << "no German locale";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const std::string text = formatShortest(1.5);
  const double back = parseDecimal("2.25").value_or(0);
  // The results are gathered first and the plain locale is put back before the checks, so neither
  // their messages nor later tests see the comma.
  std::setlocale(LC_ALL, "C");
  EXPECT_STREQ(probe, "1,5") << "the locale took";
  EXPECT_EQ(text, "1.5");
  EXPECT_EQ(back, 2.25);
}

}  // namespace
}  // namespace hs
