/*
 * Turns a label's string with colour tags into runs of text that each have one colour. The parser
 * walks the string once, gathering plain characters in a pending buffer and keeping two stacks,
 * one of open tag names and one of colours; a change of colour flushes the buffer into a run.
 * Text::runs sits on top and keeps the last result together with the inputs that produced it.
 */
#include <cctype>
#include <cstring>

#include "engine/ui/Graphic.h"

namespace engine {

namespace {
struct Named {
  const char* name;
  uint32_t rgba;
};
constexpr Named namedColors[] = {
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},     {"blue", 0x0000ffff},   {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"gray", 0x808080ff},      {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff}, {"purple", 0x800080ff},    {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},   {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

// Red is in the top byte and alpha in the lowest: 0xffa500ff gives 1, 0.647, 0, 1.
Color fromRgba(uint32_t v) {
  return {float((v >> 24) & 0xff) / 255.0f, float((v >> 16) & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f,
          float(v & 0xff) / 255.0f};
}

std::string lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only decides whether a size tag is accepted; the number itself is not used.
bool isNumber(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
  return true;
}
}  // namespace

bool parseUiColor(const std::string& raw, Color& out) {
  std::string s = raw;
  // The length check keeps a lone quote from counting as both ends of a pair.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  if (!s.empty() && s[0] == '#') {
    if (s.size() != 7 && s.size() != 9) return false;
    uint32_t v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      char c = char(std::tolower(static_cast<unsigned char>(s[i])));
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v << 4 | uint32_t(d);
    }
    // Six digits carry no alpha, so an opaque one is appended: #ff8000 becomes 0xff8000ff.
    if (s.size() == 7) v = v << 8 | 0xff;
    out = fromRgba(v);
    return true;
  }
  std::string n = lower(s);
  for (auto& c : namedColors)
    if (n == c.name) {
      out = fromRgba(c.rgba);
      return true;
    }
  return false;
}

void parseRichText(const std::string& text, Color base, std::vector<UiTextRun>& runs) {
  // The runs already in `runs` are written over and the working lists are kept from call to call, so a
  // label whose text changes every frame (a counter) parses without allocating.
  size_t used = 0;
  static std::vector<Color> colors;
  static std::vector<std::string> open;  // names of the open tags, innermost last
  static std::string pending, name, value;
  // The base colour stays at the bottom. Only a matched closing colour tag pops, so colors.back()
  // is valid throughout the parse.
  colors.assign(1, base);
  open.clear();
  pending.clear();
  auto flush = [&] {
    if (pending.empty()) return;
    if (used > 0 && runs[used - 1].color == colors.back()) {
      runs[used - 1].text += pending;
    } else {
      // Slots below runs.size() may hold text of an earlier call, so they are assigned to, not
      // appended to.
      if (used == runs.size()) runs.emplace_back();
      runs[used].text = pending;
      runs[used].color = colors.back();
      ++used;
    }
    pending.clear();
  };
  auto lowered = [](std::string& out, std::string_view from) {
    out.assign(from);
    for (char& ch : out) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  };
  const std::string_view all(text);
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      pending += text[i++];
      continue;
    }
    size_t close = text.find('>', i + 1);
    size_t nextOpen = text.find('<', i + 1);
    // A '<' that meets another '<' before any '>' is plain text: in "a < b <i>c</i>" the first one
    // is kept and the tag after it still works.
    if (close == std::string::npos || (nextOpen != std::string::npos && nextOpen < close)) {
      pending += text[i++];
      continue;
    }
    std::string_view body = all.substr(i + 1, close - i - 1);
    bool understood = false;
    if (!body.empty() && body[0] == '/') {
      lowered(name, body.substr(1));
      // Only the innermost open tag can be closed. In "<color=red><b>x</color>" the innermost is
      // b, so "</color>" is shown as text and red goes on.
      if (!open.empty() && open.back() == name) {
        // The flush must come before the pop, so that the text gathered so far gets the colour
        // being closed.
        flush();
        if (name == "color") colors.pop_back();
        open.pop_back();
        understood = true;
      }
    } else {
      size_t eq = body.find('=');
      lowered(name, body.substr(0, eq));
      if (eq == std::string_view::npos) value.clear();
      else value.assign(body.substr(eq + 1));
      Color c;
      if (name == "color" && eq != std::string::npos && parseUiColor(value, c)) {
        flush();
        colors.push_back(c);
        open.push_back(name);
        understood = true;
      } else if ((name == "b" || name == "i") && eq == std::string::npos) {
        // No flush, as the colour stays the same; the name is pushed so that its closing tag is
        // recognised and dropped too.
        open.push_back(name);
        understood = true;
      } else if (name == "size" && isNumber(value)) {
        open.push_back(name);
        understood = true;
      }
    }
    if (!understood) pending.append(all.substr(i, close - i + 1));
    i = close + 1;
  }
  flush();
  // Cuts off runs left from a longer earlier result.
  runs.resize(used);
}

std::vector<UiTextRun> parseRichText(const std::string& text, Color base) {
  std::vector<UiTextRun> runs;
  parseRichText(text, base, runs);
  return runs;
}

const std::vector<UiTextRun>& Text::runs() const {
  // The fields are public and can change without a call to this class, so their values are
  // compared with the copies saved below.
  if (runsValid_ && runsRich_ == richText && runsColor_ == color && runsText_ == text) return runs_;
  if (richText) {
    parseRichText(text, color, runs_);
  } else if (text.empty()) {
    runs_.clear();
  } else {
    runs_.resize(1);
    runs_[0].text = text;
    runs_[0].color = color;
  }
  runsText_ = text;
  runsColor_ = color;
  runsRich_ = richText;
  runsValid_ = true;
  return runs_;
}

}  // namespace engine
