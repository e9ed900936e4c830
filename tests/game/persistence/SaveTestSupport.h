/*
 * Supplies the scratch directories, raw file access, hand-built save records and log inspection
 * that the persistence tests share. The record helpers write the framing themselves and take just
 * the encoded value from the codec, so a test can compare a store's file with bytes laid out by
 * separate code. The directory and log helpers work by scope: constructing one sets the state up
 * and destroying it cleans up.
 */
#pragma once
// Helpers shared by the save store tests: a temporary directory, file bytes, record bytes built
// independently of the store, and a look at the engine's log.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "persistence/NrbfCodec.h"
#include "persistence/SaveValue.h"

namespace savetest {

using Bytes = std::vector<uint8_t>;

struct TempDir {
  std::string path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quork-save-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the directory, so the template has to
    // be a writable string and not a constant.
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A file that cannot be opened gives an empty result, the same as an empty file.
inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writing in place keeps the inode, while renaming a new file over the old one changes it, so
// comparing two calls tells them apart. 0 means that stat failed.
inline uint64_t inodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Pairs hex digits and skips other characters, so the text may contain blanks: "1f 0a" gives the
// bytes 0x1f and 0x0a. An unpaired last digit is dropped.
inline Bytes hex(std::string_view text) {
  Bytes out;
  int nibble = -1;
  for (char c : text) {
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (v < 0) continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out.push_back(static_cast<uint8_t>(nibble << 4 | v));
      nibble = -1;
    }
  }
  return out;
}

// Little-endian writer for building streams and records by hand.
struct Builder {
  Bytes bytes;
  Builder& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Builder& i32(int32_t v) {
    // Shifts the unsigned form, lowest byte first, so negative numbers give their two's complement
    // bytes: -1 becomes four 0xff.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Builder& i64(int64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    return *this;
  }
  Builder& str(std::string_view s) {  // 7-bit count and bytes
    uint32_t n = static_cast<uint32_t>(s.size());
    // Seven bits go out at a time, lowest first, with the high bit set while more follow. A length
    // of 300 gives 0xac and then 0x02.
    while (n >= 0x80) {
      bytes.push_back(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    bytes.push_back(static_cast<uint8_t>(n));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  Builder& raw(const Bytes& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  // Makes 17 bytes: one record type byte and four 32-bit numbers.
  Builder& header() { return u8(0).i32(1).i32(-1).i32(1).i32(0); }
};

inline Bytes encode(const persistence::SaveValue& value) {
  Bytes out;
  persistence::NrbfCodec::encode(value, out);
  return out;
}

// One record as the file holds it.
inline Bytes record(int64_t position, std::string_view key, const persistence::SaveValue& value) {
  Bytes data = encode(value);
  Builder b;
  // The two sizes exclude the key's own length prefix, which str adds in front of the key.
  b.i64(position).i64(static_cast<int64_t>(key.size())).i64(static_cast<int64_t>(data.size())).str(key).raw(data);
  return b.bytes;
}

// Records back to back from offset 0.
inline Bytes records(const std::vector<std::pair<std::string, persistence::SaveValue>>& entries) {
  Bytes out;
  for (const auto& [key, value] : entries) {
    // A record stores its own offset, which is the size of what precedes it: behind an 89-byte
    // record the next position is 89.
    Bytes r = record(static_cast<int64_t>(out.size()), key, value);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// Collects the engine's log lines for one test, without echoing them.
struct LogCapture {
  // Clearing first keeps lines logged by earlier tests from satisfying a check in this one.
  LogCapture() {
    engine::Log::clear();
    engine::Log::setEcho(false);
  }
  ~LogCapture() {
    engine::Log::clear();
    engine::Log::setEcho(true);
  }
  // Text and level must match on the same line.
  bool contains(std::string_view text, engine::LogLevel level) const {
    for (const auto& line : engine::Log::lines()) {
      if (line.level == level && line.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool hasErrors() const {
    for (const auto& line : engine::Log::lines()) {
      if (line.level == engine::LogLevel::Error) return true;
    }
    return false;
  }
};

}  // namespace savetest
