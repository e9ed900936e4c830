/*
 * Implements the file interface with POSIX calls and builds whole-file reading, atomic replacement
 * and copying on top of it. PosixFileSystem opens descriptors and hands each save file's
 * descriptor to a PosixFile, which closes it on destruction. System errors leave as SaveIoError
 * with the path and the reason. The whole-file functions use only the interface, so they run on
 * any SaveFileSystem. Replacement depends on its order: write, sync, close, rename, then sync the
 * directory.
 */
#include "persistence/SaveFileLayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace persistence {
namespace {

// The error comes in as a number so that a caller can save errno before another call overwrites
// it, as syncDirectory does.
[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
  throw SaveIoError(what + " " + path + ": " + std::strerror(error));
}

class PosixFile final : public SaveFile {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override { ::close(fd_); }
  // A copy would close the same descriptor a second time, and by then the number may belong to
  // another open file.
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  int64_t size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("cannot query", path_, errno);
    return st.st_size;
  }

  size_t readAt(int64_t offset, std::span<uint8_t> out) override {
    size_t done = 0;
    while (done < out.size()) {
      // pread may deliver less than asked, so the loop asks for the rest: if 100 bytes at offset
      // 50 first yield 60, the next call wants 40 bytes at 110. A signal before any data (EINTR)
      // just repeats the call.
      ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("cannot read", path_, errno);
      }
      // Zero means the end of the file, the one case in which the result is shorter than `out`.
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  // Not atomic: when a later pwrite fails, the bytes of the earlier ones are already in the file.
  // Writing past the end extends it.
  void writeAt(int64_t offset, std::span<const uint8_t> bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("cannot write", path_, errno);
      }
      done += static_cast<size_t>(n);
    }
  }

  void truncate(int64_t length) override {
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) fail("cannot truncate", path_, errno);
  }

  void sync() override {
    if (::fsync(fd_) != 0) fail("cannot sync", path_, errno);
  }

 private:
  int fd_;
  std::string path_;
};

class PosixFileSystem final : public SaveFileSystem {
 public:
  std::unique_ptr<SaveFile> openReadWrite(const std::string& path, bool truncate) override {
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    // The mode, owner access only, applies when the call creates the file; an existing file keeps
    // its permissions.
    int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) fail("cannot open", path, errno);
    return std::make_unique<PosixFile>(fd, path);
  }

  std::unique_ptr<SaveFile> openReadOnly(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot open", path, errno);
    return std::make_unique<PosixFile>(fd, path);
  }

  std::optional<SaveFileInfo> stat(const std::string& path) override {
    struct statx stx {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) {
      // Only a missing file or path component counts as absent. Other errors, such as a denied
      // directory, throw, so that an existing save is not taken for none.
      if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
      fail("cannot query", path, errno);
    }
    if (!S_ISREG(stx.stx_mode)) return std::nullopt;
    SaveFileInfo info;
    info.size = static_cast<int64_t>(stx.stx_size);
    // The mask tells which fields the file system really filled in; without a birth time the
    // modification time stands in.
    const struct statx_timestamp& t = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime;
    // Nanoseconds since the epoch: 2 s and 5 ns become 2000000005.
    info.creationTime = t.tv_sec * 1000000000LL + t.tv_nsec;
    info.device = (static_cast<uint64_t>(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
    info.inode = stx.stx_ino;
    return info;
  }

  void rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) fail("cannot rename " + from + " to", to, errno);
  }

  void remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail("cannot remove", path, errno);
  }

  void createDirectories(const std::string& path) override {
    std::error_code ec;
    // An existing directory is no error here. The error_code overload keeps filesystem_error from
    // escaping, so callers have one exception type to catch.
    std::filesystem::create_directories(path, ec);
    if (ec) throw SaveIoError("cannot create directory " + path + ": " + ec.message());
  }

  void syncDirectory(const std::string& path) override {
    int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail("cannot open directory", path, errno);
    int rc = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    int error = errno;
    ::close(fd);
    if (rc != 0) fail("cannot sync directory", path, error);
  }
};

}  // namespace

std::shared_ptr<SaveFileSystem> posixSaveFileSystem() {
  static std::shared_ptr<SaveFileSystem> fs = std::make_shared<PosixFileSystem>();
  return fs;
}

// An absolute `name` replaces the directory, as the path operator defines it.
std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return (std::filesystem::path(directory) / name).string();
}

// A bare file name such as "save.zr2" gives ".", which syncDirectory can open.
std::string parentDirectory(const std::string& path) {
  std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

std::vector<uint8_t> readWholeFile(SaveFileSystem& fs, const std::string& path) {
  std::unique_ptr<SaveFile> file = fs.openReadOnly(path);
  int64_t size = file->size();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t got = file->readAt(0, bytes);
  // Trims the buffer if the file shrank after its size was taken.
  bytes.resize(got);
  return bytes;
}

void replaceFileAtomically(SaveFileSystem& fs, const std::string& path, std::span<const uint8_t> bytes) {
  const std::string temp = path + ".tmp";
  try {
    std::unique_ptr<SaveFile> file = fs.openReadWrite(temp, true);
    file->writeAt(0, bytes);
    file->sync();
    // Closes the file before it is renamed.
    file.reset();
    fs.rename(temp, path);
  } catch (const SaveIoError&) {
    // A failed cleanup is swallowed so that the caller sees the error that stopped the
    // replacement.
    try {
      fs.remove(temp);
    } catch (const SaveIoError&) {
    }
    throw;
  }
  // Stands outside the try block because the temporary file no longer exists under its name. If
  // this throws, `path` already holds the new bytes, though the rename may not survive a power
  // cut.
  fs.syncDirectory(parentDirectory(path));
}

// The source is read completely before `to` is touched, so a failed read leaves the target as it
// was.
void copyFileAtomically(SaveFileSystem& fs, const std::string& from, const std::string& to) {
  std::vector<uint8_t> bytes = readWholeFile(fs, from);
  replaceFileAtomically(fs, to, bytes);
}

}  // namespace persistence
