/*
 * Loads sounds as engine resources and works out their length, sample rate and channels from the
 * file's own bytes, without decoding the audio. The registered loader picks the file, has
 * readSoundFileInfo choose between the WAV and Ogg readers, fills the clip, and then passes it to
 * the audio back end to prepare. The readers report faults as std::runtime_error, the loader turns
 * these into ContentError with the file's path, and AudioClip::load logs what reaches it and
 * returns nullptr.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Each byte is widened before the shift, since a top byte of 128 or more shifted as a signed int
// would overflow. The bytes 44 AC 00 00 (hex) give 44100.
uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

// Walks the chunks after the 12-byte header and skips those it doesn't know, so extra chunks
// before or between the format and the data do no harm.
SoundFileInfo wavInfo(const std::vector<unsigned char>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    throw std::runtime_error("not a WAV file");
  SoundFileInfo info;
  uint32_t blockAlign = 0, dataSize = 0;
  bool haveFmt = false, haveData = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    uint32_t size = le32(&b[pos + 4]);
    const unsigned char* body = &b[pos + 8];
    size_t avail = b.size() - pos - 8;
    if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
      // Both tests are needed: size is what the chunk claims, avail what the file really holds.
      if (size < 16 || avail < 16) throw std::runtime_error("the format chunk is cut short");
      info.channels = le16(body + 2);
      info.frequency = int(le32(body + 4));
      blockAlign = le16(body + 12);
      haveFmt = true;
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      dataSize = uint32_t(std::min<size_t>(size, avail));  // a cut file plays what it has
      haveData = true;
    }
    // Chunks start on even offsets, so an odd size is followed by a padding byte: a size of 5
    // moves on by 14.
    pos += 8 + size_t(size) + (size & 1);
  }
  if (!haveFmt) throw std::runtime_error("no format chunk");
  if (!haveData) throw std::runtime_error("no sound data");
  if (info.channels <= 0 || info.frequency <= 0 || blockAlign == 0) throw std::runtime_error("a broken format chunk");
  // blockAlign is the bytes of one sample across all channels. For 16-bit stereo at 44100 it is 4,
  // so 176400 bytes make 44100 samples, or 1 second.
  info.length = float(double(dataSize / blockAlign) / info.frequency);
  return info;
}

SoundFileInfo oggInfo(const std::vector<unsigned char>& b) {
  if (b.size() < 28 || std::memcmp(b.data(), "OggS", 4) != 0) throw std::runtime_error("not an Ogg file");
  SoundFileInfo info;
  uint64_t preSkip = 0;
  // The codec's header stands at the start of the stream, so the first 4096 bytes are enough and
  // the whole file needn't be scanned.
  auto find = [&](const char* tag, size_t len) -> const unsigned char* {
    size_t limit = std::min<size_t>(b.size(), 4096);
    for (size_t i = 0; i + len <= limit; ++i)
      if (std::memcmp(&b[i], tag, len) == 0) return &b[i];
    return nullptr;
  };
  if (const unsigned char* v = find("\x01vorbis", 7); v && v + 16 <= b.data() + b.size()) {
    info.channels = v[11];
    info.frequency = int(le32(v + 12));
  } else if (const unsigned char* o = find("OpusHead", 8); o && o + 12 <= b.data() + b.size()) {
    info.channels = o[9];
    preSkip = le16(o + 10);
    info.frequency = 48000;  // Opus positions count at 48 kHz whatever the input rate
  } else {
    throw std::runtime_error("an Ogg file that is neither Vorbis nor Opus");
  }
  if (info.frequency <= 0 || info.channels <= 0) throw std::runtime_error("a broken stream header");
  // the last page's granule position is the number of samples in the stream
  for (size_t i = b.size() - 14; i + 1 > 0; --i) {
    if (std::memcmp(&b[i], "OggS", 4) == 0) {
      uint64_t granule = le64(&b[i + 6]);
      // All bits set means that no packet ends on this page, so an earlier page must give the
      // position. At index 0 the decrement wraps round and the loop condition, i + 1 > 0, ends the
      // search.
      if (granule == ~uint64_t(0)) continue;
      // Opus counts the samples to drop at the start in its positions: 96312 with a pre-skip of
      // 312 leaves 96000, or 2 seconds. The comparison keeps the unsigned subtraction from
      // wrapping.
      granule = granule > preSkip ? granule - preSkip : 0;
      info.length = float(double(granule) / info.frequency);
      return info;
    }
    if (i == 0) break;
  }
  throw std::runtime_error("no end position in the stream");
}
}  // namespace

// Goes by the first bytes and not the extension. Whatever isn't Ogg goes to wavInfo, which rejects
// it if it isn't WAV either.
SoundFileInfo readSoundFileInfo(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the file");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return oggInfo(bytes);
  return wavInfo(bytes);
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path) {
  try {
    return std::dynamic_pointer_cast<AudioClip>(Engine::instance().loadResource(resourceKind, path));
  } catch (const std::exception& e) {
    logError(std::string("sound not loaded: ") + e.what());
    return nullptr;
  }
}

void registerAudioResources() {
  Engine::registerResourceLoader(AudioClip::resourceKind, [](Engine& e, const std::string& path) -> std::shared_ptr<Resource> {
    std::error_code ec;
    // The order decides when both files exist: the .wav is used and the .ogg ignored.
    for (const char* ext : {".wav", ".ogg"}) {
      std::string file = e.config().contentDir + "/" + path + ext;
      if (!std::filesystem::exists(file, ec)) continue;
      auto clip = std::make_shared<AudioClip>();
      clip->file = file;
      try {
        SoundFileInfo info = readSoundFileInfo(file);
        clip->length = info.length;
        clip->frequency = info.frequency;
        clip->channels = info.channels;
      } catch (const std::exception& err) {
        throw ContentError(path + ext + ": " + err.what());
      }
      // Comes after the fields are set, so the back end is given a clip with its file, length and
      // format filled in.
      AudioSystem::instance().backend().prepare(*clip);
      return clip;
    }
    return nullptr;
  });
}

}  // namespace engine
