#pragma once
// A file system in memory for tests, fuzzing and benchmarks. It models what a power cut keeps: file
// contents are durable only after a sync of the file, new names and renames only after a sync of their
// directory. Faults can be injected at any mutating step, either as one failing call (an I/O error)
// or as a crash after which every call fails until the test restarts the "process".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/SaveFileLayer.h"

namespace persistence {

class MemorySaveFileSystem final : public SaveFileSystem, public std::enable_shared_from_this<MemorySaveFileSystem> {
 public:
  enum class Fault {
    IoError,  // the step fails, later steps work
    Crash,    // the step fails (a write keeps half of its bytes) and every later call fails
  };

  // Mutating steps so far: opening for writing, writes, truncations, syncs, renames, removals and
  // directory creations.
  int64_t steps() const { return steps_; }
  // Makes step number `step` (counting from 1, as steps() counts) fail.
  void failAtStep(int64_t step, Fault fault);
  // Reads of `path` fail from now on (empty path: none).
  void failReadsOf(std::string path) { unreadable_ = std::move(path); }
  bool crashed() const { return crashed_; }
  // The process starts again after a crash: everything written stays.
  void restart();
  // The power goes: every file returns to its last synced contents, every directory to its last synced
  // entries. Clears a crash.
  void powerCut();

  // Test set-up and inspection. setFile() writes a durable file.
  void setFile(const std::string& path, std::vector<uint8_t> bytes);
  void setCreationTime(const std::string& path, int64_t time);
  std::optional<std::vector<uint8_t>> file(const std::string& path) const;
  std::vector<std::string> paths() const;

  std::unique_ptr<SaveFile> openReadWrite(const std::string& path, bool truncate) override;
  std::unique_ptr<SaveFile> openReadOnly(const std::string& path) override;
  std::optional<SaveFileInfo> stat(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  void remove(const std::string& path) override;
  void createDirectories(const std::string& path) override;
  void syncDirectory(const std::string& path) override;

  struct Inode {
    // A write (or, with an empty `bytes`, a truncation to `offset`) not yet synced.
    struct Change {
      int64_t offset;
      std::vector<uint8_t> bytes;
      bool truncation;
    };
    std::vector<uint8_t> data;
    std::vector<uint8_t> durable;
    std::vector<Change> unsynced;  // replayed onto `durable` by a sync, so a sync costs what was written
    int64_t creationTime = 0;
    uint64_t id = 0;
    void write(int64_t offset, std::span<const uint8_t> bytes);
    void truncate(int64_t length);
    void sync();
  };

  // Counts one mutating step and throws when it is the faulty one. Returns whether the step is the
  // crashing write that keeps half its bytes.
  bool step(const char* what);
  void checkAlive() const;
  void checkReadable(const std::string& path) const;

 private:
  std::shared_ptr<Inode> create();

  std::map<std::string, std::shared_ptr<Inode>> entries_;
  std::map<std::string, std::shared_ptr<Inode>> durableEntries_;
  int64_t steps_ = 0;
  int64_t failStep_ = -1;
  Fault fault_ = Fault::IoError;
  bool crashed_ = false;
  std::string unreadable_;
  uint64_t nextId_ = 1;
  int64_t clock_ = 1000;
};

}  // namespace persistence
