/*
 * Checks how text with markup is split into runs of one colour each, first through parseRichText()
 * with a table of inputs, then through Text::runs() with the markup switched off.
 */
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"

using namespace engine;

namespace {
const Color W = Color::rgba(1, 1, 1, 1);
const Color G = Color::rgba(0, 1, 0, 1);
const Color R = Color::rgba(1, 0, 0, 1);
}  // namespace

// Text outside a colour tag takes the colour passed in, here white. Closing a nested tag brings
// back the colour around it, so red, green, red and white come out as four runs. In the crossed
// case the bold tag is dropped, but its end arrives while the colour is still open and so stays as
// red text.
TEST(RichText, ResolvesColourTagsIntoRuns) {
  struct Case {
    const char* in;
    std::vector<UiTextRun> out;
  } cases[] = {
      {"plain", {{"plain", W}}},
      {"", {}},
      {"<color=#00ff00>On</color>", {{"On", G}}},
      {"a <color=#00FF00>b</color> c", {{"a ", W}, {"b", G}, {" c", W}}},
      {"<color=red>x</color>", {{"x", R}}},
      {"<color=\"red\">x</color>", {{"x", R}}},
      {"<color=#ff000080>x</color>", {{"x", Color::rgba(1, 0, 0, 128 / 255.0f)}}},
      {"<color=red>r<color=#00ff00>g</color>r</color>w", {{"r", R}, {"g", G}, {"r", R}, {"w", W}}},
      {"<b>bo</b><i>ld</i>", {{"bold", W}}},                      // no colour change: one run
      {"<size=20>big</size>", {{"big", W}}},
      {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", W}}},  // not understood: kept as written
      {"<color=#12345>x</color>", {{"<color=#12345>x</color>", W}}},
      {"a </color> b", {{"a </color> b", W}}},                        // nothing open
      {"1 < 2 > 0", {{"1 < 2 > 0", W}}},
      {"x <color=red", {{"x <color=red", W}}},                        // never closed
      {"<color=red>open", {{"open", R}}},                              // closed by the end of the text
      {"<b><color=red>x</b></color>", {{"x</b>", R}}},  // crossed tags: the inner must close first
  };
  for (const Case& c : cases) {
    auto runs = parseRichText(c.in, W);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(runs.size(), c.out.size()) << c.in;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.out[i].text) << c.in << " run " << i;
      EXPECT_EQ(runs[i].color, c.out[i].color) << c.in << " run " << i;
    }
  }
}

TEST(RichText, PlainTextWhenRichTextIsOff) {
  Text t;
  t.text = "<color=red>x</color>";
  t.color = W;
  t.richText = false;
  auto runs = t.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "<color=red>x</color>");
}
