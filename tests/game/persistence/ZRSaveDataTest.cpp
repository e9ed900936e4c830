/*
 * Checks a save store against the exact bytes of its file. The tests build on one path: saveValue
 * changes a value in memory and marks its key, writeDataToDisk brings the marked keys to the file,
 * and a second store opened on the same directory shows what arrived there. Expected files come
 * from record() and records(), so a shift of a single byte fails a comparison. Tests on real files
 * compare inodes to tell an overwrite in place from a replaced file, while tests in memory count
 * file steps and make a chosen step fail.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SaveTestSupport.h"
#include "persistence/MemorySaveFileSystem.h"
#include "persistence/ZRSaveData.h"

using persistence::MemorySaveFileSystem;
using persistence::ReadEnd;
using persistence::SaveValue;
using savetest::Builder;
using savetest::Bytes;
using savetest::readFile;
using savetest::record;
using savetest::records;
using savetest::writeFile;

namespace {

// Google Test builds a new fixture object for each test, so directories and captured logs are not
// shared between tests.
class SaveStoreTest : public ::testing::Test {
 protected:
  savetest::TempDir dir;
  savetest::LogCapture logs;

  std::string path() const { return dir / "save.zr2"; }
  // Each call gives an independent store over the same directory. Opening a second one while the
  // first still lives shows what is on disk rather than what the first holds in memory.
  std::unique_ptr<ZRSaveData> open() {
    auto store = std::make_unique<ZRSaveData>(dir.path, "");
    store->open();
    return store;
  }
};

// The same store on a file system in memory, for counting file operations and injecting faults.
struct MemoryStore {
  // Shared with the store, so a test can go on reading files, counting steps and planting faults
  // after handing it over.
  std::shared_ptr<MemorySaveFileSystem> fs = std::make_shared<MemorySaveFileSystem>();
  std::string path = "/data/save.zr2";
  std::unique_ptr<ZRSaveData> store;
  // A second call acts like a restart: a new store replaces the former one on the same file
  // system, so the files and the step count carry over.
  void open(std::string oldDir = "") {
    store = std::make_unique<ZRSaveData>("/data", std::move(oldDir), fs);
    store->open();
  }
  // A missing file and an empty one both come back as no bytes here. A test that must tell them
  // apart asks fs->file() itself.
  Bytes file() const { return fs->file(path).value_or(Bytes{}); }
};

}  // namespace

TEST_F(SaveStoreTest, AFreshInstallationCreatesAnEmptyFileAndReadsDefaults) {
  auto store = open();
  EXPECT_TRUE(std::filesystem::exists(path()));
  EXPECT_EQ(std::filesystem::file_size(path()), 0u);
  EXPECT_TRUE(store->readStatus().complete());
  EXPECT_EQ(store->keyCount(), 0u);
  // With no second argument a missing key reads as zero, or as an empty string or list, of the
  // asked type.
  EXPECT_EQ(store->getValue<int>("playerCash"), 0);
  EXPECT_TRUE(store->getValue<bool>("enableAutosave", true));
  EXPECT_FLOAT_EQ(store->getValue<float>("GUIScale", 1.0f), 1.0f);
  EXPECT_EQ(store->getValue<int64_t>("warehouseTime"), 0);
  EXPECT_EQ(store->getValue<std::string>("loadoutPrimary"), "");
  EXPECT_TRUE(store->getValue<std::vector<int32_t>>("chestKeySeeds").empty());
  EXPECT_TRUE(store->getValue<std::vector<float>>("currentMod_rolledStats_x").empty());
  EXPECT_FALSE(logs.hasErrors());
}

TEST_F(SaveStoreTest, TheFirstWriteAppendsOne89ByteRecordAtOffsetZero) {
  auto store = open();
  store->saveValue("playerCash", 100);
  store->saveValue("playerCash", 100);
  // Marks count keys, not calls: two saves of one key leave one mark.
  EXPECT_EQ(store->markedCount(), 1u);
  EXPECT_EQ(std::filesystem::file_size(path()), 0u);  // nothing reaches the file before the write
  ASSERT_TRUE(store->writeDataToDisk());
  Bytes bytes = readFile(path());
  ASSERT_EQ(bytes.size(), 89u);
  // The 89 bytes are three 8-byte numbers (position, key length, data length), one byte for the
  // key count, 10 for the key and 54 for the encoded int: 24 + 1 + 10 + 54.
  EXPECT_EQ(bytes, record(0, "playerCash", int32_t{100}));
  const ZRSaveData::SaveInfo* info = store->info("playerCash");
  EXPECT_EQ(info->position, 0);
  EXPECT_EQ(info->keyLength, 10);
  EXPECT_EQ(info->dataLength, 54);
  EXPECT_EQ(store->markedCount(), 0u);
}

TEST_F(SaveStoreTest, FixedSizeChangesRewriteTheirRecordsInPlace) {
  auto store = open();
  store->saveValue("playerCash", 100);
  store->saveValue("warehouseTime", int64_t{5});
  store->saveValue("GUIScale", 1.0f);
  store->saveValue("optionsSound", false);
  store->saveValue("loadoutPrimary", std::string("pistol"));
  ASSERT_TRUE(store->writeDataToDisk());
  // An overwrite in place keeps the inode, while a new file moved over the path brings another
  // one. Comparing it before and after a write tells the two ways apart even when the bytes would
  // be equal.
  const uint64_t inode = savetest::inodeOf(path());

  store->saveValue("playerCash", 250);
  // This value is far beyond 32 bits, yet the record keeps its length because an int64 is stored
  // at a fixed size.
  store->saveValue("warehouseTime", int64_t{637000000000000000});
  store->saveValue("GUIScale", 1.5f);
  store->saveValue("optionsSound", true);
  store->saveValue("loadoutPrimary", std::string("rifle!"));  // same byte count
  ASSERT_TRUE(store->writeDataToDisk());

  EXPECT_EQ(savetest::inodeOf(path()), inode);  // the same file, not a rewritten one
  EXPECT_EQ(readFile(path()), records({{"playerCash", int32_t{250}},
                                       {"warehouseTime", int64_t{637000000000000000}},
                                       {"GUIScale", 1.5f},
                                       {"optionsSound", true},
                                       {"loadoutPrimary", std::string("rifle!")}}));
}

// Going from "pistol" to "heavy_minigun" adds seven bytes, which pushes b's record back by seven
// and makes its stored position stale. One such change therefore turns the whole write into a
// replacement of the file, including the keys that could have been overwritten or appended.
TEST_F(SaveStoreTest, ALengthChangeRewritesEveryRecordInDictionaryOrder) {
  auto store = open();
  store->saveValue("a", 1);
  store->saveValue("loadoutPrimary", std::string("pistol"));
  store->saveValue("b", true);
  ASSERT_TRUE(store->writeDataToDisk());
  const uint64_t inode = savetest::inodeOf(path());

  store->saveValue("c", 2);  // new: it would be appended
  store->saveValue("loadoutPrimary", std::string("heavy_minigun"));
  store->saveValue("a", 3);  // marked after the longer string, written before it
  ASSERT_TRUE(store->writeDataToDisk());

  Bytes expected =
      records({{"a", int32_t{3}}, {"loadoutPrimary", std::string("heavy_minigun")}, {"b", true}, {"c", int32_t{2}}});
  EXPECT_EQ(readFile(path()), expected);
  EXPECT_NE(savetest::inodeOf(path()), inode);
  // The record of a fills bytes 0 to 79 (24 + 1 + 1 + 54), so the next one starts at 80. The
  // record of c has the same size and comes last, hence the total less 80 below.
  EXPECT_EQ(store->info("loadoutPrimary")->position, 80);
  EXPECT_EQ(store->info("c")->position, static_cast<int64_t>(expected.size()) - 80);

  // Later writes go to the new file at the new positions.
  store->saveValue("c", 9);
  // This write is an overwrite in place again, so it depends on the store having taken over both
  // the new offsets and the new file. With either left from before the replacement, the fresh
  // store below would not read 9.
  ASSERT_TRUE(store->writeDataToDisk());
  auto reread = open();
  EXPECT_EQ(reread->getValue<int>("c"), 9);
  EXPECT_EQ(reread->getValue<std::string>("loadoutPrimary"), "heavy_minigun");
  EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
}

TEST_F(SaveStoreTest, AListTakenOutChangedAndSavedBackIsMarkedAndWritten) {
  auto store = open();
  store->saveValue("chestKeySeeds", std::vector<int32_t>{5});
  store->saveValue("currentMod_rolledStats_ak", std::vector<float>{0.5f});
  ASSERT_TRUE(store->writeDataToDisk());

  // auto makes seeds a copy, so push_back does not touch the store. The change counts once the
  // list is saved back.
  auto seeds = store->getValue<std::vector<int32_t>>("chestKeySeeds");
  seeds.push_back(9);
  store->saveValue("chestKeySeeds", seeds);
  EXPECT_TRUE(store->isMarked("chestKeySeeds"));
  // An unchanged list or array is marked as well: it always counts as changed.
  store->saveValue("currentMod_rolledStats_ak", store->getValue<std::vector<float>>("currentMod_rolledStats_ak"));
  EXPECT_TRUE(store->isMarked("currentMod_rolledStats_ak"));
  ASSERT_TRUE(store->writeDataToDisk());

  auto reread = open();
  EXPECT_EQ(reread->getValue<std::vector<int32_t>>("chestKeySeeds"), (std::vector<int32_t>{5, 9}));
  EXPECT_EQ(reread->getValue<std::vector<float>>("currentMod_rolledStats_ak"), std::vector<float>{0.5f});
}

TEST(SaveStore, SavingAnEqualValueMarksNothingAndLeavesTheFileUntouched) {
  // The explicit int32_t, int64_t and std::string matter: the type of the initialiser decides
  // which stored type the SaveValue holds.
  const std::pair<const char*, SaveValue> cases[] = {
      {"flag", true}, {"count", int32_t{-4}}, {"time", int64_t{1} << 50}, {"scale", 0.5f}, {"name", std::string("x")}};
  MemoryStore m;
  m.open();
  for (const auto& [key, value] : cases) m.store->saveValue(key, value);
  ASSERT_TRUE(m.store->writeDataToDisk());
  const Bytes before = m.file();
  // Taken after the first write, so a later difference can come only from the second round of
  // saves.
  const int64_t steps = m.fs->steps();
  for (const auto& [key, value] : cases) {
    m.store->saveValue(key, value);
    EXPECT_FALSE(m.store->isMarked(key)) << key;
  }
  ASSERT_TRUE(m.store->writeDataToDisk());
  EXPECT_EQ(m.fs->steps(), steps);  // not even a sync
  EXPECT_EQ(m.file(), before);

  // A float of another bit pattern is another value, -0 included.
  m.store->saveValue("scale", 0.5f);
  m.store->saveValue("zero", 0.0f);
  ASSERT_TRUE(m.store->writeDataToDisk());
  // 0.0f == -0.0f is true in C++, so a plain comparison would drop this change. The mark shows
  // that the bits are compared.
  m.store->saveValue("zero", -0.0f);
  EXPECT_TRUE(m.store->isMarked("zero"));
}

TEST_F(SaveStoreTest, AKeyOfAnotherTypeReadsAsTheDefaultIsLoggedOnceAndTheNextWriteMendsIt) {
  savetest::writeFile(path(), records({{"playerCash", int32_t{5}}, {"GUIScale", 1.5f}}));
  auto store = open();
  EXPECT_TRUE(store->getValue<bool>("playerCash", true));
  EXPECT_TRUE(logs.contains("The save key \"playerCash\" holds int, not bool: the default true is used",
                            engine::LogLevel::Error));
  // The mismatch replaces the value in memory with the default and marks the key, which is how a
  // mere read leads to a change in the file at the next write.
  EXPECT_TRUE(store->isMarked("playerCash"));
  EXPECT_FALSE(store->isMarked("GUIScale"));
  // Drops the first report, so the check below sees only what the second read logs.
  engine::Log::clear();
  EXPECT_TRUE(store->getValue<bool>("playerCash", false)) << "the key now holds the default in the asked type";
  EXPECT_FALSE(logs.hasErrors()) << "logged once";

  ASSERT_TRUE(store->writeDataToDisk());
  EXPECT_EQ(readFile(path()), records({{"playerCash", true}, {"GUIScale", 1.5f}}));
  // The first store is gone before the next one opens, so the bool read below comes from the file.
  // The log was last cleared before the write, so the final check also covers this reopening.
  store.reset();
  EXPECT_TRUE(open()->getValue<bool>("playerCash"));
  EXPECT_FALSE(logs.hasErrors());
}

TEST_F(SaveStoreTest, EveryStoredTypeReadFromAKeyOfAnotherTypeGivesItsDefault) {
  savetest::writeFile(path(), records({{"k", std::string("text")}, {"n", int32_t{7}}}));
  auto store = open();
  EXPECT_EQ(store->getValue<int>("k", -3), -3);
  // Each mismatched read leaves its default behind in the asked type, so n goes from int to int64
  // 9, then float 0.25, string "x", {1, 2} and {0.5}. That makes every one of these reads a
  // mismatch again.
  EXPECT_EQ(store->getValue<int64_t>("n", 9), 9);
  EXPECT_FLOAT_EQ(store->getValue<float>("n", 0.25f), 0.25f);
  EXPECT_EQ(store->getValue<std::string>("n", "x"), "x");
  EXPECT_EQ(store->getValue<std::vector<int32_t>>("n", {1, 2}), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(store->getValue<std::vector<float>>("n", {0.5f}), (std::vector<float>{0.5f}));
  EXPECT_EQ(store->getValue<int64_t>("missing", 4), 4);
  // The two are k and n, however often n was replaced. The missing key returned its default
  // without being marked.
  EXPECT_EQ(store->markedCount(), 2u);
}

// The checks run while compiling, so the test has nothing left to do at run time. Both int64_t and
// long long are listed because they are distinct types on platforms where int64_t is long.
TEST(SaveValue, OnlyTheSevenStoredTypesCanBeSaved) {
  // saveValue<T> of any other type stops the build with "The type you want to save is not serializable!".
  static_assert(persistence::Saveable<bool> && persistence::Saveable<int> && persistence::Saveable<int64_t> &&
                persistence::Saveable<long long> && persistence::Saveable<float> &&
                persistence::Saveable<std::string> && persistence::Saveable<std::vector<float>> &&
                persistence::Saveable<std::vector<int32_t>>);
  // These types would convert silently to a stored one or resemble it, such as double to float or
  // unsigned to int. Accepting them could change a value on its way to the file.
  static_assert(!persistence::Saveable<double> && !persistence::Saveable<unsigned> && !persistence::Saveable<int16_t> &&
                !persistence::Saveable<std::vector<double>> && !persistence::Saveable<std::vector<int64_t>> &&
                !persistence::Saveable<char>);
}

TEST_F(SaveStoreTest, ALastRecordCutShortIsIgnoredAndTheNextWriteReplacesTheFileWhole) {
  const Bytes intact = records({{"a", int32_t{1}}, {"loadoutPrimary", std::string("pistol")}, {"b", true}});
  // Built for the offset it would have at the end of the intact part, so its own position is right
  // and the missing bytes are the one thing wrong with it.
  const Bytes last = record(static_cast<int64_t>(intact.size()), "playerCash", int32_t{100});
  // The cuts end after the three numbers (24), inside the first number (1), right behind it (8),
  // inside the key (30 is 24 + 1 + 5 of its 10 bytes) and one byte before the end (88 of 89).
  for (size_t cut : {size_t{24}, size_t{1}, size_t{8}, size_t{30}, last.size() - 1}) {
    SCOPED_TRACE(cut);
    Bytes damaged = intact;
    damaged.insert(damaged.end(), last.begin(), last.begin() + static_cast<std::ptrdiff_t>(cut));
    writeFile(path(), damaged);
    std::filesystem::remove(path() + ".corrupt");

    auto store = open();
    EXPECT_EQ(store->readStatus().end, ReadEnd::CutShort);
    EXPECT_EQ(store->readStatus().decodedLength, static_cast<int64_t>(intact.size()));
    EXPECT_EQ(store->keyCount(), 3u);
    EXPECT_EQ(store->getValue<std::string>("loadoutPrimary"), "pistol");
    EXPECT_TRUE(store->getValue<bool>("b"));

    // A new key must not land behind the cut bytes.
    store->saveValue("c", 7);
    ASSERT_TRUE(store->writeDataToDisk());
    EXPECT_EQ(readFile(path()),
              records({{"a", int32_t{1}}, {"loadoutPrimary", std::string("pistol")}, {"b", true}, {"c", int32_t{7}}}));
    EXPECT_EQ(readFile(path() + ".corrupt"), damaged);
    EXPECT_TRUE(open()->readStatus().complete());
  }
}

TEST_F(SaveStoreTest, ADamagedValueLosesOnlyItsRecordAndTheDamagedFileIsKept) {
  Bytes damaged = records({{"a", int32_t{1}}, {"b", int32_t{2}}, {"c", int32_t{3}}, {"e", int32_t{5}}});
  // Record b starts at 80, its value 26 bytes later, and the class name 23 bytes into the value,
  // so the changed byte is number 134. The header stays intact, which is why the key "b" can still
  // be reported.
  damaged[80 + 26 + 23 + 5] = 'X';  // inside the class name of b's value (records of 80 bytes)
  writeFile(path(), damaged);

  auto store = open();
  EXPECT_EQ(store->readStatus().end, ReadEnd::Damaged);
  // This is the length of the intact part before the first damage, not the amount read: c and e
  // lie behind it and are read all the same.
  EXPECT_EQ(store->readStatus().decodedLength, 80);
  ASSERT_EQ(store->readStatus().damaged.size(), 1u);
  EXPECT_EQ(store->readStatus().damaged[0].offset, 80);
  EXPECT_EQ(store->readStatus().damaged[0].length, 80);
  EXPECT_EQ(store->readStatus().damaged[0].key, "b");
  // Every record behind the damaged one is still read.
  EXPECT_EQ(store->keyCount(), 3u);
  EXPECT_EQ(store->getValue<int>("a"), 1);
  EXPECT_FALSE(store->hasKey("b"));
  EXPECT_EQ(store->getValue<int>("c"), 3);
  EXPECT_EQ(store->getValue<int>("e"), 5);
  EXPECT_TRUE(logs.contains("Decoding error in the save file", engine::LogLevel::Error));
  EXPECT_TRUE(logs.contains("Lost: the record of \"b\" at offset 80 (80 bytes", engine::LogLevel::Error));

  // Nothing changed, nothing written: the damaged file stays as it is.
  ASSERT_TRUE(store->writeDataToDisk());
  EXPECT_EQ(readFile(path()), damaged);
  EXPECT_FALSE(std::filesystem::exists(path() + ".corrupt"));

  store->saveValue("d", 4);
  ASSERT_TRUE(store->writeDataToDisk());
  EXPECT_EQ(readFile(path() + ".corrupt"), damaged);
  // The lost b leaves no gap: c moves up to offset 80, and the new d goes behind e.
  EXPECT_EQ(readFile(path()), records({{"a", int32_t{1}}, {"c", int32_t{3}}, {"e", int32_t{5}}, {"d", int32_t{4}}}));

  // Once replaced, writes are incremental again.
  const uint64_t inode = savetest::inodeOf(path());
  store->saveValue("d", 5);
  ASSERT_TRUE(store->writeDataToDisk());
  EXPECT_EQ(savetest::inodeOf(path()), inode);
}

TEST_F(SaveStoreTest, RecordsPastEveryKindOfDamageAreSalvaged) {
  // Three intact records of 80 bytes around a damaged middle one; whatever the damage, the records
  // around it read and only the middle one is lost.
  struct Case {
    const char* what;
    size_t at;  // record b spans bytes 80 to 159, its value starts at 106
    uint8_t byte;
  };
  // Numbers are stored lowest byte first. Byte 80 turns the position 80 into 81, byte 88 the key
  // length 1 into 9, and byte 103 is the top byte of the data length, so 0x7f there makes it
  // enormous. Byte 104 claims five key bytes where there is one.
  const Case cases[] = {
      {"its position", 80, 0x51},
      {"its key length", 88, 0x09},
      {"a huge data length", 103, 0x7f},
      {"its key count", 104, 0x05},
      {"the class name length in its value", 106 + 22, 0x7f},
      {"its value's last byte", 159, 0x00},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes bytes = records({{"a", int32_t{1}}, {"b", int32_t{2}}, {"c", int32_t{3}}, {"d", int32_t{4}}});
    bytes[k.at] = k.byte;
    writeFile(path(), bytes);
    auto store = open();
    EXPECT_EQ(store->readStatus().end, ReadEnd::Damaged);
    EXPECT_EQ(store->keyCount(), 3u);
    EXPECT_EQ(store->getValue<int>("a"), 1);
    EXPECT_EQ(store->getValue<int>("c"), 3);
    EXPECT_EQ(store->getValue<int>("d"), 4);
    ASSERT_EQ(store->readStatus().damaged.size(), 1u);
    EXPECT_EQ(store->readStatus().damaged[0].offset, 80);
    // The length is 80 even where b's own length fields are wrong, so the end of the stretch has
    // to come from where the next good record starts, at 160.
    EXPECT_EQ(store->readStatus().damaged[0].length, 80);
  }

  // A record header with no value behind it, zeros between two records and bytes that are no record
  // at all at the end: three damaged stretches.
  Bytes bytes = record(0, "a", int32_t{1});
  // The three numbers and the key make 26 bytes that look like a proper record at 80. The 54 bytes
  // promised for the value are then filled with 0xee up to 160.
  Builder header;
  header.i64(80).i64(1).i64(54).str("b");
  bytes.insert(bytes.end(), header.bytes.begin(), header.bytes.end());
  bytes.resize(160, 0xee);
  const Bytes c = record(160, "c", int32_t{3});
  bytes.insert(bytes.end(), c.begin(), c.end());
  // The record of c ends at 240, so this adds 20 zero bytes and d is built for offset 260. It ends
  // at 340, where the last 30 stray bytes begin.
  bytes.resize(260, 0x00);
  const Bytes d = record(260, "d", int32_t{4});
  bytes.insert(bytes.end(), d.begin(), d.end());
  bytes.insert(bytes.end(), 30, 0x11);
  writeFile(path(), bytes);
  auto store = open();
  EXPECT_EQ(store->keyCount(), 3u);
  EXPECT_EQ(store->getValue<int>("d"), 4);
  const auto& damaged = store->readStatus().damaged;
  ASSERT_EQ(damaged.size(), 3u);
  EXPECT_EQ(damaged[0].key, "b");
  EXPECT_EQ(damaged[0].length, 80);
  EXPECT_EQ(damaged[1].offset, 240);
  EXPECT_EQ(damaged[1].length, 20);
  EXPECT_EQ(damaged[2].offset, 340);
  EXPECT_EQ(damaged[2].length, 30);
}

TEST_F(SaveStoreTest, EachDamagedOriginalIsKeptUnderItsOwnNameAndTheOldestGoesFirst) {
  // Gives four distinct originals: n differs in the record of a, while the damage always hits b,
  // so a and the new c survive each round.
  auto damagedFile = [](int32_t n) {
    Bytes bytes = records({{"a", n}, {"b", int32_t{2}}});
    bytes[80 + 26 + 23 + 5] = 'X';
    return bytes;
  };
  std::vector<Bytes> originals;
  for (int32_t n = 1; n <= 4; ++n) {
    originals.push_back(damagedFile(n));
    writeFile(path(), originals.back());
    auto store = open();
    store->saveValue("c", n);
    ASSERT_TRUE(store->writeDataToDisk());
    EXPECT_EQ(readFile(path()), records({{"a", n}, {"c", n}}));
  }
  // The newest original has the plain name and older ones move up a number. With three places, the
  // fourth damaged file pushes out the first one, originals[0].
  EXPECT_EQ(readFile(path() + ".corrupt"), originals[3]);
  EXPECT_EQ(readFile(path() + ".corrupt.1"), originals[2]);
  EXPECT_EQ(readFile(path() + ".corrupt.2"), originals[1]);
  EXPECT_FALSE(std::filesystem::exists(path() + ".corrupt.3"));
}

TEST_F(SaveStoreTest, ARecordThatMisstatesItsOwnNumbersCountsAsDamage) {
  // The store rewrites records in place by these numbers, so a record that lies about them must not be
  // trusted: an overwrite would land beside it.
  const Bytes first = record(0, "a", int32_t{1});
  const int64_t at = static_cast<int64_t>(first.size());
  // The encoded int takes 54 bytes, so a truthful second record would state position 80, key
  // length 1 and data length 54. The cases below alter one of these at a time, or the key count,
  // and leave the value intact.
  Bytes value = savetest::encode(int32_t{2});
  struct Case {
    const char* what;
    Bytes second;
  };
  // The last case is the subtle one: 0x81 0x00 also decodes to a count of 1, but in two bytes
  // instead of one. The record would then be 81 bytes long while its numbers add up to 80.
  const Case cases[] = {
      {"position", Builder().i64(at + 1).i64(1).i64(54).str("b").raw(value).bytes},
      {"key length", Builder().i64(at).i64(2).i64(54).str("b").raw(value).bytes},
      {"data length", Builder().i64(at).i64(1).i64(53).str("b").raw(value).bytes},
      {"negative data length", Builder().i64(at).i64(1).i64(-1).str("b").raw(value).bytes},
      {"padded key count", Builder().i64(at).i64(1).i64(54).u8(0x81).u8(0x00).u8('b').raw(value).bytes},
  };
  for (const Case& c : cases) {
    Bytes bytes = first;
    bytes.insert(bytes.end(), c.second.begin(), c.second.end());
    writeFile(path(), bytes);
    auto store = open();
    EXPECT_EQ(store->readStatus().end, ReadEnd::Damaged) << c.what;
    EXPECT_EQ(store->keyCount(), 1u) << c.what;
  }
}

TEST_F(SaveStoreTest, AKeyOfAtLeast128BytesIsRewrittenInPlaceOnlyWhileItsRecordKeepsItsLength) {
  // The key count holds seven bits per byte, so from 128 on it needs a second byte. A key of 130
  // is the case where the fixed part of a record is 26 bytes instead of 25.
  const std::string key(130, 'k');
  auto store = open();
  store->saveValue(key, std::string("abcd"));
  store->saveValue("after", 1);
  ASSERT_TRUE(store->writeDataToDisk());
  Bytes expected = records({{key, std::string("abcd")}, {"after", int32_t{1}}});
  ASSERT_EQ(readFile(path()), expected);
  EXPECT_EQ(store->info(key)->keyLength + store->info(key)->dataLength + 26, store->info("after")->position);
  const uint64_t inode = savetest::inodeOf(path());

  store->saveValue(key, std::string("wxyz"));
  ASSERT_TRUE(store->writeDataToDisk());
  EXPECT_EQ(savetest::inodeOf(path()), inode);
  EXPECT_EQ(readFile(path()), records({{key, std::string("wxyz")}, {"after", int32_t{1}}}));

  // One byte shorter: a measure of K + D + 25 would call this the old length and overwrite in place,
  // leaving one stale byte in front of the next record.
  store->saveValue(key, std::string("abc"));
  // With D the old data length, the old record takes 130 + D + 26 bytes and the new one 130 + (D -
  // 1) + 26. The second equals 130 + D + 25, the wrong measure of the old record.
  ASSERT_TRUE(store->writeDataToDisk());
  EXPECT_EQ(readFile(path()), records({{key, std::string("abc")}, {"after", int32_t{1}}}));
  auto reread = open();
  EXPECT_TRUE(reread->readStatus().complete());
  EXPECT_EQ(reread->getValue<int>("after"), 1);
}

TEST_F(SaveStoreTest, PausingWritesAndClosesResumingReopensWithoutReading) {
  auto store = open();
  store->saveValue("playerCash", 100);
  store->onApplicationPause(true);
  EXPECT_FALSE(store->isOpen());
  EXPECT_EQ(readFile(path()), record(0, "playerCash", int32_t{100}));

  store->saveValue("playerCash", 250);
  store->saveValue("quorkCoins", 3);
  EXPECT_FALSE(store->writeDataToDisk());  // the file is closed while paused; the marks wait
  EXPECT_EQ(store->markedCount(), 2u);
  store->onApplicationPause(true);  // a second pause changes nothing
  EXPECT_EQ(readFile(path()), record(0, "playerCash", int32_t{100}));

  // Resuming reopens the file and does not read it: a value changed behind the store's back stays unseen.
  writeFile(path(), record(0, "playerCash", int32_t{999}));
  store->onApplicationPause(false);
  EXPECT_TRUE(store->isOpen());
  EXPECT_EQ(store->getValue<int>("playerCash"), 250);
  // playerCash goes over the record at offset 0, which works because the 999 written there has the
  // same length. quorkCoins is new and lands behind it at 89.
  ASSERT_TRUE(store->writeDataToDisk());
  EXPECT_EQ(readFile(path()), records({{"playerCash", int32_t{250}}, {"quorkCoins", int32_t{3}}}));
}

TEST_F(SaveStoreTest, AReloadReadsExactlyTheFilesKeys) {
  auto store = open();
  store->saveValue("gone", 1);
  ASSERT_TRUE(store->writeDataToDisk());
  store->saveValue("unsaved", 2);
  const Bytes replacement = records({{"x", std::string("y")}, {"n", int32_t{3}}});
  // The new contents take the place of the store's values too: "gone" disappears with the old
  // file, and "unsaved" is dropped along with its mark instead of being written.
  ASSERT_TRUE(store->replaceFileContents(replacement));
  EXPECT_EQ(readFile(path()), replacement);
  EXPECT_EQ(store->keyCount(), 2u);
  EXPECT_FALSE(store->hasKey("gone"));
  EXPECT_FALSE(store->hasKey("unsaved"));
  EXPECT_EQ(store->markedCount(), 0u);
  // The record of x takes 24 + 1 + 1 bytes plus 25 for the encoded one-letter string, which makes
  // 51.
  EXPECT_EQ(store->info("n")->position, 51);
  EXPECT_TRUE(store->isOpen());
  EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));

  store->saveValue("n", 4);  // in place in the replaced file
  ASSERT_TRUE(store->writeDataToDisk());
  EXPECT_EQ(readFile(path()), records({{"x", std::string("y")}, {"n", int32_t{4}}}));
  // The caller's own copy of the file for a cloud save holds every marked key.
  store->saveValue("m", 5);
  // m is still only marked at this point. The call brings it to the file before reading, so no
  // mark is left afterwards.
  auto bytes = store->readFileContents();
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, readFile(path()));
  EXPECT_EQ(store->markedCount(), 0u);
}

TEST_F(SaveStoreTest, ALaterRecordOfTheSameKeyWinsAndKeepsTheKeysPlace) {
  Bytes bytes = records({{"a", int32_t{1}}, {"b", int32_t{2}}, {"a", int32_t{3}}});
  writeFile(path(), bytes);
  auto store = open();
  EXPECT_EQ(store->getValue<int>("a"), 3);
  // The position must be that of the last copy, the third 80-byte record, while the key's place in
  // the order stays that of its first one. Overwriting the copy at 0 would be undone at the next
  // reading, where the later record wins.
  EXPECT_EQ(store->info("a")->position, 160);
  std::vector<std::string> order;
  store->forEachValue([&](const std::string& key, const ZRSaveData::SaveInfo&) { order.push_back(key); });
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  store->saveValue("a", 4);
  ASSERT_TRUE(store->writeDataToDisk());
  EXPECT_EQ(open()->getValue<int>("a"), 4);
}

TEST_F(SaveStoreTest, TheOldFileMovesToTheNewLocation) {
  savetest::TempDir oldDir;
  const Bytes old = record(0, "playerCash", int32_t{40});
  writeFile(oldDir / "save.zr2", old);
  ZRSaveData store(dir.path, oldDir.path);
  store.open();
  EXPECT_EQ(store.getValue<int>("playerCash"), 40);
  EXPECT_EQ(readFile(path()), old);
  EXPECT_FALSE(std::filesystem::exists(oldDir / "save.zr2"));
  EXPECT_TRUE(logs.contains("Copying old Save File " + (oldDir / "save.zr2") + " to new Location " + path(),
                            engine::LogLevel::Info));
}

TEST(SaveStoreMove, BothFilesStayWhenTheyAreTheSameOrLookTheSame) {
  const Bytes a = record(0, "playerCash", int32_t{1});
  const Bytes b = record(0, "playerCash", int32_t{2});
  {
    // The two files differ in content (cash 1 and 2), but equal length and creation time are
    // enough for them to count as the same file, and the one already in place is used.
    MemoryStore m;  // same length and creation time
    m.fs->setFile("/old/save.zr2", a);
    m.fs->setFile(m.path, b);
    m.fs->setCreationTime("/old/save.zr2", 77);
    m.fs->setCreationTime(m.path, 77);
    m.open("/old");
    EXPECT_EQ(m.file(), b);
    EXPECT_TRUE(m.fs->file("/old/save.zr2").has_value());
  }
  {
    MemoryStore m;  // the old directory is the new one
    m.fs->setFile(m.path, b);
    // Here source and target are one file, so a move that copied and then removed the source would
    // delete the save itself.
    m.open("/data");
    EXPECT_EQ(m.file(), b);
    EXPECT_EQ(m.store->getValue<int>("playerCash"), 2);
  }
}

TEST(SaveStoreMove, AnOldFileReplacingANewerOneLeavesTheNewerOneAsBackup) {
  savetest::LogCapture logs;
  const Bytes old = record(0, "playerCash", int32_t{1});
  const Bytes newer = records({{"playerCash", int32_t{500}}, {"lvl1-1_stars", int32_t{3}}});
  MemoryStore m;
  m.fs->setFile("/old/save.zr2", old);
  m.fs->setFile(m.path, newer);
  // The old file wins although the other holds more progress, so the replaced one has to survive
  // under .bak.
  m.open("/old");
  EXPECT_EQ(m.file(), old);
  EXPECT_EQ(m.fs->file(m.path + ".bak"), newer);
  EXPECT_FALSE(m.fs->file("/old/save.zr2").has_value());
  EXPECT_EQ(m.store->getValue<int>("playerCash"), 1);
  EXPECT_TRUE(logs.contains("kept as /data/save.zr2.bak", engine::LogLevel::Info));
}

TEST(SaveStoreMove, AFailedCopyKeepsTheOldFile) {
  savetest::LogCapture logs;
  const Bytes old = record(0, "playerCash", int32_t{1});
  MemoryStore m;
  m.fs->setFile("/old/save.zr2", old);
  // The fault must be planted before open, because the move happens inside it.
  m.fs->failAtStep(3, MemorySaveFileSystem::Fault::IoError);  // the write of the copy
  m.open("/old");
  EXPECT_TRUE(logs.contains("The old save file could not be moved", engine::LogLevel::Error));
  EXPECT_EQ(m.fs->file("/old/save.zr2"), old);  // tried again at the next start
  EXPECT_EQ(m.file(), Bytes{});
}

TEST(SaveStoreErrors, AFailedWriteKeepsTheMarksAndTheNextWriteRepairsTheFile) {
  savetest::LogCapture logs;
  MemoryStore m;
  m.open();
  m.store->saveValue("a", 1);
  m.store->saveValue("b", std::string("two"));
  ASSERT_TRUE(m.store->writeDataToDisk());

  m.store->saveValue("a", 2);
  m.store->saveValue("c", 3);
  // The first step from here is the overwrite of a in place, the second the append of c. The
  // failure thus leaves a file that may already hold the new a but lacks a whole c, and both marks
  // must stay.
  m.fs->failAtStep(m.fs->steps() + 2, MemorySaveFileSystem::Fault::IoError);  // the append, after a's record
  EXPECT_FALSE(m.store->writeDataToDisk());
  EXPECT_TRUE(logs.contains("The save file could not be written", engine::LogLevel::Error));
  EXPECT_TRUE(m.store->isMarked("a"));
  EXPECT_TRUE(m.store->isMarked("c"));
  ASSERT_TRUE(m.store->writeDataToDisk());
  EXPECT_EQ(m.file(), records({{"a", int32_t{2}}, {"b", std::string("two")}, {"c", int32_t{3}}}));
  EXPECT_EQ(m.store->markedCount(), 0u);
}

TEST(SaveStoreErrors, AFileThatCannotBeReadIsNeverReplaced) {
  savetest::LogCapture logs;
  const Bytes progress = records({{"playerCash", int32_t{5000}}, {"lvl1-1_stars", int32_t{3}}});
  MemoryStore m;
  m.fs->setFile(m.path, progress);
  m.fs->failReadsOf(m.path);
  m.open();
  EXPECT_EQ(m.store->readStatus().end, ReadEnd::Unreadable);
  EXPECT_TRUE(logs.contains("could not be read", engine::LogLevel::Error));
  m.store->saveValue("playerCash", 1);
  // Writing now would replace 5000 of cash with a store that knows just one key, so the write is
  // refused and the mark does not reach the file.
  EXPECT_FALSE(m.store->writeDataToDisk());
  EXPECT_EQ(m.file(), progress);
  EXPECT_FALSE(m.fs->file(m.path + ".tmp").has_value());

  // Nor when only opening it failed, and it could be opened again by the time of the write.
  m.fs->failReadsOf("");
  // Counted from the current step because the file system, and its count, lives on from the first
  // half of the test.
  m.fs->failAtStep(m.fs->steps() + 2, MemorySaveFileSystem::Fault::IoError);  // the open after the mkdir
  m.open();
  EXPECT_FALSE(m.store->isOpen());
  EXPECT_EQ(m.store->readStatus().end, ReadEnd::Unreadable);
  m.store->saveValue("playerCash", 1);
  EXPECT_FALSE(m.store->writeDataToDisk());
  EXPECT_EQ(m.file(), progress);
}
