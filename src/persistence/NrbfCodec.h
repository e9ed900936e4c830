#pragma once
// The value codec: one save value as one complete MS-NRBF serialization stream (the binary format of
// .NET object serialization) with the value as its root object. Only the shapes this game stores are
// read or written: Boolean, Int32, Int64 and Single as system classes with one "m_value" member, a
// string as an object string, float[] as a primitive array, and List<int> as a system class whose
// "_items" array follows as a second object.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/ByteSource.h"
#include "persistence/SaveValue.h"

namespace persistence {

enum class DecodeStatus {
  Ok,
  Truncated,  // the data ended in the middle of the stream (or a length points past the end)
  Malformed,  // the bytes are not a stream of a supported value
};

class NrbfCodec {
 public:
  // Appends the stream of `value` to `out`.
  static void encode(const SaveValue& value, std::vector<uint8_t>& out);
  // The byte count encode() appends.
  static size_t encodedLength(const SaveValue& value);

  // Decodes one stream, consuming exactly its bytes. On failure `error` says why, and `value` and the
  // source's position are somewhere inside the stream.
  static DecodeStatus decode(ByteSource& in, SaveValue& value, std::string& error);

  // The 7-bit encoded unsigned integer used for string lengths: 7 bits a byte, least significant group
  // first, the high bit set on all bytes but the last.
  static void write7BitInt(uint32_t value, std::vector<uint8_t>& out);
  static size_t length7BitInt(uint32_t value);
  // Reads at most five bytes; fails on a value above INT32_MAX. `minimal` tells whether the encoding
  // used no more bytes than needed.
  static DecodeStatus read7BitInt(ByteSource& in, uint32_t& value, bool* minimal = nullptr);

  // The class name of List<int> as the stream names it, type argument included.
  static constexpr std::string_view LIST_OF_INT_CLASS =
      "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=2.0.0.0, Culture=neutral, "
      "PublicKeyToken=b77a5c561934e089]]";
};

}  // namespace persistence
