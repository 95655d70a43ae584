#include "core/base/LineRecords.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/base/NumberFormat.hpp"
#include "core/base/Stop.hpp"

namespace fea {

Line& Line::text(std::string_view s) {
  text_.append(s);
  return *this;
}
Line& Line::blanks(int n) {
  if (n > 0) text_.append(static_cast<std::size_t>(n), ' ');
  return *this;
}
Line& Line::integer(long long value, int w) {
  AppendInteger(text_, value, w);
  return *this;
}
Line& Line::integer(long long value, int w, int m) {
  AppendInteger(text_, value, w, m);
  return *this;
}
Line& Line::fixed(double value, int w, int d) {
  AppendFixed(text_, value, w, d);
  return *this;
}
Line& Line::exponent(double value, int w, int d) {
  AppendExponent(text_, value, w, d);
  return *this;
}
Line& Line::general(double value, int w, int d) {
  AppendGeneral(text_, value, w, d);
  return *this;
}

void LineSink::line(char control, std::string_view text) {
  // Most lines are short: those are put together on the stack.
  char shortRecord[256];
  if (text.size() < sizeof shortRecord) {
    shortRecord[0] = control;
    text.copy(shortRecord + 1, text.size());
    record(std::string_view(shortRecord, text.size() + 1));
    return;
  }
  std::string r(1, control);
  r.append(text);
  record(r);
}

namespace {

constexpr std::size_t kListingBuffer = 64 * 1024;  // written out when it holds this much
constexpr std::size_t kRecordRoom = 512;           // for the record that fills it

bool SameFile(const struct stat& st, const FileIdentity& id) {
  return id.known && static_cast<std::uint64_t>(st.st_dev) == id.device &&
         static_cast<std::uint64_t>(st.st_ino) == id.inode;
}

// Device files, the process's own descriptors and the like: written where
// they are, never replaced by a renamed file.
bool IsSystemPath(const std::string& path) {
  std::error_code ignored;
  const std::string absolute = std::filesystem::absolute(path, ignored).lexically_normal().string();
  return absolute.rfind("/dev/", 0) == 0 || absolute.rfind("/proc/", 0) == 0;
}

// The permissions a newly created file gets: read and write for all, less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

ListingFile::~ListingFile() { discard(); }

void ListingFile::discard() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  buffer_.clear();
}

bool ListingFile::open(const std::string& path) { return open(path, FileIdentity{}, error_); }

bool ListingFile::open(const std::string& path, const FileIdentity& input, std::string& reason) {
  discard();
  error_.clear();
  name_ = path;
  if (path.empty()) {
    reason = std::strerror(ENOENT);
    return false;
  }
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && SameFile(st, input)) {
    reason = "it is the input file";
    return false;
  }
  // A listing that may not be written is not replaced either.
  if (exists && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!IsSystemPath(path) && (!exists || S_ISREG(st.st_mode))) {
    // Beside the file the name finally leads to, so that a symbolic link
    // keeps pointing at the listing.
    std::error_code failed;
    std::filesystem::path target = exists ? std::filesystem::canonical(path, failed) : std::filesystem::path(path);
    if (failed) target = path;
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) directory = ".";
    std::string temp = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd >= 0) {
      ::fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode());
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      descriptor_ = fd;
      tempPath_ = temp;
      finalPath_ = target.string();
      return true;
    }
    // A directory that takes no new file may still hold a writable
    // listing: that one is then written in place, as a device is.
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  descriptor_ = fd;
  finalPath_ = path;
  return true;
}

void ListingFile::fail(const std::string& what, int error) {
  error_ = "Error " + what + " the listing file " + name_ + ": " + std::strerror(error);
  discard();
}

bool ListingFile::writeOut() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail("writing", n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return true;
}

void ListingFile::record(std::string_view record) {
  if (descriptor_ < 0) return;
  // The buffer takes its whole size at once rather than growing by doubling,
  // which copies the text at every step into memory not touched before.
  if (buffer_.capacity() < kListingBuffer) buffer_.reserve(kListingBuffer + kRecordRoom);
  buffer_.append(record);
  buffer_.append("\r\n", 2);
  if (buffer_.size() >= kListingBuffer && !writeOut()) StopWithSystemError(error_);
}

bool ListingFile::close() {
  if (descriptor_ < 0) return error_.empty();
  if (!writeOut()) return false;
  const int fd = descriptor_;
  descriptor_ = -1;
  if (::close(fd) != 0) {
    fail("closing", errno);
    return false;
  }
  if (!tempPath_.empty()) {
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
      fail("renaming into place", errno);
      return false;
    }
    tempPath_.clear();
  }
  return true;
}

void Screen::check() {
  if (failed_ || out_.good()) return;
  failed_ = true;
  failure_ = errno != 0 ? std::strerror(errno) : "the output failed";
}

void Screen::record(std::string_view record) {
  if (failed_) return;
  errno = 0;
  const char control = record.empty() ? ' ' : record[0];
  const std::string_view text = record.empty() ? std::string_view() : record.substr(1);
  switch (control) {
    case '1':
      out_ << "\r\n\f\b \r";
      break;
    case '0':
      out_ << (pending_ ? "\r\n\r\n" : "\r\n");
      break;
    case '+':
      out_ << '\r';
      break;
    default:
      if (pending_) out_ << "\r\n";
      break;
  }
  out_ << text;
  pending_ = true;
  check();
}

void Screen::endPendingLine() {
  if (pending_ && !failed_) out_ << "\r\n";
  pending_ = false;
  flush();
}

void Screen::finalLine(std::string_view text) {
  if (failed_) return;
  errno = 0;
  out_ << text << "\r\n";
  flush();
}

void Screen::flush() {
  check();
  if (failed_) return;
  errno = 0;
  out_.flush();
  check();
}

std::string MemorySink::joined() const {
  std::string all;
  for (const auto& r : records) {
    all += r;
    all += '\n';
  }
  return all;
}

}  // namespace fea
