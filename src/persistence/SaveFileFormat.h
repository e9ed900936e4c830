#pragma once
// The records of "save.zr2": back to back from offset 0, no header, one per key. A record is its own
// file offset, the key's UTF-8 byte count K and the value's byte count D (three little-endian int64),
// the key as a 7-bit count and its bytes, and the value as one MS-NRBF stream of D bytes.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/ByteSource.h"
#include "persistence/SaveValue.h"

namespace persistence {

// The byte count of a record: 24 + the key count's 7-bit length + K + D (K + D + 25 for keys shorter
// than 128 bytes).
int64_t recordLength(int64_t keyLength, int64_t dataLength);

// Appends one record whose value is already encoded.
void appendRecord(std::vector<uint8_t>& out, int64_t position, std::string_view key, std::span<const uint8_t> data);

struct SaveRecord {
  std::string key;
  int64_t position = 0;
  int64_t keyLength = 0;
  int64_t dataLength = 0;
  SaveValue data;
};

enum class ReadEnd {
  Complete,    // the data ended exactly after a record (or was empty)
  CutShort,    // the data ended inside a record
  Damaged,     // a record does not decode, or its numbers contradict its bytes
  Unreadable,  // the file could not be read at all or not to its end
};

// Bytes that did not read as records: from `offset`, `length` bytes up to the next record that reads
// (or the end of the data).
struct DamagedRange {
  int64_t offset = 0;
  int64_t length = 0;
  std::string key;    // the key of the record that starts there, when its key could still be read
  std::string error;  // what was wrong at `offset`
};

struct RecordReadResult {
  ReadEnd end = ReadEnd::Complete;
  int64_t decodedLength = 0;  // bytes of the complete records before the first damage
  int64_t records = 0;        // every record read, those found past a damage included
  std::string error;          // for CutShort and Damaged: what was wrong at offset decodedLength
  std::vector<DamagedRange> damaged;  // in file order; empty when Complete
  int64_t lostBytes() const;
};

// Reads records until the data ends, handing each complete record to `onRecord`. Where a record does
// not read, the reader looks for the next offset at which a whole record reads (a record names its own
// offset, which makes a false find very unlikely), notes the bytes in between as damaged and goes on
// from there; damage with no record behind it ends the read. Beyond the format itself a record must
// state its own offset, its key's byte count and its value's byte count truthfully, with the key count
// in its shortest form: the store rewrites records in place by those numbers, so a record that lies
// about them counts as damage. File errors from the source throw SaveIoError.
RecordReadResult readSaveRecords(ByteSource& in, const std::function<void(SaveRecord&&)>& onRecord);

}  // namespace persistence
