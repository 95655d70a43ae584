#include "core/model/ModelFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/Stop.hpp"

namespace fea {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Why a file that opened is still not a model file.
const char* NotRegularReason(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
  if (S_ISSOCK(mode)) return "not a regular file (a socket)";
  return "not a regular file";
}

}  // namespace

ModelFile::~ModelFile() { closeFile(); }

void ModelFile::closeFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

bool ModelFile::open(const std::string& path) {
  std::string reason;
  return open(path, reason);
}

bool ModelFile::open(const std::string& path, std::string& reason) {
  closeFile();
  // Without O_NONBLOCK a FIFO with no writer would hold the open for ever;
  // it is refused below in any case, as a model must be a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = NotRegularReason(st.st_mode);
    ::close(fd);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return false;
  }
  descriptor_ = fd;
  name_ = path;
  identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
  buffer_.clear();
  taken_ = 0;
  endOfFile_ = false;
  last_.clear();
  steppedBack_ = false;
  position_ = 0;
  return true;
}

void ModelFile::setText(std::string text) {
  closeFile();
  name_ = "the model text";
  identity_ = {};
  buffer_ = std::move(text);
  taken_ = 0;
  endOfFile_ = true;  // all of it is in the buffer
  last_.clear();
  steppedBack_ = false;
  position_ = 0;
}

bool ModelFile::refill() {
  if (endOfFile_ || descriptor_ < 0) return false;
  buffer_.erase(0, taken_);
  taken_ = 0;
  // Read into a chunk that is never cleared first, so that a small file
  // touches only the memory its bytes take.
  if (!chunk_) chunk_.reset(new char[kChunk]);
  ssize_t got;
  do {
    got = ::read(descriptor_, chunk_.get(), kChunk);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    const int error = errno;
    StopWithSystemError("Error reading the model file " + name_ + ": " + std::strerror(error));
  }
  buffer_.append(chunk_.get(), static_cast<std::size_t>(got));
  if (got == 0) endOfFile_ = true;
  return got > 0;
}

// One line without its line feed (and without a carriage return before it).
// A last line without a line feed still counts; nothing after the last line
// feed is no line.
bool ModelFile::readLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    const std::size_t end = buffer_.find('\n', taken_);
    const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
    if (stop > taken_) any = true;
    line.append(buffer_, taken_, stop - taken_);
    if (line.size() > kLongestLine) {
      StopWithInputError("Input error at line " + std::to_string(position_ + 1) + " of the model file: the line is longer than " +
                         std::to_string(kLongestLine) + " characters.");
    }
    if (end != std::string::npos) {
      taken_ = end + 1;
      any = true;
      break;
    }
    taken_ = buffer_.size();
    if (!refill()) break;
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool ModelFile::next(std::string& line) {
  if (steppedBack_) {
    steppedBack_ = false;
    line = last_;
    ++position_;
    return true;
  }
  if (!readLine(line)) return false;
  last_ = line;
  ++position_;
  return true;
}

void ModelFile::stepBack() {
  if (position_ == 0 || steppedBack_) return;
  steppedBack_ = true;
  --position_;
}

}  // namespace fea
