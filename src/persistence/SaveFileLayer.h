#pragma once
// The few file operations the save store needs, behind an interface so that tests can run the store on
// a file system in memory and inject faults at any step. Every failure throws SaveIoError.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace persistence {

class SaveIoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One open file, read and written at explicit offsets.
class SaveFile {
 public:
  virtual ~SaveFile() = default;
  virtual int64_t size() = 0;
  // Reads up to out.size() bytes at offset; returns how many were read (fewer only at the end of the file).
  virtual size_t readAt(int64_t offset, std::span<uint8_t> out) = 0;
  virtual void writeAt(int64_t offset, std::span<const uint8_t> bytes) = 0;
  virtual void truncate(int64_t length) = 0;
  // Returns once everything written so far is on the storage device.
  virtual void sync() = 0;
};

struct SaveFileInfo {
  int64_t size = 0;
  int64_t creationTime = 0;  // birth time where the file system keeps one, else the modification time
  uint64_t device = 0;       // device and inode tell whether two paths name the same file
  uint64_t inode = 0;
};

class SaveFileSystem {
 public:
  virtual ~SaveFileSystem() = default;
  // Opens for reading and writing, creating the file when it is missing; `truncate` empties it.
  virtual std::unique_ptr<SaveFile> openReadWrite(const std::string& path, bool truncate) = 0;
  virtual std::unique_ptr<SaveFile> openReadOnly(const std::string& path) = 0;
  // Empty when the path does not name a regular file.
  virtual std::optional<SaveFileInfo> stat(const std::string& path) = 0;
  // Replaces `to` atomically when it exists.
  virtual void rename(const std::string& from, const std::string& to) = 0;
  // Removing a missing file is not an error.
  virtual void remove(const std::string& path) = 0;
  virtual void createDirectories(const std::string& path) = 0;
  // Makes the directory's entries (creations, renames) durable.
  virtual void syncDirectory(const std::string& path) = 0;
};

// The real file system (POSIX).
std::shared_ptr<SaveFileSystem> posixSaveFileSystem();

std::string joinPath(const std::string& directory, const std::string& name);
std::string parentDirectory(const std::string& path);

// Reads a whole file. Throws SaveIoError when it cannot be read.
std::vector<uint8_t> readWholeFile(SaveFileSystem& fs, const std::string& path);

// Replaces `path` with `bytes` so that a crash or power cut at any moment leaves either the old file or
// the new one: the bytes go to `path`.tmp in the same directory, are synced, renamed over `path`, and
// the directory is synced.
void replaceFileAtomically(SaveFileSystem& fs, const std::string& path, std::span<const uint8_t> bytes);

// Copies `from` over `to` the same way.
void copyFileAtomically(SaveFileSystem& fs, const std::string& from, const std::string& to);

}  // namespace persistence
