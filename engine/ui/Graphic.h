#pragma once
// What an interface object shows: images and texts. Both are pointer targets unless told not to be.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextAnchor.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Graphic : public Component {
  QUORK_ABSTRACT_COMPONENT(Graphic)
 public:
  Color color;
  bool raycastTarget = true;
  // Set by a button's colour transition; multiplies the colour when drawn.
  Color tint;

  template <class D>
  static void describe(D& d) {
    d.field("color", &Graphic::color);
    d.field("raycastTarget", &Graphic::raycastTarget);
  }
  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
};

// Simple stretches the sprite over the rectangle. Sliced keeps the sprite's border (its corners and
// edges, in pixels times the canvas scale) at their size and stretches only the middle, so a panel or a
// button keeps crisp corners at any size; a rectangle smaller than the borders shrinks them evenly.
enum class ImageType { Simple, Sliced };
template <>
struct EnumNames<ImageType> {
  static constexpr EnumEntry entries[] = {{"Simple", 0}, {"Sliced", 1}};
};

class Image : public Graphic {
  QUORK_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;  // empty: a plain rectangle of the colour
  bool preserveAspect = false;
  ImageType imageType = ImageType::Simple;

  template <class D>
  static void describe(D& d) {
    d.field("sprite", &Image::sprite);
    Graphic::describe(d);
    d.field("preserveAspect", &Image::preserveAspect);
    d.field("imageType", &Image::imageType);
  }
};

class Text : public Graphic {
  QUORK_COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool wrap = true;

  Text() { color = Color::rgba(0.196f, 0.196f, 0.196f, 1); }
  template <class D>
  static void describe(D& d) {
    d.field("text", &Text::text);
    Graphic::describe(d);
    d.field("fontSize", &Text::fontSize);
    d.field("alignment", &Text::alignment);
    d.field("richText", &Text::richText);
    d.field("wrap", &Text::wrap);
  }
  // The text as coloured runs: tags resolved when rich text is on, the plain string otherwise.
  // Worked out again only when the text, its colour or its rich-text flag changed.
  const std::vector<UiTextRun>& runs() const;

 private:
  mutable std::vector<UiTextRun> runs_;
  mutable std::string runsText_;
  mutable Color runsColor_;
  mutable bool runsRich_ = false, runsValid_ = false;
};

// Draws a text with an outline of the effect colour.
class Outline : public Component {
  QUORK_COMPONENT(Outline)
 public:
  Color effectColor = Color::rgba(0, 0, 0, 0.5f);
  glm::vec2 effectDistance{1, -1};

  template <class D>
  static void describe(D& d) {
    d.field("effectColor", &Outline::effectColor);
    d.field("effectDistance", &Outline::effectDistance);
  }
};

// Rich text: <color=NAME>, <color=#RRGGBB>, <color=#RRGGBBAA> (and the same in quotes) up to
// </color>, nested; <b>, <i> and <size=N> are accepted and drop out, as they change no colour.
// A tag that is not understood, or a closing tag with nothing open, stays in the text as written.
// Text outside any colour tag has the base colour. Adjacent runs of one colour are merged.
std::vector<UiTextRun> parseRichText(const std::string& text, Color base);
// The same into `runs`, reusing what it holds.
void parseRichText(const std::string& text, Color base, std::vector<UiTextRun>& runs);
// "#RRGGBB", "#RRGGBBAA" or a colour name; false when it is neither.
bool parseUiColor(const std::string& s, Color& out);

}  // namespace engine
