/*
 * Runs the `save` command end to end and checks its exit code, its printed text and the bytes left
 * in the save file. Most tests go through the fixture, which gives a test its own temporary data
 * directory, adds that directory to the arguments and captures standard output and standard error.
 * Expected file contents come from the record builders in the support header, so a set is compared
 * with bytes that the store did not lay out itself. One test passes an in-memory file system
 * instead, because that one counts file operations and can show that reading does no writing. Exit
 * code 0 means success, 2 a refused command line or type, and 1 a key or file that could not be
 * used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "SaveTestSupport.h"
#include "persistence/MemorySaveFileSystem.h"
#include "persistence/SaveInspector.h"

using savetest::Bytes;
using savetest::readFile;
using savetest::record;
using savetest::records;

namespace {

struct Result {
  int code;
  std::string out;
  std::string err;
};

// Runs `quork save ARGS...` through the command function the executable calls.
Result run(std::vector<std::string> args) {
  // The command expects its own name in argv[0], as main would pass it after dropping the program
  // name.
  args.insert(args.begin(), "save");
  std::vector<char*> argv;
  // The pointers refer to the strings inside args, so args must not grow or change from here until
  // the command returns.
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null follows the argv convention and is not counted: argc is args.size(), one less
  // than argv.size().
  argv.push_back(nullptr);
  std::ostringstream out, err;
  // The command writes to the global streams here, so their buffers are swapped for local ones.
  // Both must be put back before out and err go out of scope, or later test output would go to
  // destroyed buffers.
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
  int code = runSaveInspector(static_cast<int>(args.size()), argv.data());
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  return {code, out.str(), err.str()};
}

// Members are created anew for each test, so a test starts with an empty directory and an empty
// log. The log capture also keeps engine messages from being echoed among the test output.
class SaveInspectorTest : public ::testing::Test {
 protected:
  savetest::TempDir dir;
  savetest::LogCapture logs;
  std::string path() const { return dir / "save.zr2"; }
  // The directory option goes behind the caller's arguments, so these tests also show that options
  // are accepted after positional arguments. A test that needs the default directory or a
  // malformed option calls run directly.
  Result save(std::vector<std::string> args) {
    args.push_back("--data-dir");
    args.push_back(dir.path);
    return run(std::move(args));
  }
};

}  // namespace

// The directory starts empty, so this set also creates the file. The 89 bytes are three 8-byte
// numbers (24), one length byte, the 10 bytes of the key and 54 bytes of encoded value.
TEST_F(SaveInspectorTest, SettingCashWritesThe89ByteRecordAndListPrintsIt) {
  Result set = save({"set", "playerCash", "int", "100"});
  ASSERT_EQ(set.code, 0) << set.err;
  Result list = save({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, "playerCash\tint\t100\n");
  EXPECT_EQ(readFile(path()), record(0, "playerCash", int32_t{100}));
}

// A missing file is a normal state and not a failure: the exit code stays 0, and the notice goes
// to standard error so that standard output holds nothing but records.
TEST_F(SaveInspectorTest, ListingAFolderWithoutASaveFileSaysSoAndListsNothing) {
  Result list = save({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, "");
  EXPECT_NE(list.err.find("there is no save file at " + path()), std::string::npos) << list.err;
}

TEST_F(SaveInspectorTest, EveryTypeRoundTripsInItsPrintedForm) {
  struct Case {
    const char* key;
    const char* type;
    const char* value;
    const char* printed;
  };
  // The value and printed columns differ where parsing normalises: 1e10 comes back as 1e+10, -2.0
  // as -2, and the blank in "7, -3,12" is dropped. The table also covers the lowest 32-bit int, a
  // number too large for 32 bits, non-ASCII text, an empty string and an empty list.
  const Case cases[] = {
      {"flag", "bool", "true", "true"},
      {"off", "bool", "false", "false"},
      {"count", "int", "-2147483648", "-2147483648"},
      {"warehouseTime", "long", "637000000000000000", "637000000000000000"},
      {"GUIScale", "float", "0.1", "0.1"},
      {"big", "float", "1e10", "1e+10"},
      {"whole", "float", "-2.0", "-2"},
      {"loadoutPrimary", "string", "heavy minigun, ü", "heavy minigun, ü"},
      {"empty", "string", "", ""},
      {"currentMod_rolledStats_ak", "floats", "0.25,-2", "0.25,-2"},
      {"chestKeySeeds", "ints", "7, -3,12", "7,-3,12"},
      {"noSeeds", "ints", "", ""},
  };
  // Collects the expected lines in the order the keys are set, which is the order the final list
  // must print.
  std::string expectedList;
  for (const Case& c : cases) {
    Result set = save({"set", c.key, c.type, c.value});
    // Stops at the first failed set, since the get and the list below would then fail as a
    // consequence.
    ASSERT_EQ(set.code, 0) << c.key << ": " << set.err;
    std::string line = std::string(c.key) + "\t" + c.type + "\t" + c.printed + "\n";
    Result get = save({"get", c.key});
    EXPECT_EQ(get.code, 0) << c.key;
    EXPECT_EQ(get.out, line);
    expectedList += line;
  }
  EXPECT_EQ(save({"list"}).out, expectedList);  // file order

  // Changing values keeps the order; a longer string rewrites the file.
  ASSERT_EQ(save({"set", "count", "int", "5"}).code, 0);
  // The new string has another length than the stored one, so this record cannot keep its size,
  // unlike the int changed just before.
  ASSERT_EQ(save({"set", "loadoutPrimary", "string", "smg"}).code, 0);
  Result list = save({"list"});
  EXPECT_NE(list.out.find("count\tint\t5\n"), std::string::npos);
  // Compares positions in the printed text: count was set before loadoutPrimary and must still
  // come first after both changes.
  EXPECT_LT(list.out.find("count\t"), list.out.find("loadoutPrimary\t"));
}

// Covers an absent or unknown command, wrong argument counts, unknown types and options,
// unparsable values, types that clash with the game's own and unusable keys. A value must be
// consumed whole, so 12x is refused, and must fit its type: 3000000000 is above the int limit of
// 2147483647. Keys with control characters are refused; a tab or newline in a key would break the
// tab-separated line that list prints.
TEST_F(SaveInspectorTest, BadArgumentsExitWithCode2AndChangeNothing) {
  ASSERT_EQ(save({"set", "playerCash", "int", "100"}).code, 0);
  const Bytes before = readFile(path());
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"get"},
      {"list", "extra"},
      {"set", "k", "int"},
      {"set", "k", "double", "1"},
      {"set", "k", "int", "12x"},
      {"set", "k", "int", "3000000000"},
      {"set", "k", "float", "fast"},
      {"set", "k", "bool", "yes"},
      {"set", "k", "ints", "1,,2"},
      {"set", "playerCash", "string", "a lot"},  // the game stores an int there
      {"set", "playerCash", "long", "5"},
      {"list", "--verbose"},
      {"set", "", "int", "1"},
      {"set", "a\nb", "int", "1"},
      {"set", "a\tb", "int", "1"},
      {"set", "\x1b[2J", "int", "1"},
      {"set", "del\x7f", "int", "1"},
  };
  for (const auto& args : cases) {
    Result r = save(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.code, 2) << shown;
    // one line that says what is wrong
    EXPECT_TRUE(r.err.starts_with("quork save: ")) << shown;
    // The offending key must not be echoed raw: a key holding a newline would otherwise make the
    // message two lines long.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
  }
  // Uses run because save would append another --data-dir and its path, and the option would no
  // longer lack its value.
  EXPECT_EQ(run({"list", "--data-dir"}).code, 2);
  // A key the game does not know keeps the type it was first stored with.
  ASSERT_EQ(save({"set", "designerKey", "bool", "true"}).code, 0);
  // The game has no type for designerKey, so the stored bool decides and an int is refused.
  EXPECT_EQ(save({"set", "designerKey", "int", "1"}).code, 2);
  EXPECT_EQ(save({"get", "designerKey"}).out, "designerKey\tbool\ttrue\n");
  // After all the refused commands the value set at the start still reads back.
  EXPECT_EQ(save({"get", "playerCash"}).out, "playerCash\tint\t100\n");
}

TEST_F(SaveInspectorTest, RetypeReplacesAValueOfAnotherTypeOnlyWhenAskedFor) {
  // An older or edited file keeps a string where the game reads an int.
  savetest::writeFile(path(), records({{"playerCash", std::string("lots")}, {"GUIScale", 1.5f}}));
  // The requested type is the right one for the key, so the refusal comes from the string already
  // stored there.
  Result refused = save({"set", "playerCash", "int", "100"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("playerCash holds string, not int (--retype replaces it)"), std::string::npos) << refused.err;
  EXPECT_EQ(save({"get", "playerCash"}).out, "playerCash\tstring\tlots\n");

  // --retype still writes only the type the game reads there.
  EXPECT_EQ(save({"set", "playerCash", "long", "100", "--retype"}).code, 2);
  // The option belongs to set; giving it to list is a usage error and is not ignored.
  EXPECT_EQ(save({"list", "--retype"}).code, 2);

  // Here the option stands before the key, while the refused call above had it last, so both
  // places are accepted.
  Result mended = save({"set", "--retype", "playerCash", "int", "100"});
  ASSERT_EQ(mended.code, 0) << mended.err;
  // The mended record keeps its place ahead of GUIScale, and the neighbour's value survives.
  EXPECT_EQ(save({"list"}).out, "playerCash\tint\t100\nGUIScale\tfloat\t1.5\n");
  EXPECT_NE(save({"--help"}).out.find("--retype replaces a value of another type"), std::string::npos);
}

TEST_F(SaveInspectorTest, ADamagedFileIsReportedAndNeverOverwritten) {
  Bytes damaged = records({{"playerCash", int32_t{100}}, {"quorkCoins", int32_t{5}}});
  // Skips the first record (89), then the second one's three numbers and length byte (25) and its
  // key (10), and lands 30 bytes into the encoded value.
  damaged[89 + 25 + 10 + 30] = 'X';  // quorkCoins' value names an unknown class
  savetest::writeFile(path(), damaged);

  Result list = save({"list"});
  EXPECT_EQ(list.code, 1);
  EXPECT_EQ(list.out, "playerCash\tint\t100\n");  // what could be read
  EXPECT_NE(list.err.find("is damaged"), std::string::npos) << list.err;

  // playerCash itself is readable, yet set refuses: writing the file again from what was read
  // would lose quorkCoins.
  Result set = save({"set", "playerCash", "int", "1"});
  EXPECT_EQ(set.code, 1);
  EXPECT_NE(set.err.find("nothing was changed"), std::string::npos) << set.err;
  EXPECT_EQ(readFile(path()), damaged);
  // The store sets a damaged file aside under this name when it replaces one; the command must
  // stop before that point.
  EXPECT_FALSE(std::filesystem::exists(path() + ".corrupt"));

  // Even a key in front of the damage gives exit code 1, so a caller notices the state of the
  // file.
  EXPECT_EQ(save({"get", "playerCash"}).code, 1);
}

TEST(SaveInspector, ListAndGetOnlyEverReadTheFile) {
  auto fs = std::make_shared<persistence::MemorySaveFileSystem>();
  Bytes file = records({{"playerCash", int32_t{100}}, {"quorkCoins", int32_t{5}}});
  fs->setFile("/data/save.zr2", file);
  // Same argument handling as the fixture, but with the overload that takes its streams and file
  // system, so the global streams stay untouched.
  auto inspect = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "save");
    args.push_back("--data-dir");
    args.push_back("/data");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int code = runSaveInspector(static_cast<int>(argv.size()), argv.data(), out, err, *fs);
    return Result{code, out.str(), err.str()};
  };
  // Taken after the file is in place; comparing with this count later shows whether a command
  // changed the file system, even if the bytes ended up the same.
  const int64_t steps = fs->steps();
  EXPECT_EQ(inspect({"list"}).out, "playerCash\tint\t100\nquorkCoins\tint\t5\n");
  EXPECT_EQ(inspect({"get", "quorkCoins"}).out, "quorkCoins\tint\t5\n");
  EXPECT_EQ(inspect({"get", "missing"}).code, 1);
  EXPECT_EQ(fs->steps(), steps);  // nothing opened for writing, created, moved or written
  // A damaged file is listed as far as it reads and stays untouched.
  file[89 + 25 + 10 + 30] = 'X';
  fs->setFile("/data/save.zr2", file);
  EXPECT_EQ(inspect({"list"}).code, 1);
  EXPECT_EQ(fs->steps(), steps);
  EXPECT_EQ(fs->file("/data/save.zr2"), file);
}

TEST_F(SaveInspectorTest, MissingKeysAndMissingFiles) {
  Result list = save({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, "");
  EXPECT_FALSE(std::filesystem::exists(path()));  // reading never creates the file
  // Unlike list, get fails without a file, because the caller asked for one particular key and it
  // has no value.
  Result get = save({"get", "playerCash"});
  EXPECT_EQ(get.code, 1);
  EXPECT_NE(get.err.find("playerCash"), std::string::npos);

  ASSERT_EQ(save({"set", "a", "int", "1"}).code, 0);
  EXPECT_EQ(save({"get", "b"}).code, 1);
}

TEST_F(SaveInspectorTest, TheDataDirectoryDefaultsToTheXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied before setenv runs, since changing the environment may invalidate the pointer that
  // getenv returned.
  std::string restore = saved ? saved : "";
  ::setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
  Result set = run({"set", "playerCash", "int", "42"});
  Result list = run({"list"});
  // A variable that was unset is removed again and not set to an empty string. This happens before
  // the assertions, because a failing ASSERT returns at once and would leave the changed variable
  // to later tests.
  if (saved) {
    ::setenv("XDG_DATA_HOME", restore.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(list.out, "playerCash\tint\t42\n");
  // The default location is a quork folder inside the data home, which the set had to create.
  EXPECT_EQ(readFile(dir / "quork/save.zr2"), record(0, "playerCash", int32_t{42}));
}
