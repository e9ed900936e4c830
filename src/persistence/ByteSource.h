#pragma once
// Bounded reading: bytes come either from memory or from an open file, and every read states its size
// first, so a length taken from the data is checked against what remains before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace persistence {

class SaveFile;

class ByteSource {
 public:
  explicit ByteSource(std::span<const uint8_t> bytes);
  // Reads `file` from offset 0 to `size` through a small window. File errors throw SaveIoError.
  ByteSource(SaveFile& file, int64_t size);

  int64_t position() const { return position_; }
  int64_t size() const { return size_; }
  int64_t remaining() const { return size_ - position_; }

  // Each returns false, consuming nothing, when fewer bytes remain than asked for.
  bool read(void* out, size_t count);
  bool skip(int64_t count);
  // Moves to `at` (0 to size()); false, not moving, beyond that.
  bool seek(int64_t at);
  bool readU8(uint8_t& value) { return read(&value, 1); }
  bool readI32(int32_t& value);
  bool readI64(int64_t& value);
  // Appends `count` bytes to `out`.
  bool readInto(std::string& out, size_t count);

 private:
  bool fill(int64_t at);

  std::span<const uint8_t> memory_;
  SaveFile* file_ = nullptr;
  std::vector<uint8_t> window_;
  int64_t windowStart_ = 0;
  int64_t position_ = 0;
  int64_t size_ = 0;
};

}  // namespace persistence
