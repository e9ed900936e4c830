/*
 * Converts save values to and from the .NET binary serialization format (NRBF), limited to four
 * scalar types, strings, float arrays and lists of 32-bit integers. A stream is a fixed header,
 * one root object and an end byte. encode() appends these parts through the put helpers, and
 * encodedLength() computes the same size without writing. decode() walks the records in that exact
 * order through the get and expect helpers, and the first mismatch or early end stops it with a
 * status and an error text.
 */
#include "persistence/NrbfCodec.h"

#include <bit>
#include <cstring>

namespace persistence {
namespace {

// Record types.
constexpr uint8_t SERIALIZED_STREAM_HEADER = 0;
constexpr uint8_t SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES = 4;
constexpr uint8_t BINARY_OBJECT_STRING = 6;
constexpr uint8_t MEMBER_REFERENCE = 9;
constexpr uint8_t MESSAGE_END = 11;
constexpr uint8_t ARRAY_SINGLE_PRIMITIVE = 15;

// Member kinds.
constexpr uint8_t BINARY_TYPE_PRIMITIVE = 0;
constexpr uint8_t BINARY_TYPE_PRIMITIVE_ARRAY = 7;

// Primitive types.
constexpr uint8_t PRIMITIVE_BOOLEAN = 1;
constexpr uint8_t PRIMITIVE_INT32 = 8;
constexpr uint8_t PRIMITIVE_INT64 = 9;
constexpr uint8_t PRIMITIVE_SINGLE = 11;

constexpr int32_t ROOT_ID = 1;
constexpr int32_t ITEMS_ID = 2;
// One record type byte and the four 32-bit fields that putHeader() writes: 1 + 4 * 4.
constexpr size_t HEADER_LENGTH = 17;

constexpr std::string_view VALUE_MEMBER = "m_value";
// Only the start of the name is compared when reading, because the rest names the assembly of the
// element type and may differ between writers.
constexpr std::string_view LIST_PREFIX = "System.Collections.Generic.List`1[[System.Int32,";
// The order matters: names, member kinds and values all follow it when a list is written and when
// it is read.
constexpr std::string_view LIST_MEMBERS[3] = {"_items", "_size", "_version"};

// Describes a boxed primitive: the class name in the stream, its primitive type code and the bytes
// its value takes. Writing, measuring and reading share these entries, which keeps the three in
// agreement.
struct Scalar {
  std::string_view className;
  uint8_t primitive;
  size_t size;
};
constexpr Scalar BOOL_CLASS{"System.Boolean", PRIMITIVE_BOOLEAN, 1};
constexpr Scalar INT_CLASS{"System.Int32", PRIMITIVE_INT32, 4};
constexpr Scalar LONG_CLASS{"System.Int64", PRIMITIVE_INT64, 8};
constexpr Scalar FLOAT_CLASS{"System.Single", PRIMITIVE_SINGLE, 4};

void putU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }

void putI32(std::vector<uint8_t>& out, int32_t v) {
  // Shifting the unsigned form gives the two's complement bytes, lowest first: -1 becomes FF FF FF
  // FF.
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void putI64(std::vector<uint8_t>& out, int64_t v) {
  uint64_t u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The bit pattern is stored unchanged, so negative zero and NaN payloads survive a round trip.
void putF32(std::vector<uint8_t>& out, float v) { putI32(out, std::bit_cast<int32_t>(v)); }

void putString(std::vector<uint8_t>& out, std::string_view s) {
  // The prefix counts bytes, not characters.
  NrbfCodec::write7BitInt(static_cast<uint32_t>(s.size()), out);
  out.insert(out.end(), s.begin(), s.end());
}

size_t stringLength(std::string_view s) { return NrbfCodec::length7BitInt(static_cast<uint32_t>(s.size())) + s.size(); }

void putHeader(std::vector<uint8_t>& out) {
  putU8(out, SERIALIZED_STREAM_HEADER);
  putI32(out, ROOT_ID);
  putI32(out, -1);  // header id
  putI32(out, 1);   // major version
  putI32(out, 0);   // minor version
}

// Writes everything up to the value; the caller must append exactly scalar.size bytes right after
// it.
void putScalarClass(std::vector<uint8_t>& out, const Scalar& scalar) {
  putU8(out, SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES);
  putI32(out, ROOT_ID);
  putString(out, scalar.className);
  putI32(out, 1);
  putString(out, VALUE_MEMBER);
  putU8(out, BINARY_TYPE_PRIMITIVE);
  putU8(out, scalar.primitive);
}

size_t scalarLength(const Scalar& scalar) {
  // For a 32-bit integer: 17 + 1 + 4 + 13 for the class name + 4 + 8 for the member name + 2 + 4
  // for the value + 1 for the end byte = 54.
  return HEADER_LENGTH + 1 + 4 + stringLength(scalar.className) + 4 + stringLength(VALUE_MEMBER) + 2 + scalar.size + 1;
}

// Decoding. Every helper returns Ok or the first failure; E() propagates it.
#define E(expr)                                      \
  do {                                               \
    DecodeStatus status_ = (expr);                   \
    if (status_ != DecodeStatus::Ok) return status_; \
  } while (0)

// Sets the text and returns the matching status together, so a failing helper can report both in
// one return statement.
DecodeStatus truncated(std::string& error, const char* what) {
  error = std::string("stream ends inside ") + what;
  return DecodeStatus::Truncated;
}

DecodeStatus malformed(std::string& error, std::string what) {
  error = std::move(what);
  return DecodeStatus::Malformed;
}

DecodeStatus getU8(ByteSource& in, uint8_t& v, std::string& error, const char* what) {
  return in.readU8(v) ? DecodeStatus::Ok : truncated(error, what);
}

DecodeStatus getI32(ByteSource& in, int32_t& v, std::string& error, const char* what) {
  return in.readI32(v) ? DecodeStatus::Ok : truncated(error, what);
}

// Reads a byte that can have only one value here. A stream that ends is reported as truncated, a
// different byte as malformed.
DecodeStatus expectU8(ByteSource& in, uint8_t expected, std::string& error, const char* what) {
  uint8_t v = 0;
  E(getU8(in, v, error, what));
  if (v != expected) return malformed(error, std::string("unexpected ") + what + " " + std::to_string(v));
  return DecodeStatus::Ok;
}

DecodeStatus expectI32(ByteSource& in, int32_t expected, std::string& error, const char* what) {
  int32_t v = 0;
  E(getI32(in, v, error, what));
  if (v != expected) return malformed(error, std::string("unexpected ") + what + " " + std::to_string(v));
  return DecodeStatus::Ok;
}

// A length-prefixed string; the length is checked against the bytes that remain before any allocation.
DecodeStatus getString(ByteSource& in, std::string& out, std::string& error, const char* what) {
  uint32_t length = 0;
  // A prefix cut off by the end of the stream counts as truncation, while an overlong or too large
  // one is malformed.
  DecodeStatus status = NrbfCodec::read7BitInt(in, length);
  if (status == DecodeStatus::Truncated) return truncated(error, what);
  if (status != DecodeStatus::Ok) return malformed(error, std::string("bad length of ") + what);
  out.clear();
  // A prefix claiming 2,000,000,000 bytes in a short stream fails here without reserving that
  // memory.
  if (!in.readInto(out, length)) return truncated(error, what);
  return DecodeStatus::Ok;
}

DecodeStatus expectString(ByteSource& in, std::string_view expected, std::string& error, const char* what) {
  std::string s;
  E(getString(in, s, error, what));
  if (s != expected) return malformed(error, std::string("unexpected ") + what + " \"" + s + "\"");
  return DecodeStatus::Ok;
}

// Continues after the class name, which decodeRoot() has already read to pick the entry. The
// member layout must match what putScalarClass() writes.
DecodeStatus decodeScalar(ByteSource& in, const Scalar& scalar, SaveValue& value, std::string& error) {
  E(expectI32(in, 1, error, "member count"));
  E(expectString(in, VALUE_MEMBER, error, "member name"));
  E(expectU8(in, BINARY_TYPE_PRIMITIVE, error, "member kind"));
  E(expectU8(in, scalar.primitive, error, "primitive type"));
  uint8_t b[8] = {};
  if (!in.read(b, scalar.size)) return truncated(error, "value");
  uint64_t bits = 0;
  // Builds the number from the last byte down, since the lowest byte comes first: 2C 01 00 00
  // gives 300. Shorter values leave the upper bits zero.
  for (size_t i = scalar.size; i-- > 0;) bits = bits << 8 | b[i];
  switch (scalar.primitive) {
    // Any non-zero byte reads as true, although encode() writes only 1.
    case PRIMITIVE_BOOLEAN: value = bits != 0; break;
    case PRIMITIVE_INT32: value = static_cast<int32_t>(static_cast<uint32_t>(bits)); break;
    case PRIMITIVE_INT64: value = static_cast<int64_t>(bits); break;
    // Only the float entry gets here; a new scalar type needs its own case.
    default: value = std::bit_cast<float>(static_cast<uint32_t>(bits)); break;
  }
  return DecodeStatus::Ok;
}

// The rest of an array record after its object id: the length, checked against what remains, and the
// element type.
DecodeStatus getArrayLength(ByteSource& in, uint8_t primitive, int32_t& length, std::string& error) {
  E(getI32(in, length, error, "array length"));
  // Must be rejected before the comparison below, which a negative length would pass, and before
  // callers convert the length to size_t.
  if (length < 0) return malformed(error, "negative array length " + std::to_string(length));
  E(expectU8(in, primitive, error, "array element type"));
  // Both supported element types take 4 bytes. The product is formed in 64 bits because a length
  // of 1,073,741,824 would overflow 32.
  if (static_cast<int64_t>(length) * 4 > in.remaining()) return truncated(error, "array");
  return DecodeStatus::Ok;
}

// Reads the list object and the array record that follows it. The object holds only a reference to
// its items, so the array must come next and carry the same id.
DecodeStatus decodeList(ByteSource& in, SaveValue& value, std::string& error) {
  E(expectI32(in, 3, error, "member count"));
  for (std::string_view name : LIST_MEMBERS) E(expectString(in, name, error, "member name"));
  // The kinds follow the member order: _items is a primitive array, _size and _version are plain
  // primitives.
  E(expectU8(in, BINARY_TYPE_PRIMITIVE_ARRAY, error, "member kind"));
  E(expectU8(in, BINARY_TYPE_PRIMITIVE, error, "member kind"));
  E(expectU8(in, BINARY_TYPE_PRIMITIVE, error, "member kind"));
  // One type byte for each member: the element type of the array, then the types of the two
  // integers.
  for (int i = 0; i < 3; ++i) E(expectU8(in, PRIMITIVE_INT32, error, "primitive type"));
  E(expectU8(in, MEMBER_REFERENCE, error, "record type"));
  int32_t itemsId = 0, size = 0, version = 0;
  E(getI32(in, itemsId, error, "member reference"));
  // The array id may be any positive number except the root's, which the list itself already uses.
  if (itemsId <= 0 || itemsId == ROOT_ID) return malformed(error, "bad object id " + std::to_string(itemsId));
  E(getI32(in, size, error, "list size"));
  E(getI32(in, version, error, "list version"));
  E(expectU8(in, ARRAY_SINGLE_PRIMITIVE, error, "record type"));
  E(expectI32(in, itemsId, error, "array object id"));
  int32_t capacity = 0;
  E(getArrayLength(in, PRIMITIVE_INT32, capacity, error));
  // The array can be longer than the list, because a list keeps spare slots. A size beyond the
  // capacity would read past the array's items.
  if (size < 0 || size > capacity) {
    return malformed(error, "list size " + std::to_string(size) + " outside capacity " + std::to_string(capacity));
  }
  std::vector<int32_t> items(static_cast<size_t>(size));
  for (int32_t& item : items) {
    if (!in.readI32(item)) return truncated(error, "array");
  }
  // Steps over the spare slots so that the end byte is read from the right place. With size 3 and
  // capacity 4, 12 bytes are read and 4 skipped.
  if (!in.skip(static_cast<int64_t>(capacity - size) * 4)) return truncated(error, "array");
  value = std::move(items);
  return DecodeStatus::Ok;
}

DecodeStatus decodeRoot(ByteSource& in, SaveValue& value, std::string& error) {
  E(expectU8(in, SERIALIZED_STREAM_HEADER, error, "record type"));
  E(expectI32(in, ROOT_ID, error, "root id"));
  int32_t headerId = 0;
  // Read only to move past it; unlike the fields around it, its value is not checked.
  E(getI32(in, headerId, error, "header id"));
  E(expectI32(in, 1, error, "major version"));
  E(expectI32(in, 0, error, "minor version"));
  uint8_t recordType = 0;
  E(getU8(in, recordType, error, "record type"));
  // All three supported record types put the object id straight after the type byte, so it is read
  // once before they part ways.
  E(expectI32(in, ROOT_ID, error, "object id"));
  switch (recordType) {
    case SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES: {
      std::string className;
      E(getString(in, className, error, "class name"));
      for (const Scalar* scalar : {&BOOL_CLASS, &INT_CLASS, &LONG_CLASS, &FLOAT_CLASS}) {
        if (className == scalar->className) return decodeScalar(in, *scalar, value, error);
      }
      // Checked after the scalars, which need an exact name. The closing brackets make sure the
      // generic argument list is complete.
      if (className.starts_with(LIST_PREFIX) && className.ends_with("]]")) return decodeList(in, value, error);
      return malformed(error, "unsupported class \"" + className + "\"");
    }
    case BINARY_OBJECT_STRING: {
      std::string s;
      E(getString(in, s, error, "string"));
      value = std::move(s);
      return DecodeStatus::Ok;
    }
    case ARRAY_SINGLE_PRIMITIVE: {
      int32_t length = 0;
      E(getArrayLength(in, PRIMITIVE_SINGLE, length, error));
      // getArrayLength() has already compared the length with the bytes left, so this allocation
      // cannot exceed what the stream can fill.
      std::vector<float> floats(static_cast<size_t>(length));
      for (float& f : floats) {
        int32_t bits = 0;
        if (!in.readI32(bits)) return truncated(error, "array");
        f = std::bit_cast<float>(bits);
      }
      value = std::move(floats);
      return DecodeStatus::Ok;
    }
    default: return malformed(error, "unsupported record type " + std::to_string(recordType));
  }
}

#undef E

}  // namespace

// Writes seven bits per byte, lowest group first, with the top bit set while more follow. 300
// becomes AC 02: the low seven bits are 2C, plus 80, and 300 >> 7 is 2.
void NrbfCodec::write7BitInt(uint32_t value, std::vector<uint8_t>& out) {
  while (value >= 0x80) {
    out.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

// Must shift just as write7BitInt() does: 127 takes 1 byte, 128 takes 2. Zero still takes one.
size_t NrbfCodec::length7BitInt(uint32_t value) {
  size_t n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

DecodeStatus NrbfCodec::read7BitInt(ByteSource& in, uint32_t& value, bool* minimal) {
  // Five groups can hold 35 bits, so the sum is kept in 64 and compared with the limit before it
  // is narrowed.
  uint64_t result = 0;
  for (int i = 0; i < 5; ++i) {
    uint8_t b = 0;
    if (!in.readU8(b)) return DecodeStatus::Truncated;
    result |= static_cast<uint64_t>(b & 0x7f) << (7 * i);
    if ((b & 0x80) == 0) {
      // Lengths are signed 32-bit numbers in this format, so larger values are refused.
      if (result > 0x7fffffffu) return DecodeStatus::Malformed;
      // A zero last byte after the first adds nothing: 80 00 also means 0 but is longer than
      // needed. Neither output is touched on failure.
      if (minimal) *minimal = i == 0 || b != 0;
      value = static_cast<uint32_t>(result);
      return DecodeStatus::Ok;
    }
  }
  return DecodeStatus::Malformed;
}

// Appends to the buffer without clearing it, so a caller can put other bytes in front. A change to
// any layout here has to be repeated in encodedLength() and in the decoder.
void NrbfCodec::encode(const SaveValue& value, std::vector<uint8_t>& out) {
  putHeader(out);
  switch (typeOf(value)) {
    case SaveValueType::Bool:
      putScalarClass(out, BOOL_CLASS);
      putU8(out, std::get<bool>(value) ? 1 : 0);
      break;
    case SaveValueType::Int:
      putScalarClass(out, INT_CLASS);
      putI32(out, std::get<int32_t>(value));
      break;
    case SaveValueType::Long:
      putScalarClass(out, LONG_CLASS);
      putI64(out, std::get<int64_t>(value));
      break;
    case SaveValueType::Float:
      putScalarClass(out, FLOAT_CLASS);
      putF32(out, std::get<float>(value));
      break;
    case SaveValueType::String:
      putU8(out, BINARY_OBJECT_STRING);
      putI32(out, ROOT_ID);
      putString(out, std::get<std::string>(value));
      break;
    case SaveValueType::Floats: {
      const auto& floats = std::get<std::vector<float>>(value);
      putU8(out, ARRAY_SINGLE_PRIMITIVE);
      putI32(out, ROOT_ID);
      putI32(out, static_cast<int32_t>(floats.size()));
      putU8(out, PRIMITIVE_SINGLE);
      for (float f : floats) putF32(out, f);
      break;
    }
    case SaveValueType::Ints: {
      // The list is written with its capacity equal to its count and a change counter of 0, so the
      // record's length depends on the count alone.
      const auto& ints = std::get<std::vector<int32_t>>(value);
      int32_t count = static_cast<int32_t>(ints.size());
      putU8(out, SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES);
      putI32(out, ROOT_ID);
      putString(out, LIST_OF_INT_CLASS);
      putI32(out, 3);
      for (std::string_view name : LIST_MEMBERS) putString(out, name);
      putU8(out, BINARY_TYPE_PRIMITIVE_ARRAY);
      putU8(out, BINARY_TYPE_PRIMITIVE);
      putU8(out, BINARY_TYPE_PRIMITIVE);
      // Element type of the array, then the types of the size and the version, as decodeList()
      // expects them.
      for (int i = 0; i < 3; ++i) putU8(out, PRIMITIVE_INT32);
      putU8(out, MEMBER_REFERENCE);
      // The list points to its items by this id, and the array record below has to repeat it for
      // the two to be joined.
      putI32(out, ITEMS_ID);
      putI32(out, count);
      putI32(out, 0);
      putU8(out, ARRAY_SINGLE_PRIMITIVE);
      putI32(out, ITEMS_ID);
      putI32(out, count);
      putU8(out, PRIMITIVE_INT32);
      for (int32_t v : ints) putI32(out, v);
      break;
    }
  }
  putU8(out, MESSAGE_END);
}

// Adds up the fields in the order encode() writes them, including the end byte, so the two results
// must be equal for every value.
size_t NrbfCodec::encodedLength(const SaveValue& value) {
  switch (typeOf(value)) {
    case SaveValueType::Bool: return scalarLength(BOOL_CLASS);
    case SaveValueType::Int: return scalarLength(INT_CLASS);
    case SaveValueType::Long: return scalarLength(LONG_CLASS);
    case SaveValueType::Float: return scalarLength(FLOAT_CLASS);
    // The text "abc" takes 17 + 1 + 4 + 4 + 1 = 27 bytes.
    case SaveValueType::String: return HEADER_LENGTH + 1 + 4 + stringLength(std::get<std::string>(value)) + 1;
    case SaveValueType::Floats:
      // Three floats take 17 + 1 + 4 + 4 + 1 + 12 + 1 = 40 bytes.
      return HEADER_LENGTH + 1 + 4 + 4 + 1 + 4 * std::get<std::vector<float>>(value).size() + 1;
    case SaveValueType::Ints: {
      size_t members = 0;
      for (std::string_view name : LIST_MEMBERS) members += stringLength(name);
      // The two 3s are the member kinds and the primitive types, (1 + 4) is the reference to the
      // items, and the next two 4s are size and version. The second bracket is the array record's
      // type, id, length and element type.
      return HEADER_LENGTH + 1 + 4 + stringLength(LIST_OF_INT_CLASS) + 4 + members + 3 + 3 + (1 + 4) + 4 + 4 +
             (1 + 4 + 4 + 1) + 4 * std::get<std::vector<int32_t>>(value).size() + 1;
    }
  }
  return 0;
}

DecodeStatus NrbfCodec::decode(ByteSource& in, SaveValue& value, std::string& error) {
  // The value is assigned before the end byte is checked, so callers must look at the status
  // before using it.
  DecodeStatus status = decodeRoot(in, value, error);
  if (status != DecodeStatus::Ok) return status;
  uint8_t end = 0;
  if (!in.readU8(end)) return truncated(error, "message end");
  if (end != MESSAGE_END) return malformed(error, "missing message end, found record type " + std::to_string(end));
  // Reading stops just after the end byte, and bytes beyond it stay in the source for the caller.
  return DecodeStatus::Ok;
}

}  // namespace persistence
