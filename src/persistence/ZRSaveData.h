#pragma once
// The save file store: all of the player's progress as one dictionary of typed key-value pairs, in
// memory and in "save.zr2" in the private files directory. Writing is incremental: a changed value is
// rewritten in place when its record keeps its length, a new key is appended, and otherwise the whole
// file is replaced through a temporary file, so that no crash leaves a half-written save behind.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "persistence/NrbfCodec.h"
#include "persistence/SaveFileFormat.h"
#include "persistence/SaveFileLayer.h"
#include "persistence/SaveValue.h"

// A component of the first scene that marks itself to survive scene loads; a second copy destroys its
// object. It can also run without an engine (the save inspector, tests) when given its directories.
class ZRSaveData : public engine::Component {
  QUORK_COMPONENT(ZRSaveData)

 public:
  static constexpr const char* SAVEFILE_NAME = "save.zr2";

  // The global store: the first live store that was created.
  static inline ZRSaveData* instance = nullptr;

  // Shown on screen, once, when the save file cannot be opened or written: the game goes on, but the
  // player should know that progress is not being kept.
  engine::TemplateRef unsavedNotice;
  float unsavedNoticeSeconds = 8;

  template <class D>
  static void describe(D& d) {
    d.field("unsavedNotice", &ZRSaveData::unsavedNotice);
    d.field("unsavedNoticeSeconds", &ZRSaveData::unsavedNoticeSeconds);
  }

  class SaveInfo {
   public:
    SaveInfo() = default;
    explicit SaveInfo(persistence::SaveValue data) : data(std::move(data)) {}

    int64_t position = -1;    // file offset of the key's record; -1 while never written
    int64_t keyLength = -1;   // UTF-8 byte count of the key in the record last written or read
    int64_t dataLength = -1;  // byte count of the encoded value in that record
    persistence::SaveValue data;
  };

  // How the last readDataFromDisk() went.
  struct ReadStatus {
    persistence::ReadEnd end = persistence::ReadEnd::Complete;
    int64_t fileSize = 0;
    int64_t decodedLength = 0;  // bytes of complete records before the first damage
    std::string error;
    std::vector<persistence::DamagedRange> damaged;  // what could not be read, in file order
    bool complete() const { return end == persistence::ReadEnd::Complete; }
  };

  // Made by content: the directories are the engine's data directory and its legacy directory.
  ZRSaveData();
  // `saveFileDirectory` is the private files directory; `oldPersistentDirectory` is where an older
  // version kept the file (empty: there is none).
  ZRSaveData(std::string saveFileDirectory, std::string oldPersistentDirectory,
             std::shared_ptr<persistence::SaveFileSystem> fileSystem = persistence::posixSaveFileSystem());
  // A copy takes the configuration only, never the dictionary or the open file.
  ZRSaveData(const ZRSaveData& other);
  void copyConfiguration(const ZRSaveData& other);
  ~ZRSaveData() override;

  // Lifecycle. onCreated() claims `instance` (a later store while one lives is a duplicate: it
  // destroys its object and does nothing else), marks its object to survive scene loads and then
  // open()s: it moves an old file, opens the file and reads all of it.
  void awake() override { onCreated(); }
  void onCreated();
  void open();
  // Reads the file without ever writing it or creating anything (the inspector's list and get): no old
  // file is moved, a missing file reads as empty, and every write fails.
  void openForReading();
  bool isDuplicate() const { return duplicate_; }
  // Paused: writes every marked key and closes the file. Resumed: reopens it (nothing is re-read).
  void onApplicationPause(bool paused) override;
  // Only releases the file; marked keys reach the file through the pause before the application ends.
  void onDestroy() override { onDestroyed(); }
  void onDestroyed();

  // Stores the value in memory and marks the key when it changed. Nothing reaches the file until
  // writeDataToDisk(). Only the seven stored types compile.
  template <class T>
  void saveValue(const std::string& key, T&& value);
  void saveValue(const std::string& key, const char* value) { saveValue(key, std::string(value)); }
  void saveValue(const std::string& key, std::string_view value) { saveValue(key, std::string(value)); }
  void saveValue(const std::string& key, persistence::SaveValue value) { storeValue(key, std::move(value)); }

  // The stored value, or the default when the key was never saved. A key that holds another type (a
  // file written by another version, or edited) is a type mismatch: it is logged, the default is
  // used, and the key takes the default in the asked type, marked, so that the next write mends the
  // file.
  template <class T>
  T getValue(const std::string& key) const {
    return getValue<T>(key, T{});
  }
  template <class T>
  T getValue(const std::string& key, T defaultValue) const;

  // Writes every marked key, incrementally when possible, else in full, then clears the marks and
  // syncs the file. An input/output error is logged, the marks stay so that the next write tries again,
  // and the result is false.
  bool writeDataToDisk();
  // False when a full rewrite is needed: a record would change length (checked before anything is
  // written), or the file on disk is not the one the positions describe. Throws SaveIoError.
  bool writeDataToDiskIncremental();
  // Writes every key in dictionary order to a temporary file, syncs it and renames it over the save
  // file. A file that did not decode to its end is first kept as "save.zr2.corrupt". Throws SaveIoError.
  void writeDataToDiskFull();
  // Writes one record at the current file position and updates `info`. Throws SaveIoError.
  void writeData(const std::string& key, SaveInfo& info);

  // Reads the whole file into the dictionary (emptied first with `reload`). Every record that still
  // reads is kept, those past a damaged stretch included; the log names what was lost.
  void readDataFromDisk(bool reload);
  // (Re)opens the file, creating it when missing.
  void reloadResources();
  void releaseResources();
  // Moves a save file from the old location. When both files exist and differ, the old one replaces
  // the new one as before, and the replaced file is kept as "save.zr2.bak".
  void checkFileStatus();

  std::string getPathToSavefile() const;
  std::string getSaveFilePath() const;

  // Replaces the whole file (a cloud load): pause handling, the new bytes through a temporary file and
  // a rename, resume handling, and a full re-read. False when the bytes could not be written.
  bool replaceFileContents(std::span<const uint8_t> bytes);
  // The file's bytes after writing every marked key (a cloud save); empty on an error.
  std::optional<std::vector<uint8_t>> readFileContents();

  // Inspection, for tools, tests and the dump.
  const ReadStatus& readStatus() const { return readStatus_; }
  bool hasKey(const std::string& key) const { return values.find(key) != nullptr; }
  const SaveInfo* info(const std::string& key) const { return values.find(key); }
  size_t keyCount() const { return values.size(); }
  bool isMarked(const std::string& key) const;
  size_t markedCount() const { return dataToWrite.size(); }
  bool isOpen() const { return fileStream != nullptr; }
  // True once the player has been told that progress cannot be saved.
  bool unsavedNoticeShown() const { return unsavedNoticeShown_; }
  // Calls f(key, info) for every key in dictionary order.
  template <class F>
  void forEachValue(F&& f) const {
    for (const auto& entry : values.entries()) f(entry.key, entry.info);
  }

 private:
  // The dictionary: insertion-ordered, keys never removed except by a reload.
  class Values {
   public:
    struct Entry {
      std::string key;
      SaveInfo info;
      bool marked = false;
    };
    const SaveInfo* find(const std::string& key) const;
    SaveInfo* find(const std::string& key);
    Entry* entry(const std::string& key);
    const Entry* entry(const std::string& key) const;
    // Adds the key or replaces its info; returns the entry's index.
    size_t put(const std::string& key, SaveInfo info);
    Entry& at(size_t index) { return entries_[index]; }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>& entries() { return entries_; }
    size_t size() const { return entries_.size(); }
    void clear();

   private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
  };

  void storeValue(const std::string& key, persistence::SaveValue value);
  void mark(size_t index);
  void clearMarks();
  void mendTypeMismatch(const std::string& key, persistence::SaveValue replacement) const;
  // Writes the record whose value is already encoded in dummyStream at filePosition.
  void writeEncodedRecord(const std::string& key, SaveInfo& info);
  void keepDamagedFile();
  // A failed open or write: the player is told once, on screen.
  void noticeUnsaved();

  bool directoriesFromEngine_ = false;
  std::string saveFileDirectory_;
  std::string oldPersistentDirectory_;
  std::shared_ptr<persistence::SaveFileSystem> fs_;

  persistence::NrbfCodec formatter;
  std::unique_ptr<persistence::SaveFile> fileStream;
  std::vector<uint8_t> dummyStream;   // scratch buffer: a value is encoded here first
  std::vector<uint8_t> recordBuffer;  // one record, or the whole file for a full rewrite
  int64_t filePosition = 0;           // where writeData() writes
  // Mutable: a read that finds a type mismatch mends the key.
  mutable Values values;
  mutable std::vector<size_t> dataToWrite;  // indices into values, in the order they were first marked

  ReadStatus readStatus_;
  bool duplicate_ = false;
  bool paused_ = false;
  bool readOnly_ = false;
  bool unsavedNoticeShown_ = false;
  // The file on disk is not exactly the records the positions describe (a damaged read or a failed
  // write): the next write must replace it whole, and nothing may be appended behind it.
  bool fullRewriteNeeded_ = false;
  // The file did not decode to its end: keep it as "save.zr2.corrupt" before the next write replaces it.
  bool keepDamagedCopy_ = false;
};

template <class T>
void ZRSaveData::saveValue(const std::string& key, T&& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, persistence::SaveValue>) {
    storeValue(key, std::forward<T>(value));
  } else {
    static_assert(persistence::Saveable<V>, "The type you want to save is not serializable!");
    if constexpr (persistence::Saveable<V>) {
      using Stored = typename persistence::SaveTypeOf<V>::Stored;
      storeValue(key, persistence::SaveValue(std::in_place_type<Stored>, std::forward<T>(value)));
    }
  }
}

template <class T>
T ZRSaveData::getValue(const std::string& key, T defaultValue) const {
  static_assert(persistence::Saveable<T>, "The type you want to read is not a stored type");
  using Stored = typename persistence::SaveTypeOf<T>::Stored;
  const SaveInfo* found = values.find(key);
  if (!found) return defaultValue;
  const Stored* value = std::get_if<Stored>(&found->data);
  if (!value) {
    mendTypeMismatch(key, persistence::SaveValue(std::in_place_type<Stored>, Stored(defaultValue)));
    return defaultValue;
  }
  return static_cast<T>(*value);
}
