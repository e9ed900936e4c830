/*
 * Writes save records as bytes and reads them back. What appendRecord lays down is what readRecord
 * checks, and both start with the record's own file offset, which is how nextRecordStart finds its
 * way back into the data after a damaged stretch. readSaveRecords drives the reading: it passes
 * good records to the callback, turns the stretches between them into DamagedRange entries and
 * settles at the end how the data stopped. The helpers share the source's position, so after a
 * failed read or a probe it has to be set again with seek.
 */
#include "persistence/SaveFileFormat.h"

#include "persistence/NrbfCodec.h"

namespace persistence {
namespace {

// Shifting an unsigned copy gives little-endian bytes on any host and keeps the two's complement
// pattern of negative values: 258 becomes 02 01 followed by six zero bytes.
void putI64(std::vector<uint8_t>& out, int64_t v) {
  uint64_t u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}


}  // namespace

// The 24 are three int64 numbers. A 3-byte key with 10 bytes of data takes 24 + 1 + 3 + 10 = 38
// bytes; a 200-byte key needs a two-byte count, so 24 + 2 + 200 + 10 = 236.
int64_t recordLength(int64_t keyLength, int64_t dataLength) {
  return 24 + static_cast<int64_t>(NrbfCodec::length7BitInt(static_cast<uint32_t>(keyLength))) + keyLength + dataLength;
}

// `position` must be the offset the record will have in the file, which need not be its index in
// `out`; readRecord rejects a record found anywhere else.
void appendRecord(std::vector<uint8_t>& out, int64_t position, std::string_view key, std::span<const uint8_t> data) {
  putI64(out, position);
  putI64(out, static_cast<int64_t>(key.size()));
  putI64(out, static_cast<int64_t>(data.size()));
  NrbfCodec::write7BitInt(static_cast<uint32_t>(key.size()), out);
  out.insert(out.end(), key.begin(), key.end());
  out.insert(out.end(), data.begin(), data.end());
}

namespace {

enum class RecordStatus { Ok, Truncated, Malformed };

// Reads one record at the current position. On failure `record.key` holds the key when it was read.
RecordStatus readRecord(ByteSource& in, SaveRecord& record, std::string& error) {
  const int64_t start = in.position();
  if (!in.readI64(record.position) || !in.readI64(record.keyLength) || !in.readI64(record.dataLength)) {
    error = "the file ends inside a record header";
    return RecordStatus::Truncated;
  }
  if (record.position != start) {
    error = "the record gives its position as " + std::to_string(record.position);
    return RecordStatus::Malformed;
  }
  // The key length is bounded by what read7BitInt can return. The data length needs no upper bound
  // here, because nothing is allocated from it; it is only compared with what the decoder
  // consumed.
  if (record.keyLength < 0 || record.keyLength > INT32_MAX || record.dataLength < 0) {
    error = "impossible key or data length " + std::to_string(record.keyLength) + ", " +
            std::to_string(record.dataLength);
    return RecordStatus::Malformed;
  }
  uint32_t keyBytes = 0;
  bool minimal = true;
  DecodeStatus status = NrbfCodec::read7BitInt(in, keyBytes, &minimal);
  if (status == DecodeStatus::Truncated) {
    error = "the file ends inside a key";
    return RecordStatus::Truncated;
  }
  if (status == DecodeStatus::Malformed) {
    error = "bad key length";
    return RecordStatus::Malformed;
  }
  // A padded count such as 83 00 also reads as 3, but takes one byte more than recordLength
  // computes for that key.
  if (keyBytes != record.keyLength || !minimal) {
    error = "the key has " + std::to_string(keyBytes) + " bytes, the record says " + std::to_string(record.keyLength);
    return RecordStatus::Malformed;
  }
  if (!in.readInto(record.key, keyBytes)) {
    error = "the file ends inside a key";
    return RecordStatus::Truncated;
  }
  const int64_t valueStart = in.position();
  std::string decodeError;
  status = NrbfCodec::decode(in, record.data, decodeError);
  if (status == DecodeStatus::Truncated) {
    error = "the file ends inside the value of \"" + record.key + "\"";
    return RecordStatus::Truncated;
  }
  if (status == DecodeStatus::Malformed) {
    error = "the value of \"" + record.key + "\" does not decode: " + decodeError;
    return RecordStatus::Malformed;
  }
  // The decoder finds the end of the value by itself, so the stated length can only be checked
  // afterwards.
  if (in.position() - valueStart != record.dataLength) {
    error = "the value of \"" + record.key + "\" takes " + std::to_string(in.position() - valueStart) +
            " bytes, the record says " + std::to_string(record.dataLength);
    return RecordStatus::Malformed;
  }
  return RecordStatus::Ok;
}

// The first offset after `from` at which a whole record reads, or -1. Only offsets whose first eight
// bytes state that very offset are tried.
int64_t nextRecordStart(ByteSource& in, int64_t from) {
  // The smallest conceivable record start needs 25 bytes, 24 for the numbers and one for the key
  // count, so a shorter tail is not searched. Starting at from + 1 guarantees progress.
  for (int64_t at = from + 1; at + 25 <= in.size(); ++at) {
    in.seek(at);
    int64_t stated = 0;
    if (!in.readI64(stated) || stated != at) continue;
    // Reading the stated offset moved the source by eight bytes, and readRecord takes its start
    // from the current position.
    in.seek(at);
    SaveRecord probe;
    std::string error;
    if (readRecord(in, probe, error) == RecordStatus::Ok) return at;
  }
  return -1;
}

}  // namespace

int64_t RecordReadResult::lostBytes() const {
  int64_t total = 0;
  for (const DamagedRange& d : damaged) total += d.length;
  return total;
}

RecordReadResult readSaveRecords(ByteSource& in, const std::function<void(SaveRecord&&)>& onRecord) {
  RecordReadResult result;
  bool truncatedAtEnd = false;
  while (in.remaining() > 0) {
    const int64_t start = in.position();
    SaveRecord record;
    std::string error;
    RecordStatus status = readRecord(in, record, error);
    if (status == RecordStatus::Ok) {
      onRecord(std::move(record));
      // decodedLength stops growing at the first damage, while the record count goes on.
      if (result.damaged.empty()) result.decodedLength = in.position();
      ++result.records;
      continue;
    }
    if (result.damaged.empty()) result.error = error;
    // The search starts from the failed record's first byte, not from where reading stopped, since
    // a wrong length may have carried the reader past good records.
    const int64_t next = nextRecordStart(in, start);
    // A failure at 100 with the next good record at 160 gives a length of 60; without a next
    // record the range runs to the end of the data.
    DamagedRange range{start, (next < 0 ? in.size() : next) - start, std::move(record.key), std::move(error)};
    result.damaged.push_back(std::move(range));
    if (next < 0) {
      truncatedAtEnd = status == RecordStatus::Truncated;
      break;
    }
    in.seek(next);
  }
  // Truncated alone does not mean CutShort: a corrupted length in mid-file can also run past the
  // end, but then a later record reads or an earlier range exists, and the result is Damaged.
  if (!result.damaged.empty()) {
    // A record cut short at the very end, with nothing damaged before it, is the trace of an
    // interrupted write rather than of damage.
    result.end = result.damaged.size() == 1 && truncatedAtEnd ? ReadEnd::CutShort : ReadEnd::Damaged;
  }
  return result;
}

}  // namespace persistence
