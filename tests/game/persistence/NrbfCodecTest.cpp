/*
 * Checks the codec that turns one save value into a self-contained binary stream and back.
 * Expected streams are written out by hand or put together record by record with Builder, then
 * compared byte for byte with what encode produces. The decoding tests go through the local decode
 * helper, which also reports how many bytes were used, because values follow one another in the
 * data and a decoder must stop exactly at the end of its own. Bad input is told apart by status:
 * Truncated when the data ends too early, Malformed when the bytes present contradict the format.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "SaveTestSupport.h"
#include "persistence/NrbfCodec.h"
#include "persistence/SaveValue.h"

using persistence::ByteSource;
using persistence::DecodeStatus;
using persistence::NrbfCodec;
using persistence::SaveValue;
using savetest::Builder;
using savetest::Bytes;
using savetest::encode;
using savetest::hex;

namespace {

// The outcome of one decode call, gathered so that a test can check status, value and position
// together.
struct Decoded {
  DecodeStatus status;
  SaveValue value;
  int64_t consumed;
  std::string error;
};

Decoded decode(const Bytes& bytes) {
  ByteSource in(bytes);
  Decoded d{DecodeStatus::Ok, {}, 0, {}};
  d.status = NrbfCodec::decode(in, d.value, d.error);
  // Taken whatever the status is, so tests can also check how far a failed decode has read.
  d.consumed = in.position();
  return d;
}

// Values at the edges of the format: integer limits, negative zero, a denormal, infinity, a NaN,
// non-ASCII text and empty containers. The string lengths 127, 128 and 16384 are chosen for the
// length prefix, which takes one, two and three bytes for them.
std::vector<SaveValue> sampleValues() {
  std::vector<int32_t> manyInts(1000);
  // Runs from -3000000 to 999 * 7919 - 3000000 = 4911081, so both signs occur and nothing
  // overflows.
  for (int i = 0; i < 1000; ++i) manyInts[size_t(i)] = i * 7919 - 3000000;
  return {
      true,
      false,
      int32_t{0},
      std::numeric_limits<int32_t>::min(),
      std::numeric_limits<int32_t>::max(),
      int64_t{-1},
      std::numeric_limits<int64_t>::min(),
      int64_t{637000000000000000},
      0.0f,
      -0.0f,
      1.5f,
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::infinity(),
      std::bit_cast<float>(0x7fc12345u),  // a NaN with a payload
      std::string(),
      std::string("pistol"),
      std::string("Wüste \xe2\x98\x80 ok"),
      std::string(127, 'a'),
      std::string(128, 'b'),
      std::string(16384, 'c'),
      std::vector<float>{},
      std::vector<float>{0.25f, -2.0f, 1e30f},
      std::vector<int32_t>{},
      std::vector<int32_t>{7, -3, 12},
      manyInts,
  };
}

}  // namespace

TEST(NrbfCodec, TheInt5StreamIsExact) {
  // The final 0c is the length prefix of the 12-character class name added next; the 07 that ends
  // mid does the same for the 7-character member name. In the tail, the value 5 is stored low byte
  // first, ahead of the end marker 0b.
  Bytes expected = hex("00 01 00 00 00 ff ff ff ff 01 00 00 00 00 00 00 00 04 01 00 00 00 0c");
  Bytes name = {'S', 'y', 's', 't', 'e', 'm', '.', 'I', 'n', 't', '3', '2'};
  expected.insert(expected.end(), name.begin(), name.end());
  Bytes mid = hex("01 00 00 00 07");
  expected.insert(expected.end(), mid.begin(), mid.end());
  Bytes member = {'m', '_', 'v', 'a', 'l', 'u', 'e'};
  expected.insert(expected.end(), member.begin(), member.end());
  Bytes tail = hex("00 08 05 00 00 00 0b");
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(encode(int32_t{5}), expected);
}

TEST(NrbfCodec, StreamsHaveTheDocumentedLengths) {
  struct Case {
    SaveValue value;
    size_t length;
  };
  // The int stream adds up as 17 header, 1 record type, 4 id, 1 + 12 class name, 4 member count, 1
  // + 7 member name, 2 type bytes, 4 value and 1 end marker: 54. A 200-byte string needs a
  // two-byte prefix, hence 23 + 2 + 200. Array and list elements add 4 bytes each.
  const Case cases[] = {
      {true, 53},
      {int32_t{-7}, 54},
      {int64_t{1} << 40, 58},
      {2.5f, 55},
      {std::string("abc"), 23 + 1 + 3},
      {std::string(200, 'x'), 23 + 2 + 200},
      {std::vector<float>{}, 28},
      {std::vector<float>{1, 2, 3}, 28 + 12},
      {std::vector<int32_t>{}, 205},
      {std::vector<int32_t>{1, 2, 3}, 205 + 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(persistence::typeName(c.value)));
    EXPECT_EQ(encode(c.value).size(), c.length);
    // The length computed in advance must agree with the bytes really written.
    EXPECT_EQ(NrbfCodec::encodedLength(c.value), c.length);
  }
}

TEST(NrbfCodec, ScalarsAreSystemClassesWithOneValueMember) {
  // Bool, long and float differ from the int stream only in class name, primitive type and value.
  struct Case {
    SaveValue value;
    std::string className;
    uint8_t primitive;
    Bytes valueBytes;
  };
  const Case cases[] = {
      {true, "System.Boolean", 1, {1}},
      {false, "System.Boolean", 1, {0}},
      {int64_t{-2}, "System.Int64", 9, hex("fe ff ff ff ff ff ff ff")},
      {1.0f, "System.Single", 11, hex("00 00 80 3f")},
  };
  for (const Case& c : cases) {
    Builder b;
    b.header().u8(4).i32(1).str(c.className).i32(1).str("m_value").u8(0).u8(c.primitive).raw(c.valueBytes).u8(11);
    EXPECT_EQ(encode(c.value), b.bytes) << c.className;
  }
}

TEST(NrbfCodec, StringsArraysAndListsHaveTheirRecordLayouts) {
  Builder s;
  s.header().u8(6).i32(1).str("rifle").u8(11);
  EXPECT_EQ(encode(std::string("rifle")), s.bytes);

  Builder a;
  // The two 11s differ in meaning: the first is the element type for floats, as in the scalar
  // table above, the second ends the message.
  a.header().u8(15).i32(1).i32(2).u8(11).raw(hex("00 00 80 3e 00 00 00 c0")).u8(11);
  EXPECT_EQ(encode(std::vector<float>{0.25f, -2.0f}), a.bytes);

  Builder l;
  l.header().u8(4).i32(1).str(NrbfCodec::LIST_OF_INT_CLASS).i32(3).str("_items").str("_size").str("_version");
  // Three member kinds come first, an array and two plain values, followed by the element type 8
  // for each of them.
  l.u8(7).u8(0).u8(0).u8(8).u8(8).u8(8);
  l.u8(9).i32(2).i32(2).i32(0);  // _items -> object 2, _size, _version
  // The array is a record of its own, and its id 2 must match the reference written for _items.
  l.u8(15).i32(2).i32(2).u8(8).i32(7).i32(-3);
  l.u8(11);
  EXPECT_EQ(encode(std::vector<int32_t>{7, -3}), l.bytes);
  // The class name is part of the stream, so a change to the constant would change every saved
  // list.
  EXPECT_EQ(NrbfCodec::LIST_OF_INT_CLASS,
            "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=2.0.0.0, Culture=neutral, "
            "PublicKeyToken=b77a5c561934e089]]");
}

TEST(NrbfCodec, ListsWithSpareCapacityDecodeToTheirCountOnly) {
  // As a list that grew by Add is written: capacity 4, two elements in use, change counter 5, and
  // garbage in the unused slots.
  Builder l;
  l.header().u8(4).i32(1).str(NrbfCodec::LIST_OF_INT_CLASS).i32(3).str("_items").str("_size").str("_version");
  l.u8(7).u8(0).u8(0).u8(8).u8(8).u8(8).u8(9).i32(2).i32(2).i32(5);
  // The array length is 4 while _size says 2: the result keeps 11 and 22, but the decoder still
  // has to read past both unused slots to find the end marker.
  l.u8(15).i32(2).i32(4).u8(8).i32(11).i32(22).i32(-99).i32(-99).u8(11);
  Decoded d = decode(l.bytes);
  ASSERT_EQ(d.status, DecodeStatus::Ok) << d.error;
  EXPECT_EQ(d.value, SaveValue(std::vector<int32_t>{11, 22}));
  EXPECT_EQ(d.consumed, static_cast<int64_t>(l.bytes.size()));
}

TEST(NrbfCodec, EveryValueRoundTripsAndTheDecoderConsumesExactlyItsStream) {
  for (const SaveValue& value : sampleValues()) {
    SCOPED_TRACE(std::string(persistence::typeName(value)) + " " + std::to_string(encode(value).size()));
    Bytes bytes = encode(value);
    Bytes followed = bytes;
    followed.push_back(0x5a);  // whatever follows belongs to the next record
    Decoded d = decode(followed);
    ASSERT_EQ(d.status, DecodeStatus::Ok) << d.error;
    // Uses identical because float equality would reject a NaN that came back intact and accept
    // 0.0 in place of -0.0.
    EXPECT_TRUE(persistence::identical(d.value, value));
    EXPECT_EQ(d.consumed, static_cast<int64_t>(bytes.size()));
  }
}

TEST(NrbfCodec, EveryCutOfEveryStreamIsTruncated) {
  for (const SaveValue& value : sampleValues()) {
    Bytes bytes = encode(value);
    if (bytes.size() > 400) bytes.resize(400);  // the long ones end the same way as the short ones
    // Starts at 0, the empty input, and stops one byte short of the full stream. For the shorter
    // values the last cut therefore lacks just the end marker, which must still count as
    // truncated.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      Decoded d = decode(part);
      EXPECT_EQ(d.status, DecodeStatus::Truncated)
          << persistence::typeName(value) << " cut at " << cut << ": " << d.error;
    }
  }
}

TEST(NrbfCodec, DamagedStreamsFailWithAReason) {
  // Builds a valid stream for the int 5 and lets the caller change it, so that each case differs
  // from a good stream in one place.
  auto intStream = [](auto&& edit) {
    Builder b;
    b.header().u8(4).i32(1).str("System.Int32").i32(1).str("m_value").u8(0).u8(8).i32(5).u8(11);
    edit(b.bytes);
    return b.bytes;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Header, record type, object id and the one-byte length prefix come before the class name, so
  // it starts at offset 23.
  const size_t classNameAt = 17 + 1 + 4 + 1;
  std::vector<Case> cases = {
      {"no header record", intStream([](Bytes& b) { b[0] = 1; })},
      {"another root id", intStream([](Bytes& b) { b[1] = 2; })},
      {"major version 2", intStream([](Bytes& b) { b[9] = 2; })},
      {"unknown record type", intStream([](Bytes& b) { b[17] = 5; })},
      {"unsupported class", intStream([&](Bytes& b) { b[classNameAt + 7] = 'X'; })},
      {"member name", intStream([](Bytes& b) { b[b.size() - 10] = 'M'; })},
      {"primitive type", intStream([](Bytes& b) { b[b.size() - 6] = 9; })},
      {"member count", intStream([&](Bytes& b) { b[classNameAt + 12] = 2; })},
      {"no message end", intStream([](Bytes& b) { b.back() = 12; })},
      {"a six-byte string length", Builder().header().u8(6).i32(1).raw(hex("ff ff ff ff ff 01")).bytes},
      {"a string length above 2^31", Builder().header().u8(6).i32(1).raw(hex("ff ff ff ff 0f")).bytes},
      {"negative array length", Builder().header().u8(15).i32(1).i32(-1).u8(11).bytes},
      {"int array where floats belong", Builder().header().u8(15).i32(1).i32(0).u8(8).u8(11).bytes},
  };
  Builder list;
  list.header().u8(4).i32(1).str(NrbfCodec::LIST_OF_INT_CLASS).i32(3).str("_items").str("_size").str("_version");
  // Claims 3 elements in use while the array holds 2.
  list.u8(7).u8(0).u8(0).u8(8).u8(8).u8(8).u8(9).i32(2).i32(3).i32(0).u8(15).i32(2).i32(2).u8(8).i32(1).i32(2).u8(11);
  cases.push_back({"list count above its capacity", list.bytes});
  Builder list2;
  list2.header().u8(4).i32(1).str(NrbfCodec::LIST_OF_INT_CLASS).i32(3).str("_items").str("_size").str("_version");
  // The array and its reference both use id 1, which already belongs to the list itself.
  list2.u8(7).u8(0).u8(0).u8(8).u8(8).u8(8).u8(9).i32(1).i32(2).i32(0).u8(15).i32(1).i32(2).u8(8).i32(1).i32(2).u8(11);
  cases.push_back({"items referring to the root", list2.bytes});
  for (const Case& c : cases) {
    Decoded d = decode(c.bytes);
    EXPECT_EQ(d.status, DecodeStatus::Malformed) << c.what;
    EXPECT_FALSE(d.error.empty()) << c.what;
  }
}

TEST(NrbfCodec, LengthsBeyondTheDataEndTheDecodeBeforeAnyAllocation) {
  // Each claims close to 2^31 elements or bytes in a stream of a few dozen bytes. A decoder that
  // allocated before checking would ask for gigabytes here (the fuzz run's allocation limit catches that).
  Builder string, array, list;
  // The prefix decodes to 0x7ffffffe, a length the format permits, with 8 bytes behind it. That is
  // why the expected status is Truncated and not Malformed.
  string.header().u8(6).i32(1).raw(hex("fe ff ff ff 07")).raw(Bytes(8, 'a'));
  array.header().u8(15).i32(1).i32(0x7fffffff).u8(11).i32(0);
  list.header().u8(4).i32(1).str(NrbfCodec::LIST_OF_INT_CLASS).i32(3).str("_items").str("_size").str("_version");
  // The count 0x7ffffff0 stays below the capacity 0x7fffffff, so the check of count against
  // capacity cannot end this decode first.
  list.u8(7).u8(0).u8(0).u8(8).u8(8).u8(8).u8(9).i32(2).i32(0x7ffffff0).i32(0);
  list.u8(15).i32(2).i32(0x7fffffff).u8(8);
  for (const Builder* b : {&string, &array, &list}) EXPECT_EQ(decode(b->bytes).status, DecodeStatus::Truncated);
}

TEST(NrbfCodec, FlippedBytesNeverCrashTheDecoder) {
  for (const SaveValue& value : sampleValues()) {
    Bytes bytes = encode(value);
    // Every byte is damaged in three ways with a decode each time, so long streams would make the
    // test slow.
    if (bytes.size() > 300) continue;
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Flips the lowest bit, the highest bit, which in a length prefix announces a further byte,
      // and all bits. The status is not checked, since a flip inside the value can leave a valid
      // stream; the decoder must just not report more bytes than it was given.
      for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xff}}) {
        Bytes damaged = bytes;
        damaged[i] ^= mask;
        Decoded d = decode(damaged);
        EXPECT_LE(d.consumed, static_cast<int64_t>(damaged.size()));
      }
    }
  }
}

TEST(NrbfCodec, ABooleanByteOtherThanZeroReadsAsTrue) {
  Builder b;
  // The 1 is the primitive type for booleans and the 2 after it is the value. The result must
  // equal a plain true, so the byte is not carried over.
  b.header().u8(4).i32(1).str("System.Boolean").i32(1).str("m_value").u8(0).u8(1).u8(2).u8(11);
  Decoded d = decode(b.bytes);
  ASSERT_EQ(d.status, DecodeStatus::Ok);
  EXPECT_EQ(d.value, SaveValue(true));
}

TEST(NrbfCodec, SevenBitIntegersUseTheShortestForm) {
  struct Case {
    uint32_t value;
    Bytes bytes;
  };
  // Each byte holds seven bits, lowest first, and its high bit says that more follow. 128 is
  // therefore 0 with the high bit set, then 1. The pairs sit on both sides of the steps from one
  // to two and from two to three bytes.
  const Case cases[] = {{0, {0x00}},
                        {127, {0x7f}},
                        {128, {0x80, 0x01}},
                        {16383, {0xff, 0x7f}},
                        {16384, {0x80, 0x80, 0x01}},
                        {0x7fffffff, {0xff, 0xff, 0xff, 0xff, 0x07}}};
  for (const Case& c : cases) {
    Bytes out;
    NrbfCodec::write7BitInt(c.value, out);
    EXPECT_EQ(out, c.bytes) << c.value;
    EXPECT_EQ(NrbfCodec::length7BitInt(c.value), c.bytes.size());
    ByteSource in(c.bytes);
    uint32_t read = 0;
    // Starts as the opposite of the expected answer, so the check passes only if the call sets it.
    bool minimal = false;
    EXPECT_EQ(NrbfCodec::read7BitInt(in, read, &minimal), DecodeStatus::Ok);
    EXPECT_EQ(read, c.value);
    EXPECT_TRUE(minimal);
  }
  // A padded form of 5: the first byte gives 5 and announces another, which adds nothing. It is
  // still read successfully, and only the flag reports that a shorter form exists.
  Bytes padded = {0x85, 0x00};
  ByteSource in(padded);
  uint32_t read = 0;
  bool minimal = true;
  EXPECT_EQ(NrbfCodec::read7BitInt(in, read, &minimal), DecodeStatus::Ok);
  EXPECT_EQ(read, 5u);
  EXPECT_FALSE(minimal);
}
