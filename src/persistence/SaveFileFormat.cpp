#include "persistence/SaveFileFormat.h"

#include "persistence/NrbfCodec.h"

namespace persistence {
namespace {

void putI64(std::vector<uint8_t>& out, int64_t v) {
  uint64_t u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

RecordReadResult stop(RecordReadResult result, ReadEnd end, std::string error) {
  result.end = end;
  result.error = std::move(error);
  return result;
}

}  // namespace

int64_t recordLength(int64_t keyLength, int64_t dataLength) {
  return 24 + static_cast<int64_t>(NrbfCodec::length7BitInt(static_cast<uint32_t>(keyLength))) + keyLength + dataLength;
}

void appendRecord(std::vector<uint8_t>& out, int64_t position, std::string_view key, std::span<const uint8_t> data) {
  putI64(out, position);
  putI64(out, static_cast<int64_t>(key.size()));
  putI64(out, static_cast<int64_t>(data.size()));
  NrbfCodec::write7BitInt(static_cast<uint32_t>(key.size()), out);
  out.insert(out.end(), key.begin(), key.end());
  out.insert(out.end(), data.begin(), data.end());
}

RecordReadResult readSaveRecords(ByteSource& in, const std::function<void(SaveRecord&&)>& onRecord) {
  RecordReadResult result;
  while (in.remaining() > 0) {
    const int64_t start = in.position();
    SaveRecord record;
    if (!in.readI64(record.position) || !in.readI64(record.keyLength) || !in.readI64(record.dataLength)) {
      return stop(result, ReadEnd::CutShort, "the file ends inside a record header");
    }
    if (record.position != start) {
      return stop(result, ReadEnd::Damaged, "the record gives its position as " + std::to_string(record.position));
    }
    if (record.keyLength < 0 || record.keyLength > INT32_MAX || record.dataLength < 0) {
      return stop(result, ReadEnd::Damaged,
                  "impossible key or data length " + std::to_string(record.keyLength) + ", " +
                      std::to_string(record.dataLength));
    }
    uint32_t keyBytes = 0;
    bool minimal = true;
    DecodeStatus status = NrbfCodec::read7BitInt(in, keyBytes, &minimal);
    if (status == DecodeStatus::Truncated) return stop(result, ReadEnd::CutShort, "the file ends inside a key");
    if (status == DecodeStatus::Malformed) return stop(result, ReadEnd::Damaged, "bad key length");
    if (keyBytes != record.keyLength || !minimal) {
      return stop(
          result, ReadEnd::Damaged,
          "the key has " + std::to_string(keyBytes) + " bytes, the record says " + std::to_string(record.keyLength));
    }
    if (!in.readInto(record.key, keyBytes)) return stop(result, ReadEnd::CutShort, "the file ends inside a key");
    const int64_t valueStart = in.position();
    std::string error;
    status = NrbfCodec::decode(in, record.data, error);
    if (status == DecodeStatus::Truncated) {
      return stop(result, ReadEnd::CutShort, "the file ends inside the value of \"" + record.key + "\"");
    }
    if (status == DecodeStatus::Malformed) {
      return stop(result, ReadEnd::Damaged, "the value of \"" + record.key + "\" does not decode: " + error);
    }
    if (in.position() - valueStart != record.dataLength) {
      return stop(result, ReadEnd::Damaged,
                  "the value of \"" + record.key + "\" takes " + std::to_string(in.position() - valueStart) +
                      " bytes, the record says " + std::to_string(record.dataLength));
    }
    onRecord(std::move(record));
    result.decodedLength = in.position();
    ++result.records;
  }
  return result;
}

}  // namespace persistence
