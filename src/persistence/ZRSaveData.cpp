/*
 * Keeps the save as a dictionary in memory and mirrors it to a file of records. open() loads the
 * file, storeValue() changes entries and marks them in dataToWrite, and writeDataToDisk()
 * overwrites marked records in place or appends new ones. It rewrites the whole file instead when
 * a record changes length or an earlier read or write went wrong; fullRewriteNeeded_ and
 * keepDamagedCopy_ carry that knowledge from one step to the next. The first store created becomes
 * the global instance, and pausing writes and closes the file while resuming reopens it.
 */
#include "persistence/ZRSaveData.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "persistence/SaveInspector.h"

using persistence::ReadEnd;
using persistence::SaveIoError;
using persistence::SaveValue;

QUORK_REGISTER_COMPONENT(ZRSaveData);

namespace {

constexpr const char* CORRUPT_SUFFIX = ".corrupt";
constexpr const char* BACKUP_SUFFIX = ".bak";
// Damaged originals kept: the newest as ".corrupt", older ones as ".corrupt.1", ".corrupt.2".
constexpr int DAMAGED_COPIES = 3;

std::string damagedCopyName(const std::string& path, int age) {
  std::string name = path + CORRUPT_SUFFIX;
  if (age > 0) name += "." + std::to_string(age);
  return name;
}

// "the record of "b" at offset 80 (80 bytes)", one clause per damaged stretch.
std::string describeLoss(const std::vector<persistence::DamagedRange>& damaged) {
  std::string s;
  for (size_t i = 0; i < damaged.size(); ++i) {
    const persistence::DamagedRange& d = damaged[i];
    if (i) s += "; ";
    s += d.key.empty() ? std::string("an unreadable record") : "the record of \"" + d.key + "\"";
    s += " at offset " + std::to_string(d.offset) + " (" + std::to_string(d.length) + " bytes: " + d.error + ")";
  }
  return s;
}

}  // namespace

// The dictionary.

const ZRSaveData::SaveInfo* ZRSaveData::Values::find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].info;
}

ZRSaveData::SaveInfo* ZRSaveData::Values::find(const std::string& key) {
  Entry* e = entry(key);
  return e ? &e->info : nullptr;
}

ZRSaveData::Values::Entry* ZRSaveData::Values::entry(const std::string& key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

const ZRSaveData::Values::Entry* ZRSaveData::Values::entry(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

// Replaces the value of a known key, keeping its place and mark, or appends a new entry; with 3
// entries, a new key gets index 3. Appending may move the storage, so pointers from entry() and
// find() do not outlive it, while indexes hold until clear().
size_t ZRSaveData::Values::put(const std::string& key, SaveInfo info) {
  auto [it, added] = index_.try_emplace(key, entries_.size());
  if (added) {
    entries_.push_back(Entry{key, std::move(info), false});
  } else {
    entries_[it->second].info = std::move(info);
  }
  return it->second;
}

void ZRSaveData::Values::clear() {
  entries_.clear();
  index_.clear();
}

// Lifecycle.

ZRSaveData::ZRSaveData() : directoriesFromEngine_(true), fs_(persistence::posixSaveFileSystem()) {}

ZRSaveData::ZRSaveData(std::string saveFileDirectory, std::string oldPersistentDirectory,
                       std::shared_ptr<persistence::SaveFileSystem> fileSystem)
    : saveFileDirectory_(std::move(saveFileDirectory)),
      oldPersistentDirectory_(std::move(oldPersistentDirectory)),
      fs_(std::move(fileSystem)) {}

// Copies only the configuration. The dictionary, the marks and the open file stay with the
// original, so a copy has to load its own data.
ZRSaveData::ZRSaveData(const ZRSaveData& other)
    : Component(other),
      unsavedNotice(other.unsavedNotice),
      unsavedNoticeSeconds(other.unsavedNoticeSeconds),
      directoriesFromEngine_(other.directoriesFromEngine_),
      saveFileDirectory_(other.saveFileDirectory_),
      oldPersistentDirectory_(other.oldPersistentDirectory_),
      fs_(other.fs_) {}

void ZRSaveData::copyConfiguration(const ZRSaveData& other) {
  directoriesFromEngine_ = other.directoriesFromEngine_;
  saveFileDirectory_ = other.saveFileDirectory_;
  oldPersistentDirectory_ = other.oldPersistentDirectory_;
  fs_ = other.fs_;
}

ZRSaveData::~ZRSaveData() {
  if (instance == this) instance = nullptr;
}

void ZRSaveData::onCreated() {
  engine::Engine* eng = engine::Engine::current();
  if (instance && instance != this) {
    // A later load of the menu scene brings a second store; the first one stays.
    duplicate_ = true;
    // Returning before open() keeps the duplicate off the file the first store holds, and
    // duplicate_ makes it ignore pause calls until it is destroyed.
    if (eng && gameObject()) eng->destroy(gameObject());
    return;
  }
  instance = this;
  if (eng && gameObject()) eng->dontDestroyOnLoad(gameObject());
  // Must come before open(), which builds the file path from saveFileDirectory_.
  if (directoriesFromEngine_ && eng) {
    saveFileDirectory_ = eng->config().dataDir;
    oldPersistentDirectory_ = eng->config().legacyDataDir;
  }
  open();
}

void ZRSaveData::open() {
  values.clear();
  clearMarks();
  // Moving an old file in replaces the one at the save path, so it has to happen before the file
  // is opened; an earlier handle would still name the replaced file.
  checkFileStatus();
  reloadResources();
  readDataFromDisk(true);
}

void ZRSaveData::openForReading() {
  // Stays set, so later writes are refused and reloadResources() does not reopen the file. Unlike
  // open(), this creates no directory and moves no old file.
  readOnly_ = true;
  values.clear();
  clearMarks();
  releaseResources();
  try {
    if (fs_->stat(getPathToSavefile())) fileStream = fs_->openReadOnly(getPathToSavefile());
  } catch (const SaveIoError& e) {
    engine::logError(std::string("The save file could not be opened: ") + e.what());
  }
  // A missing file is no error here: the dictionary simply stays empty.
  if (fileStream) readDataFromDisk(true);
}

void ZRSaveData::onApplicationPause(bool paused) {
  if (duplicate_) return;
  if (paused) {
    if (paused_) return;
    // Writing needs the open file, so it comes before the release, and paused_ is set last because
    // it stops writeDataToDisk() from reopening the file. Values saved during the pause stay
    // marked for a later write.
    writeDataToDisk();
    releaseResources();
    paused_ = true;
  } else {
    paused_ = false;
    // Only the file is reopened; nothing is read again, so the values in memory stand.
    reloadResources();
  }
}

void ZRSaveData::onDestroyed() {
  // Closes the file without writing, so marked values need a writeDataToDisk() before this.
  releaseResources();
  if (instance == this) instance = nullptr;
}

// Values.

void ZRSaveData::storeValue(const std::string& key, SaveValue value) {
  if (Values::Entry* e = values.entry(key)) {
    if (persistence::countsAsUnchanged(e->info.data, value)) return;
    e->info.data = std::move(value);
    // The distance from the first entry is the index: the third entry gives 2.
    mark(static_cast<size_t>(e - values.entries().data()));
    return;
  }
  mark(values.put(key, SaveInfo(std::move(value))));
}

void ZRSaveData::mark(size_t index) {
  Values::Entry& e = values.at(index);
  // The flag keeps each index in dataToWrite once, so a key saved ten times between writes is
  // written once, with its latest value.
  if (e.marked) return;
  e.marked = true;
  dataToWrite.push_back(index);
}

void ZRSaveData::clearMarks() {
  for (size_t index : dataToWrite) {
    // The dictionary may already be empty, as in open(), so indexes past its end are skipped.
    if (index < values.size()) values.at(index).marked = false;
  }
  dataToWrite.clear();
}

bool ZRSaveData::isMarked(const std::string& key) const {
  const Values::Entry* e = values.entry(key);
  return e && e->marked;
}

// Although const, this replaces the value and marks the key, so a mere read can lead to a write.
void ZRSaveData::mendTypeMismatch(const std::string& key, SaveValue replacement) const {
  Values::Entry* e = values.entry(key);
  if (!e) return;
  // The message is built before the replacement is moved from and the old value is lost.
  engine::logError("The save key \"" + key + "\" holds " + std::string(persistence::typeName(e->info.data)) + ", not " +
                   std::string(persistence::typeName(replacement)) + ": the default " +
                   persistence::formatSaveValue(replacement) + " is used and written at the next save");
  e->info.data = std::move(replacement);
  if (!e->marked) {
    e->marked = true;
    dataToWrite.push_back(static_cast<size_t>(e - values.entries().data()));
  }
}

// Writing.

bool ZRSaveData::writeDataToDisk() {
  // Succeeds without touching the file. A pending full rewrite therefore also waits until some key
  // has changed.
  if (dataToWrite.empty()) return true;
  if (readOnly_) {
    engine::logError("The save file was opened for reading only; " + std::to_string(dataToWrite.size()) +
                     " changed keys are not written");
    return false;
  }
  // An earlier attempt to open the file may have failed, so each write tries again unless the
  // store is paused.
  if (!fileStream && !paused_) reloadResources();
  if (!fileStream) {
    engine::logWarning("The save file is closed; " + std::to_string(dataToWrite.size()) +
                       " changed keys wait for the next write");
    if (!paused_) noticeUnsaved();
    return false;
  }
  try {
    // False means that nothing was written and the whole file has to be replaced.
    if (writeDataToDiskIncremental()) {
      fileStream->sync();
    } else {
      writeDataToDiskFull();
    }
  } catch (const SaveIoError& e) {
    // An in-place write may have stopped halfway, so the next attempt must not build on the file's
    // records. The marks stay too, since clearMarks() is not reached.
    fullRewriteNeeded_ = true;
    engine::logError(std::string("The save file could not be written: ") + e.what());
    noticeUnsaved();
    return false;
  }
  clearMarks();
  return true;
}

bool ZRSaveData::writeDataToDiskIncremental() {
  if (fullRewriteNeeded_) return false;
  if (!fileStream) throw SaveIoError("the save file is not open");
  // Every changed record is measured before the first byte is written, so a record that would change
  // length never overwrites the records behind it and the file stays as it was for the full rewrite.
  for (size_t index : dataToWrite) {
    const Values::Entry& e = values.at(index);
    // A negative position means the key has no record in the file yet, so there is no old length
    // to fit.
    if (e.info.position < 0) continue;
    int64_t newLength = persistence::recordLength(static_cast<int64_t>(e.key.size()),
                                                  static_cast<int64_t>(formatter.encodedLength(e.info.data)));
    if (newLength != persistence::recordLength(e.info.keyLength, e.info.dataLength)) return false;
  }
  // Appends track the end separately because overwriting moves filePosition. In a 200-byte file, a
  // new 40-byte record goes to 200; a record then overwritten at 80 leaves end at 240 for the next
  // new one.
  int64_t end = fileStream->size();
  for (size_t index : dataToWrite) {
    Values::Entry& e = values.at(index);
    if (e.info.position < 0) {
      filePosition = end;
      writeData(e.key, e.info);
      end = filePosition;
    } else {
      filePosition = e.info.position;
      writeData(e.key, e.info);
    }
  }
  return true;
}

void ZRSaveData::writeData(const std::string& key, SaveInfo& info) {
  dummyStream.clear();
  formatter.encode(info.data, dummyStream);
  writeEncodedRecord(key, info);
}

// Expects the encoded value in dummyStream and the target offset in filePosition, and leaves
// filePosition just behind the record. The info is updated after the write, so a throw keeps the
// old position.
void ZRSaveData::writeEncodedRecord(const std::string& key, SaveInfo& info) {
  if (!fileStream) throw SaveIoError("the save file is not open");
  recordBuffer.clear();
  persistence::appendRecord(recordBuffer, filePosition, key, dummyStream);
  fileStream->writeAt(filePosition, recordBuffer);
  info.position = filePosition;
  info.keyLength = static_cast<int64_t>(key.size());
  info.dataLength = static_cast<int64_t>(dummyStream.size());
  filePosition += static_cast<int64_t>(recordBuffer.size());
}

void ZRSaveData::keepDamagedFile() {
  const std::string path = getPathToSavefile();
  if (!fs_->stat(path)) return;
  const std::string newest = damagedCopyName(path, 0);
  // A write that failed after keeping the copy keeps it only once.
  if (fs_->stat(newest) && persistence::readWholeFile(*fs_, newest) == persistence::readWholeFile(*fs_, path)) return;
  fs_->remove(damagedCopyName(path, DAMAGED_COPIES - 1));
  // Oldest first, so no rename lands on a copy still to be moved: ".corrupt.2" is removed,
  // ".corrupt.1" becomes ".corrupt.2", then ".corrupt" becomes ".corrupt.1".
  for (int age = DAMAGED_COPIES - 2; age >= 0; --age) {
    if (fs_->stat(damagedCopyName(path, age))) fs_->rename(damagedCopyName(path, age), damagedCopyName(path, age + 1));
  }
  // Copied rather than renamed, so the save path still holds a file until the rewrite replaces it.
  persistence::copyFileAtomically(*fs_, path, newest);
  engine::logWarning("The save file that did not decode to its end is kept as " + newest);
}

void ZRSaveData::writeDataToDiskFull() {
  const std::string path = getPathToSavefile();
  // A file the store never managed to read holds progress the dictionary does not: it is left alone.
  if (readStatus_.end == ReadEnd::Unreadable && fs_->stat(path)) {
    throw SaveIoError("the save file " + path + " could not be read when the store opened it, so it is not replaced");
  }
  // Has to precede the replacement, which discards the damaged bytes. If keeping the copy throws,
  // the save file is not replaced.
  if (keepDamagedCopy_) keepDamagedFile();
  // Every record is laid out in memory first; the positions reach the dictionary only once the new
  // file has replaced the old one.
  std::vector<SaveInfo> written;
  written.reserve(values.size());
  recordBuffer.clear();
  for (const Values::Entry& e : values.entries()) {
    dummyStream.clear();
    formatter.encode(e.info.data, dummyStream);
    SaveInfo info;
    // The buffer holds the whole new file, so its size so far is the offset of the next record.
    info.position = static_cast<int64_t>(recordBuffer.size());
    info.keyLength = static_cast<int64_t>(e.key.size());
    info.dataLength = static_cast<int64_t>(dummyStream.size());
    persistence::appendRecord(recordBuffer, info.position, e.key, dummyStream);
    written.push_back(std::move(info));
  }
  persistence::replaceFileAtomically(*fs_, path, recordBuffer);
  int64_t length = static_cast<int64_t>(recordBuffer.size());
  std::vector<uint8_t>().swap(recordBuffer);  // a full rewrite may have grown it to the file's size
  // written follows the order of the entries, so the same index names the same key in both.
  for (size_t i = 0; i < written.size(); ++i) {
    SaveInfo& info = values.at(i).info;
    info.position = written[i].position;
    info.keyLength = written[i].keyLength;
    info.dataLength = written[i].dataLength;
  }
  // Cleared before the reopening below, which may throw: the damaged file is already replaced, and
  // a retry must not keep the new one as a damaged copy.
  keepDamagedCopy_ = false;
  // The open handle still names the replaced file.
  fileStream.reset();
  fileStream = fs_->openReadWrite(path, false);
  filePosition = length;
  fullRewriteNeeded_ = false;
}

// Reading.

void ZRSaveData::readDataFromDisk(bool reload) {
  // With reload, unsaved changes are dropped along with the old values; without it, the records
  // read are laid over what is in memory.
  if (reload) {
    values.clear();
    clearMarks();
  }
  readStatus_ = ReadStatus{};
  const std::string path = getPathToSavefile();
  persistence::RecordReadResult result;
  try {
    // A closed file takes the same path as a failed read and ends as Unreadable, which later stops
    // a full rewrite from replacing an existing file.
    if (!fileStream) throw SaveIoError("the save file is not open");
    readStatus_.fileSize = fileStream->size();
    persistence::ByteSource in(*fileStream, readStatus_.fileSize);
    result = persistence::readSaveRecords(in, [this](persistence::SaveRecord&& r) {
      SaveInfo info(std::move(r.data));
      info.position = r.position;
      info.keyLength = r.keyLength;
      info.dataLength = r.dataLength;
      // If a key is delivered twice, the later record supplies both value and position. Records
      // delivered before an error stay in the dictionary.
      values.put(r.key, std::move(info));
    });
  } catch (const SaveIoError& e) {
    result.end = ReadEnd::Unreadable;
    result.error = e.what();
  }
  readStatus_.end = result.end;
  readStatus_.decodedLength = result.decodedLength;
  readStatus_.error = result.error;
  readStatus_.damaged = std::move(result.damaged);
  filePosition = 0;

  bool complete = result.end == ReadEnd::Complete;
  // A fresh load decides both flags anew. A merge can only raise them, because an earlier damaged
  // read may still be waiting for its rewrite.
  if (reload) {
    fullRewriteNeeded_ = !complete;
    keepDamagedCopy_ = !complete;
  } else if (!complete) {
    fullRewriteNeeded_ = true;
    keepDamagedCopy_ = true;
  }
  const std::string kept = " It is kept as " + path + CORRUPT_SUFFIX + " before it is next written.";
  switch (result.end) {
    case ReadEnd::Complete: break;
    case ReadEnd::CutShort:
      engine::logWarning("The save file " + path + " ends inside the record at offset " +
                         std::to_string(result.decodedLength) + " (" + result.error + "); the rest is ignored." + kept);
      break;
    case ReadEnd::Damaged:
      engine::logError("Decoding error in the save file " + path + " at offset " +
                       std::to_string(result.decodedLength) + ": " + result.error + "; " +
                       std::to_string(result.records) + " records were read. Lost: " +
                       describeLoss(readStatus_.damaged) + "." + kept);
      break;
    case ReadEnd::Unreadable:
      engine::logError("The save file " + path + " could not be read: " + result.error +
                       "; it is not replaced while this store runs.");
      break;
  }
}

void ZRSaveData::reloadResources() {
  releaseResources();
  if (readOnly_) return;
  try {
    fs_->createDirectories(saveFileDirectory_);
    fileStream = fs_->openReadWrite(getPathToSavefile(), false);
  } catch (const SaveIoError& e) {
    // The file stays closed after a failure and changes keep collecting in memory until a later
    // write manages to open it.
    engine::logError(std::string("The save file could not be opened: ") + e.what());
    noticeUnsaved();
  }
}

void ZRSaveData::noticeUnsaved() {
  if (unsavedNoticeShown_ || readOnly_) return;
  engine::Engine* eng = engine::Engine::current();
  if (!eng || !gameObject() || eng->isQuitting() || eng->isUnloadingScene() || !unsavedNotice.get()) return;
  // Set only once the notice can be shown, so a failure that comes too early does not use up the
  // single notice.
  unsavedNoticeShown_ = true;
  engine::logWarning("Progress cannot be saved; the player is told on screen");
  engine::GameObject* notice = eng->instantiate(unsavedNotice.get());
  if (!notice) return;
  eng->dontDestroyOnLoad(notice);
  // Zero or a negative time leaves the notice up.
  if (unsavedNoticeSeconds > 0) eng->destroy(notice, unsavedNoticeSeconds);
}

void ZRSaveData::releaseResources() {
  fileStream.reset();
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<uint8_t>().swap(dummyStream);
  std::vector<uint8_t>().swap(recordBuffer);
}

// Files.

std::string ZRSaveData::getPathToSavefile() const { return persistence::joinPath(getSaveFilePath(), SAVEFILE_NAME); }

std::string ZRSaveData::getSaveFilePath() const { return saveFileDirectory_; }

void ZRSaveData::checkFileStatus() {
  if (oldPersistentDirectory_.empty()) return;
  const std::string oldPath = persistence::joinPath(oldPersistentDirectory_, SAVEFILE_NAME);
  const std::string newPath = getPathToSavefile();
  try {
    std::optional<persistence::SaveFileInfo> oldInfo = fs_->stat(oldPath);
    if (!oldInfo) return;
    std::optional<persistence::SaveFileInfo> newInfo = fs_->stat(newPath);
    if (newInfo) {
      // Both paths may name one file (the two directories can be the same).
      if (newInfo->device == oldInfo->device && newInfo->inode == oldInfo->inode) return;
      // Equal size and creation time are taken to mean the same save, and the old file is left
      // where it is.
      if (newInfo->size == oldInfo->size && newInfo->creationTime == oldInfo->creationTime) return;
    }
    engine::log("Copying old Save File " + oldPath + " to new Location " + newPath);
    fs_->createDirectories(saveFileDirectory_);
    // The old file wins over one already at the new path, so that one is backed up before it is
    // overwritten.
    if (newInfo) {
      persistence::copyFileAtomically(*fs_, newPath, newPath + BACKUP_SUFFIX);
      engine::log("The replaced save file is kept as " + newPath + BACKUP_SUFFIX);
    }
    persistence::copyFileAtomically(*fs_, oldPath, newPath);
    // Removed only after the copy succeeded; a failure before this leaves the old file for the
    // next start to try again.
    fs_->remove(oldPath);
    try {
      fs_->syncDirectory(oldPersistentDirectory_);
    } catch (const SaveIoError&) {
      // The old file is gone from this run's view; should it come back after a power cut, the next
      // start moves it again and keeps the newer file as the backup.
    }
  } catch (const SaveIoError& e) {
    engine::logError(std::string("The old save file could not be moved: ") + e.what());
  }
}

bool ZRSaveData::replaceFileContents(std::span<const uint8_t> bytes) {
  // Writes pending changes and closes the file, so no handle to the replaced file stays open.
  // Should the replacement fail, the previous file is reopened below and the values in memory
  // remain.
  onApplicationPause(true);
  bool written = true;
  try {
    fs_->createDirectories(saveFileDirectory_);
    persistence::replaceFileAtomically(*fs_, getPathToSavefile(), bytes);
  } catch (const SaveIoError& e) {
    engine::logError(std::string("The save file could not be replaced: ") + e.what());
    written = false;
  }
  onApplicationPause(false);
  // The new contents take over completely, including from values changed before the call.
  if (written) readDataFromDisk(true);
  return written;
}

std::optional<std::vector<uint8_t>> ZRSaveData::readFileContents() {
  // Pending changes go to the file first, so the bytes match the dictionary; if that fails, the
  // caller gets nothing rather than outdated bytes.
  if (!writeDataToDisk()) return std::nullopt;
  try {
    return persistence::readWholeFile(*fs_, getPathToSavefile());
  } catch (const SaveIoError& e) {
    engine::logError(std::string("The save file could not be read: ") + e.what());
    return std::nullopt;
  }
}
