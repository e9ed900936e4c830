// Feeds arbitrary bytes to the save file reader as a whole file and as one value stream. Beyond "no
// crash, no huge allocation" it checks that whatever was read survives being written and read again,
// as a full rewrite after a damaged read would do.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "persistence/ByteSource.h"
#include "persistence/NrbfCodec.h"
#include "persistence/SaveFileFormat.h"
#include "persistence/SaveValue.h"

using namespace persistence;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);

  // The input as one value stream.
  {
    ByteSource in(bytes);
    SaveValue value;
    std::string error;
    if (NrbfCodec::decode(in, value, error) == DecodeStatus::Ok) {
      check(in.position() <= static_cast<int64_t>(size));
      std::vector<uint8_t> again;
      NrbfCodec::encode(value, again);
      check(again.size() == NrbfCodec::encodedLength(value));
      ByteSource reread(again);
      SaveValue back;
      check(NrbfCodec::decode(reread, back, error) == DecodeStatus::Ok);
      check(reread.position() == static_cast<int64_t>(again.size()));
      check(identical(value, back));
    }
  }

  // The input as a save file.
  ByteSource in(bytes);
  std::vector<SaveRecord> read;
  RecordReadResult result = readSaveRecords(in, [&](SaveRecord&& r) { read.push_back(std::move(r)); });
  check(result.decodedLength >= 0 && result.decodedLength <= static_cast<int64_t>(size));
  check(result.records == static_cast<int64_t>(read.size()));
  check((result.end == ReadEnd::Complete) == (result.decodedLength == static_cast<int64_t>(size)));

  // Everything read, written back to back, reads back complete and equal.
  std::vector<uint8_t> rewritten, value;
  for (const SaveRecord& r : read) {
    value.clear();
    NrbfCodec::encode(r.data, value);
    appendRecord(rewritten, static_cast<int64_t>(rewritten.size()), r.key, value);
  }
  ByteSource again(rewritten);
  size_t i = 0;
  RecordReadResult second = readSaveRecords(again, [&](SaveRecord&& r) {
    check(i < read.size() && r.key == read[i].key && identical(r.data, read[i].data));
    ++i;
  });
  check(second.end == ReadEnd::Complete && i == read.size());
  return 0;
}
