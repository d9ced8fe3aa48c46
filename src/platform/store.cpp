#include "platform/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error, bool stopBeforeRename) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + tmp + ": " + std::strerror(errno);
    return false;
  }
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot write " + tmp + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = "cannot flush " + tmp + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (stopBeforeRename) return true;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

namespace {

std::string freeAsideName(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string candidate = path + ".unreadable-" + std::to_string(n);
    struct stat st;
    if (::stat(candidate.c_str(), &st) != 0) return candidate;
  }
}

}  // namespace

FileStore::FileStore(std::string path, Console& console) : path_(std::move(path)), console_(console) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // first run
  std::stringstream buf;
  buf << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    movedAside_ = freeAsideName(path_);
    if (::rename(path_.c_str(), movedAside_.c_str()) == 0) {
      console_.print("saved progress " + path_ + " is unreadable (" +
                     (doc.is_discarded() ? std::string("not JSON") : std::string("not a JSON object")) +
                     "); moved it to " + movedAside_ + " and started afresh");
    } else {
      console_.print("saved progress " + path_ + " is unreadable and could not be moved aside (" +
                     std::strerror(errno) + "); starting afresh without touching it");
      movedAside_.clear();
    }
    return;
  }
  for (const auto& [key, value] : doc.items()) {
    if (value.is_number() && std::isfinite(value.get<double>()))
      values_[key] = value.get<double>();
    else
      console_.print("saved progress " + path_ + ": key \"" + key + "\" is not a number; ignored");
  }
}

std::optional<double> FileStore::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool FileStore::save(const std::map<std::string, double>& pairs) {
  for (const auto& [k, v] : pairs) values_[k] = v;
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const auto& [k, v] : values_) {
    if (v == std::floor(v) && std::abs(v) < 1e15)
      doc[k] = static_cast<long long>(v);
    else
      doc[k] = v;
  }
  std::string error;
  if (!writeFileAtomically(path_, doc.dump() + "\n", error, failBeforeRename)) {
    console_.print("could not save progress: " + error);
    return false;
  }
  return true;
}

}  // namespace hs
