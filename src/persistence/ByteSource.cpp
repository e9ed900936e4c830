/*
 * Serves reads straight from a span or, for a file, through a sliding window of at most 64 KiB
 * that fill() reloads. position_ is the logical offset and moves only when a whole request
 * succeeds, while window_ and windowStart_ say which file bytes are buffered. The integer and
 * string readers go through read() and so share its bounds check.
 */
#include "persistence/ByteSource.h"

#include <algorithm>
#include <cstring>

#include "persistence/SaveFileLayer.h"

namespace persistence {
namespace {

constexpr size_t windowSize = 64 * 1024;

}  // namespace

ByteSource::ByteSource(std::span<const uint8_t> bytes) : memory_(bytes), size_(static_cast<int64_t>(bytes.size())) {}

ByteSource::ByteSource(SaveFile& file, int64_t size) : file_(&file), size_(size < 0 ? 0 : size) {}

bool ByteSource::fill(int64_t at) {
  size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(windowSize), size_ - at));
  window_.resize(want);
  size_t got = file_->readAt(at, window_);
  window_.resize(got);
  windowStart_ = at;
  // Shrinking size_ to the real end makes remaining() correct for later requests.
  if (got < want) size_ = at + static_cast<int64_t>(got);  // the file ended early
  return got == want;
}

bool ByteSource::read(void* out, size_t count) {
  if (count == 0) return true;
  // position_ stays within size_, so the remainder is not negative and the cast keeps its value.
  if (static_cast<uint64_t>(count) > static_cast<uint64_t>(remaining())) return false;
  auto* dst = static_cast<uint8_t*>(out);
  if (!file_) {
    std::memcpy(dst, memory_.data() + position_, count);
    position_ += static_cast<int64_t>(count);
    return true;
  }
  int64_t start = position_;
  size_t done = 0;
  while (done < count) {
    int64_t at = start + static_cast<int64_t>(done);
    int64_t windowEnd = windowStart_ + static_cast<int64_t>(window_.size());
    // A seek can land on either side of the window. A request of 100,000 bytes with nothing
    // buffered takes 65,536 bytes, then refills for the other 34,464.
    if (at < windowStart_ || at >= windowEnd) {
      fill(at);
      windowEnd = windowStart_ + static_cast<int64_t>(window_.size());
      if (at >= windowEnd) return false;  // the file is shorter than it said; nothing consumed
    }
    size_t n = std::min<size_t>(count - done, static_cast<size_t>(windowEnd - at));
    std::memcpy(dst + done, window_.data() + (at - windowStart_), n);
    done += n;
  }
  position_ += static_cast<int64_t>(count);
  return true;
}

bool ByteSource::skip(int64_t count) {
  if (count < 0 || count > remaining()) return false;
  position_ += count;
  return true;
}

bool ByteSource::seek(int64_t at) {
  if (at < 0 || at > size_) return false;
  position_ = at;
  return true;
}

bool ByteSource::readI32(int32_t& value) {
  uint8_t b[4];
  if (!read(b, 4)) return false;
  // The lowest byte comes first: 2C 01 00 00 gives 300.
  value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  return true;
}

bool ByteSource::readI64(int64_t& value) {
  uint8_t b[8];
  if (!read(b, 8)) return false;
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  value = static_cast<int64_t>(v);
  return true;
}

bool ByteSource::readInto(std::string& out, size_t count) {
  if (static_cast<uint64_t>(count) > static_cast<uint64_t>(remaining())) return false;
  size_t old = out.size();
  out.resize(old + count);
  if (!read(out.data() + old, count)) {
    // Cuts off the added space, so text already in the string survives a failed read.
    out.resize(old);
    return false;
  }
  return true;
}

}  // namespace persistence
