#pragma once
// Reading and writing whole files with every failure reported: input is capped
// in size and taken only from regular files (a FIFO or a device would block or
// never end); output is checked through its close.

#include <cstddef>
#include <string>

namespace hs {

struct FileRead {
  enum class Status { Read, Missing, Failed };
  Status status = Status::Failed;
  std::string text;
  std::string error;  // why it failed, without the path: "not a regular file"
};

/// Reads the regular file at `path` whole, if it holds at most `maxBytes`.
/// Never blocks on a FIFO or a device: those are refused.
FileRead readSmallFile(const std::string& path, std::size_t maxBytes);

/// Creates or truncates `path` and writes `bytes` to it, checked through close.
/// On failure `error` names the file and why, and a regular file the write left
/// half done is removed.
bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& error);

/// Replaces `path` with `text` so that no reader ever sees half of it: a new
/// temporary file of a unique name, created exclusively beside it (a planted link
/// is never followed), flushed to disk, renamed over `path`, and the folder
/// flushed. `stopBeforeRename` is a test hook for a crash before the rename.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         bool stopBeforeRename = false);

/// writeFileAtomically for an output a user names (a tool's -o FILE): it only
/// replaces a regular file or takes a new name, never a device, a FIFO, a
/// folder or a link, which the rename would put the file in place of.
bool replaceRegularFile(const std::string& path, const std::string& text, std::string& error);

/// Removes the temporaries writeFileAtomically leaves for `path` when a run is
/// killed mid-save (regular files named ".NAME.XXXXXX" beside it); returns how
/// many. Call it holding the folder's FolderLock, so that no live save owns one.
int removeStaleTemporaries(const std::string& path);

/// The folder part of `path`: "." for a bare name, "/" for a file in the root.
std::string folderOf(const std::string& path);

}  // namespace hs
