// The jungle world: its sprite sheet and its part of the world map.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

nlohmann::json readSheet(const std::string& name) {
  std::ifstream in(std::filesystem::path(QUORK_SOURCE_DIR) / "content" / "Sprites" / (name + ".json"));
  return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

// A level built on the desert pieces changes world by changing the sheet's name in its sprite paths:
// every desert piece is in the jungle sheet at the same size and pivot, and so are the props' water
// pieces, which the jungle draws as its own river.
TEST(JungleContent, TheJungleSheetHoldsEveryDesertPieceAtTheSameSizeAndPivot) {
  nlohmann::json desert = readSheet("Desert"), props = readSheet("Props"), jungle = readSheet("Jungle");
  ASSERT_FALSE(desert.is_discarded());
  ASSERT_FALSE(props.is_discarded());
  ASSERT_FALSE(jungle.is_discarded());
  EXPECT_EQ(jungle.value("pixelsPerUnit", 0), desert.value("pixelsPerUnit", -1));
  auto same = [&](const nlohmann::json& from, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(jungle["sprites"].contains(name));
    const auto& a = from["sprites"][name];
    const auto& b = jungle["sprites"][name];
    EXPECT_EQ(a["rect"][2], b["rect"][2]);
    EXPECT_EQ(a["rect"][3], b["rect"][3]);
    EXPECT_EQ(a["pivot"], b["pivot"]);
  };
  int n = 0;
  for (auto& [name, _] : desert["sprites"].items()) {
    same(desert, name);
    ++n;
  }
  EXPECT_GE(n, 8);
  same(props, "water_surface");
  same(props, "water_body");
  for (const char* extra : {"palm_tree", "jungle_tree", "fern", "bush", "vine", "vine_tile", "hut", "bridge",
                            "plank_platform", "stone_block", "stone_top"}) {
    EXPECT_TRUE(jungle["sprites"].contains(extra)) << extra;
  }
}
