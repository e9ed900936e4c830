/*
 * Keeps two views of a file system: the live one that calls see and the durable one that a power
 * cut returns to. Names live in entries_ and durableEntries_, which map to shared inodes, and each
 * inode holds live bytes, durable bytes and the changes between them. Mutating calls go through
 * step(), which counts them and throws at the chosen one. Syncing a file moves its contents to the
 * durable side, and syncing a directory moves its names.
 */
#include "persistence/MemorySaveFileSystem.h"

#include <algorithm>
#include <cstring>

namespace persistence {
namespace {

// An open handle shares ownership of its inode, so it keeps working on the same contents after the
// path is renamed or removed. It also keeps the file system itself alive.
class MemoryFile final : public SaveFile {
 public:
  MemoryFile(std::shared_ptr<MemorySaveFileSystem> fs, std::shared_ptr<MemorySaveFileSystem::Inode> inode,
             std::string path, bool writable)
      : fs_(std::move(fs)), inode_(std::move(inode)), path_(std::move(path)), writable_(writable) {}

  int64_t size() override {
    fs_->checkAlive();
    return static_cast<int64_t>(inode_->data.size());
  }

  size_t readAt(int64_t offset, std::span<uint8_t> out) override {
    fs_->checkAlive();
    fs_->checkReadable(path_);
    const auto& data = inode_->data;
    // Reading at or past the end gives 0 bytes, and a read that crosses the end is cut short;
    // neither is an error.
    if (offset < 0 || static_cast<uint64_t>(offset) >= data.size()) return 0;
    size_t n = std::min(out.size(), data.size() - static_cast<size_t>(offset));
    std::memcpy(out.data(), data.data() + offset, n);
    return n;
  }

  void writeAt(int64_t offset, std::span<const uint8_t> bytes) override {
    if (!writable_) throw SaveIoError("cannot write " + path_ + ": opened for reading");
    bool torn = false;
    try {
      fs_->step("write");
    } catch (const SaveIoError&) {
      // step() sets the crash flag before it throws, which tells a crash from a plain I/O error.
      // An I/O error writes nothing, while a crash during a 9-byte write stores the first 4 bytes
      // and then passes the exception on.
      torn = fs_->crashed();
      if (!torn) throw;
      bytes = bytes.first(bytes.size() / 2);
      write(offset, bytes);
      throw;
    }
    write(offset, bytes);
  }

  void truncate(int64_t length) override {
    fs_->step("truncate");
    inode_->truncate(length);
  }

  void sync() override {
    fs_->step("sync");
    inode_->sync();
  }

 private:
  void write(int64_t offset, std::span<const uint8_t> bytes) { inode_->write(offset, bytes); }

  std::shared_ptr<MemorySaveFileSystem> fs_;
  std::shared_ptr<MemorySaveFileSystem::Inode> inode_;
  std::string path_;
  bool writable_;
};

void writeInto(std::vector<uint8_t>& data, int64_t offset, std::span<const uint8_t> bytes) {
  size_t end = static_cast<size_t>(offset) + bytes.size();
  // A write beyond the end fills the gap with zeros: 4 bytes at offset 10 of a 3-byte file make it
  // 14 long, with bytes 3 to 9 zero.
  if (data.size() < end) data.resize(end);
  std::copy(bytes.begin(), bytes.end(), data.begin() + offset);
}

}  // namespace

void MemorySaveFileSystem::Inode::write(int64_t offset, std::span<const uint8_t> bytes) {
  writeInto(data, offset, bytes);
  // The bytes are copied because the span belongs to the caller and the record must last until the
  // next sync.
  unsynced.push_back({offset, std::vector<uint8_t>(bytes.begin(), bytes.end()), false});
}

void MemorySaveFileSystem::Inode::truncate(int64_t length) {
  data.resize(static_cast<size_t>(length));
  unsynced.push_back({length, {}, true});
}

void MemorySaveFileSystem::Inode::sync() {
  // Changes are replayed in the order they were made, since a truncation followed by a write ends
  // differently from the reverse.
  for (const Change& c : unsynced) {
    if (c.truncation) {
      durable.resize(static_cast<size_t>(c.offset));
    } else {
      writeInto(durable, c.offset, c.bytes);
    }
  }
  unsynced.clear();
}

void MemorySaveFileSystem::failAtStep(int64_t step, Fault fault) {
  // The count is not reset by restart() or powerCut(), so the next step to fail is steps() + 1.
  failStep_ = step;
  fault_ = fault;
}

void MemorySaveFileSystem::restart() {
  crashed_ = false;
  failStep_ = -1;
}

void MemorySaveFileSystem::powerCut() {
  // Names not yet synced into their directory vanish and unsynced removals come back. A file whose
  // name was synced but whose contents never were returns empty.
  entries_ = durableEntries_;
  for (auto& [path, inode] : entries_) {
    inode->data = inode->durable;
    inode->unsynced.clear();
  }
  restart();
}

void MemorySaveFileSystem::setFile(const std::string& path, std::vector<uint8_t> bytes) {
  auto inode = create();
  // Both maps get the same inode, so later writes show up live at once but reach the durable bytes
  // only through a sync. No step is counted.
  inode->data = bytes;
  inode->durable = std::move(bytes);
  entries_[path] = inode;
  durableEntries_[path] = inode;
}

void MemorySaveFileSystem::setCreationTime(const std::string& path, int64_t time) {
  auto it = entries_.find(path);
  if (it != entries_.end()) it->second->creationTime = time;
}

std::optional<std::vector<uint8_t>> MemorySaveFileSystem::file(const std::string& path) const {
  auto it = entries_.find(path);
  if (it == entries_.end()) return std::nullopt;
  return it->second->data;
}

std::vector<std::string> MemorySaveFileSystem::paths() const {
  std::vector<std::string> result;
  for (const auto& [path, inode] : entries_) result.push_back(path);
  return result;
}

std::shared_ptr<MemorySaveFileSystem::Inode> MemorySaveFileSystem::create() {
  auto inode = std::make_shared<Inode>();
  inode->id = nextId_++;
  inode->creationTime = clock_++;
  return inode;
}

bool MemorySaveFileSystem::step(const char* what) {
  checkAlive();
  ++steps_;
  // Steps count from 1, so the idle value of -1 never matches. The test is for equality, so an
  // injected I/O error hits one step and the following ones go through.
  if (steps_ != failStep_) return false;
  if (fault_ == Fault::Crash) crashed_ = true;
  throw SaveIoError(std::string("injected fault at step ") + std::to_string(steps_) + " (" + what + ")");
}

void MemorySaveFileSystem::checkAlive() const {
  if (crashed_) throw SaveIoError("the process has crashed");
}

void MemorySaveFileSystem::checkReadable(const std::string& path) const {
  if (!unreadable_.empty() && path == unreadable_) throw SaveIoError("cannot read " + path + ": injected fault");
}

std::unique_ptr<SaveFile> MemorySaveFileSystem::openReadWrite(const std::string& path, bool truncate) {
  step("open");
  auto it = entries_.find(path);
  std::shared_ptr<Inode> inode;
  if (it == entries_.end()) {
    inode = create();
    entries_[path] = inode;
  } else {
    inode = it->second;
    // Recorded as an unsynced change, so a power cut before the next sync brings the old contents
    // back.
    if (truncate) inode->truncate(0);
  }
  // shared_from_this() requires this object to be owned by a shared_ptr.
  return std::make_unique<MemoryFile>(shared_from_this(), inode, path, true);
}

std::unique_ptr<SaveFile> MemorySaveFileSystem::openReadOnly(const std::string& path) {
  checkAlive();
  checkReadable(path);
  auto it = entries_.find(path);
  if (it == entries_.end()) throw SaveIoError("cannot open " + path + ": No such file or directory");
  return std::make_unique<MemoryFile>(shared_from_this(), it->second, path, false);
}

std::optional<SaveFileInfo> MemorySaveFileSystem::stat(const std::string& path) {
  checkAlive();
  auto it = entries_.find(path);
  if (it == entries_.end()) return std::nullopt;
  SaveFileInfo info;
  info.size = static_cast<int64_t>(it->second->data.size());
  info.creationTime = it->second->creationTime;
  info.device = 1;
  // The id belongs to the inode, so a file keeps its identity through a rename.
  info.inode = it->second->id;
  return info;
}

void MemorySaveFileSystem::rename(const std::string& from, const std::string& to) {
  step("rename");
  auto it = entries_.find(from);
  if (it == entries_.end()) throw SaveIoError("cannot rename " + from + ": No such file or directory");
  auto inode = it->second;
  entries_.erase(it);
  // Replaces whatever the target name held. durableEntries_ still has the old arrangement until
  // the directory is synced.
  entries_[to] = inode;
}

void MemorySaveFileSystem::remove(const std::string& path) {
  step("remove");
  entries_.erase(path);
}

void MemorySaveFileSystem::createDirectories(const std::string&) { step("mkdir"); }

void MemorySaveFileSystem::syncDirectory(const std::string& path) {
  step("sync directory");
  // The first pass drops durable names that no longer exist and the second adds the current ones.
  // Only names directly in this directory are touched, so a move between directories needs both
  // synced.
  for (auto it = durableEntries_.begin(); it != durableEntries_.end();) {
    if (parentDirectory(it->first) == path && !entries_.count(it->first)) {
      it = durableEntries_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [name, inode] : entries_) {
    if (parentDirectory(name) == path) durableEntries_[name] = inode;
  }
}

}  // namespace persistence
