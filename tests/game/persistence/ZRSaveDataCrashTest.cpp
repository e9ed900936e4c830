// Crash safety: every write is interrupted at each of its file operations in turn, once as a crash of
// the process (the operating system keeps what was written) and once as a power cut (only what was
// synced survives), and the files left behind are checked.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "SaveTestSupport.h"
#include "persistence/MemorySaveFileSystem.h"
#include "persistence/ZRSaveData.h"

using persistence::MemorySaveFileSystem;
using savetest::Bytes;
using savetest::record;
using savetest::records;

namespace {

// Has to match the /data folder that the stores below are given.
const std::string PATH = "/data/save.zr2";

// One interrupted write in four parts, run in this order. Just act is exposed to the fault; files
// and prepare run undisturbed, so whatever should not be interrupted belongs there.
struct Scenario {
  std::function<void(MemorySaveFileSystem&)> files;                                           // what is on disk first
  std::function<std::unique_ptr<ZRSaveData>(std::shared_ptr<MemorySaveFileSystem>)> prepare;  // up to the write
  std::function<void(ZRSaveData&)> act;                                                       // the interrupted part
  // Sees the files after the interruption; `completed` when the action ran to its end.
  std::function<void(const std::shared_ptr<MemorySaveFileSystem>&, bool completed)> check;
};

// Serves to prepare a store and also to reread the files after an interruption, as the next start
// of the game would.
std::unique_ptr<ZRSaveData> openStore(std::shared_ptr<MemorySaveFileSystem> fs, std::string oldDir = "") {
  auto store = std::make_unique<ZRSaveData>("/data", std::move(oldDir), std::move(fs));
  store->open();
  return store;
}

// Returns the number of file operations the uninterrupted action takes.
int64_t interruptAtEveryStep(const Scenario& s) {
  savetest::LogCapture quiet;
  // The action starts over with the fault one operation later until it finishes before reaching
  // it. An action of five operations is interrupted for k from 1 to 5, completes at k = 6 and
  // makes the function return 5. The upper bound ends the loop if the action never completes.
  for (int64_t k = 1; k < 1000; ++k) {
    bool completed = false;
    for (bool powerCut : {false, true}) {
      SCOPED_TRACE("interrupted at operation " + std::to_string(k) + (powerCut ? " by a power cut" : " by a crash"));
      // A new file system for each run, so that no run sees what an earlier interruption left
      // behind.
      auto fs = std::make_shared<MemorySaveFileSystem>();
      s.files(*fs);
      {
        // The inner scope destroys the store before the file system comes back, so its destructor
        // cannot repair or write anything after the crash.
        auto store = s.prepare(fs);
        // The count starts from the steps already taken, so operations done in prepare do not
        // shift k.
        fs->failAtStep(fs->steps() + k, MemorySaveFileSystem::Fault::Crash);
        int64_t before = fs->steps();
        s.act(*store);
        completed = !fs->crashed();
        if (completed && !powerCut) {
          // A completed action must have used fewer than k operations, otherwise the fault should
          // have struck.
          EXPECT_LT(fs->steps() - before, k);
        }
      }
      // The power cut is applied to completed runs too, so an action that reports its end without
      // having synced its data fails the check.
      if (powerCut) {
        fs->powerCut();
      } else {
        fs->restart();
      }
      s.check(fs, completed);
      // Stops at the first failing step; later ones would mostly repeat the same failure.
      if (::testing::Test::HasFailure()) return k;
    }
    if (completed) return k - 1;
  }
  ADD_FAILURE() << "the action never completed";
  return 0;
}

}  // namespace

TEST(SaveCrashSafety, AFullRewriteLeavesEitherTheOldOrTheNewFile) {
  const Bytes oldFile = records({{"playerCash", int32_t{100}},
                                 {"loadoutPrimary", std::string("pistol")},
                                 {"chestKeySeeds", std::vector<int32_t>{1, 2}}});
  // The new file keeps the old order and puts the new key last. The longer loadoutPrimary changes
  // the length of its record, which forces the records behind it to new offsets.
  const Bytes newFile = records({{"playerCash", int32_t{250}},
                                 {"loadoutPrimary", std::string("heavy_minigun")},
                                 {"chestKeySeeds", std::vector<int32_t>{1, 2}},
                                 {"quorkCoins", int32_t{3}}});
  int64_t steps = interruptAtEveryStep({
      [&](MemorySaveFileSystem& fs) { fs.setFile(PATH, oldFile); },
      [](auto fs) {
        auto store = openStore(fs);
        store->saveValue("playerCash", 250);
        store->saveValue("loadoutPrimary", std::string("heavy_minigun"));
        store->saveValue("quorkCoins", 3);
        return store;
      },
      [](ZRSaveData& store) { store.writeDataToDisk(); },
      [&](const std::shared_ptr<MemorySaveFileSystem>& fs, bool completed) {
        // A missing file becomes an empty one here, which equals neither version, so losing the
        // file fails the check as well.
        Bytes onDisk = fs->file(PATH).value_or(Bytes{});
        EXPECT_TRUE(onDisk == oldFile || onDisk == newFile) << onDisk.size() << " bytes";
        if (completed) {
          EXPECT_EQ(onDisk, newFile);
        }
      },
  });
  EXPECT_GE(steps, 5);  // open, write, sync, rename, directory sync at the least
}

TEST(SaveCrashSafety, TheDamagedFileIsKeptBeforeAnythingReplacesIt) {
  Bytes damaged = records({{"a", int32_t{1}}, {"b", int32_t{2}}});
  // Skips a's record (80) and then the numbers, length byte and one-byte key of b (26), which
  // leaves the position 28 bytes into b's value. The 80 is 24 for the numbers, 2 for the key with
  // its length and 54 for the value.
  damaged[80 + 26 + 23 + 5] = 'X';  // b's value names an unknown class
  // The unreadable b is missing from the new file, so the damaged original is the last place that
  // holds its bytes.
  const Bytes newFile = records({{"a", int32_t{1}}, {"c", int32_t{3}}});
  interruptAtEveryStep({
      [&](MemorySaveFileSystem& fs) { fs.setFile(PATH, damaged); },
      [](auto fs) {
        auto store = openStore(fs);
        EXPECT_FALSE(store->readStatus().complete());
        store->saveValue("c", 3);
        return store;
      },
      [](ZRSaveData& store) { store.writeDataToDisk(); },
      [&](const std::shared_ptr<MemorySaveFileSystem>& fs, bool completed) {
        Bytes onDisk = fs->file(PATH).value_or(Bytes{});
        EXPECT_TRUE(onDisk == damaged || onDisk == newFile);
        if (onDisk == newFile) {
          // Checked at each interruption and not just at the end: once the new file is in place,
          // the copy must already exist in full.
          EXPECT_EQ(fs->file(PATH + ".corrupt"), damaged);
        }
        if (completed) {
          EXPECT_EQ(onDisk, newFile);
        }
      },
  });
}

TEST(SaveCrashSafety, MovingTheOldFileNeverLosesEitherFile) {
  const Bytes oldFile = record(0, "playerCash", int32_t{1});
  // Both folders hold a file. The old folder's file takes over the current name, and the file it
  // displaces goes to .bak.
  const Bytes newFile = records({{"playerCash", int32_t{500}}, {"lvl1-1_stars", int32_t{3}}});
  interruptAtEveryStep({
      [&](MemorySaveFileSystem& fs) {
        fs.setFile("/old/save.zr2", oldFile);
        fs.setFile(PATH, newFile);
      },
      [](auto fs) { return std::make_unique<ZRSaveData>("/data", "/old", fs); },
      [](ZRSaveData& store) { store.open(); },
      [&](const std::shared_ptr<MemorySaveFileSystem>& fs, bool completed) {
        auto at = [&](const std::string& p) { return fs->file(p); };
        for (const std::string& p : {std::string("/old/save.zr2"), PATH, PATH + ".bak"}) {
          if (auto bytes = at(p)) {
            EXPECT_TRUE(*bytes == oldFile || *bytes == newFile) << p;
          }
        }
        // Together these two lines state the rule for the order of the moves: at each step, either
        // file exists under at least one of its two names.
        EXPECT_TRUE(at("/old/save.zr2") == oldFile || at(PATH) == oldFile);
        EXPECT_TRUE(at(PATH) == newFile || at(PATH + ".bak") == newFile);
        if (completed) {
          EXPECT_EQ(at(PATH), oldFile);
          EXPECT_EQ(at(PATH + ".bak"), newFile);
          EXPECT_FALSE(at("/old/save.zr2").has_value());
        }
      },
  });
}

TEST(SaveCrashSafety, ReplacingTheWholeFileLeavesEitherTheOldOrTheNewFile) {
  const Bytes oldFile = records({{"playerCash", int32_t{100}}, {"statTotalTime", 12.5f}});
  // Shares one key with the old file and drops the other, so a merge of the two would match
  // neither expected content.
  const Bytes cloudFile = records({{"playerCash", int32_t{7}}, {"loadoutPrimary", std::string("smg")}});
  interruptAtEveryStep({
      [&](MemorySaveFileSystem& fs) { fs.setFile(PATH, oldFile); },
      [](auto fs) { return openStore(fs); },
      [&](ZRSaveData& store) { store.replaceFileContents(cloudFile); },
      [&](const std::shared_ptr<MemorySaveFileSystem>& fs, bool completed) {
        Bytes onDisk = fs->file(PATH).value_or(Bytes{});
        EXPECT_TRUE(onDisk == oldFile || onDisk == cloudFile);
        if (completed) {
          EXPECT_EQ(onDisk, cloudFile);
        }
      },
  });
}

TEST(SaveCrashSafety, AnInterruptedAppendLosesOnlyTheNewKeyAndNothingIsAppendedBehindIt) {
  // The new key c goes behind these two records, so an interruption may leave part of c's record
  // at the end of the file.
  const Bytes oldFile = records({{"a", int32_t{1}}, {"b", std::string("bee")}});
  interruptAtEveryStep({
      [&](MemorySaveFileSystem& fs) { fs.setFile(PATH, oldFile); },
      [](auto fs) {
        auto store = openStore(fs);
        store->saveValue("c", std::vector<int32_t>{1, 2, 3});
        return store;
      },
      [](ZRSaveData& store) { store.writeDataToDisk(); },
      [&](const std::shared_ptr<MemorySaveFileSystem>& fs, bool completed) {
        // Reopens over whatever the interruption left. The earlier records must read correctly
        // even if the end of the file is cut short.
        auto store = openStore(fs);
        EXPECT_EQ(store->getValue<int>("a"), 1);
        EXPECT_EQ(store->getValue<std::string>("b"), "bee");
        if (completed) {
          EXPECT_EQ(store->getValue<std::vector<int32_t>>("c"), (std::vector<int32_t>{1, 2, 3}));
        }
        // A record appended behind a half-written one could not be reached by reading from the
        // start, so this write has to get rid of the remains first.
        store->saveValue("d", 4);
        EXPECT_TRUE(store->writeDataToDisk());
        auto reread = openStore(fs);
        // The file must now read to its end without damage, which shows that nothing of the broken
        // record remained.
        EXPECT_TRUE(reread->readStatus().complete());
        EXPECT_EQ(reread->getValue<int>("d"), 4);
        EXPECT_EQ(reread->getValue<int>("a"), 1);
      },
  });
}
