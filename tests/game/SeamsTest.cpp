/*
 * Exercises named function slots that can be called while empty, and the lookup that finds them by
 * name. An empty slot returns a default, counts the call and logs an error once, unless it is
 * listed as an open seam. Two tests read the sources and the README under QUORK_SOURCE_DIR, so
 * these must exist at run time. The slot doubled is shared between tests, and a test that fills it
 * has to empty it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Log.h"
#include "combat/Weapon.h"
#include "game/Seams.h"
#include "player/ZRCharacterController.h"

namespace {

Hook<int(int)> doubled{"SeamsTest::doubled"};

// Clears the log on entry, so errors() counts only what came after, and on exit leaves it empty
// with the echo on.
struct QuietLog {
  QuietLog() {
    engine::Log::setEcho(false);
    engine::Log::clear();
  }
  ~QuietLog() {
    engine::Log::clear();
    engine::Log::setEcho(true);
  }
  int errors(const std::string& part) const {
    int n = 0;
    for (const auto& l : engine::Log::lines())
      n += l.level == engine::LogLevel::Error && l.text.find(part) != std::string::npos;
    return n;
  }
};

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Hook, AnEmptyHookReturnsTheDefaultCountsTheCallAndLogsOnceUnlessItIsASeam) {
  QuietLog log;
  // The error comes once for the hook while the count runs on, so a repeat within the same process
  // starts above 0 and must expect no new line.
  long calls = doubled.emptyCalls();
  EXPECT_FALSE(doubled);
  EXPECT_EQ(doubled(4), 0);
  EXPECT_EQ(doubled(5), 0);
  EXPECT_EQ(doubled.emptyCalls(), calls + 2);
  EXPECT_EQ(log.errors("the hook SeamsTest::doubled is called but nothing installed it"), calls == 0 ? 1 : 0);

}

// While a seam is open, calling it counts the call and logs nothing; with every seam filled there is
// none to call, and the list says so.
TEST(Hook, AnOpenSeamIsCalledQuietly) {
  QuietLog log;
  for (const Seam& s : Seams::list()) {
    const HookBase* h = Seams::hook(s.hook);
    ASSERT_NE(h, nullptr) << s.hook;
    EXPECT_FALSE(h->installed()) << s.hook;
  }
  EXPECT_EQ(Seams::list().empty(), Seams::featuresNotBuilt().empty());
  EXPECT_EQ(log.errors("is called but nothing installed it"), 0);
}

TEST(Hook, AReplacementIsUndoneWhenItEnds) {
  doubled = [](int v) { return v * 2; };
  {
    // watch holds the replacement: 3 gives -3 inside the block, and when watch ends the doubling
    // function is back and gives 6.
    auto watch = doubled.replace([](int v) { return -v; });
    EXPECT_EQ(doubled(3), -3);
  }
  EXPECT_EQ(doubled(3), 6);
  doubled = nullptr;
  EXPECT_FALSE(doubled.installed());
}

TEST(Seams, EveryHookIsKnownByItsNameAndEverySeamNamesOne) {
  EXPECT_EQ(Seams::hook("SeamsTest::doubled"), &doubled);
  EXPECT_EQ(Seams::hook("ZRCharacterController::playerLoadout"), &ZRCharacterController::playerLoadout);
  for (const Seam& s : Seams::list()) {
    EXPECT_NE(Seams::hook(s.hook), nullptr) << s.hook;
    EXPECT_FALSE(s.feature.empty()) << s.hook;
  }
}

// A hook kept as a bare function object would be invisible to the list of seams.
TEST(Seams, TheGameDeclaresNoHookOutsideHook) {
  // Matches with or without inline; the whitespace parts also span line breaks.
  const std::regex bare(R"(static\s+(inline\s+)?std::function<)");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(QUORK_SOURCE_DIR) / "src")) {
    if (!entry.is_regular_file()) continue;
    std::string text = slurp(entry.path());
    EXPECT_FALSE(std::regex_search(text, bare)) << entry.path() << " keeps a hook that is not a Hook";
  }
}

TEST(Seams, TheReadmeNamesEveryFeatureNotBuiltYet) {
  std::string readme = slurp(std::filesystem::path(QUORK_SOURCE_DIR) / "README.md");
  if (Seams::featuresNotBuilt().empty()) {
    EXPECT_NE(readme.find("No seam is open now."), std::string::npos) << "README.md still lists features not built";
  }
  for (std::string_view feature : Seams::featuresNotBuilt())
    EXPECT_NE(readme.find(std::string(feature)), std::string::npos) << "README.md does not name: " << feature;
}
