#pragma once
// A sound: content names one by its path without the extension ("Sounds/Menu/click" is
// content/Sounds/Menu/click.wav or .ogg). Its length comes from the file itself, so it is known
// whether or not a sound device plays it.
#include <memory>
#include <string>

#include "engine/core/Reflect.h"

namespace engine {

class AudioClip : public Resource {
 public:
  static constexpr const char* resourceKind = "audio";
  std::string file;      // absolute path
  float length = 0;      // seconds
  int frequency = 0;     // samples per second
  int channels = 0;
  std::shared_ptr<void> data;  // the playing back end's decoded sound; empty in the null back end

  // Loads through the engine's resources; nullptr and a logged error when the sound is missing or broken.
  static std::shared_ptr<AudioClip> load(const std::string& path);
};

struct SoundFileInfo {
  float length = 0;
  int frequency = 0;
  int channels = 0;
};
// Reads the length of a WAV (PCM or float) or Ogg Vorbis/Opus file; throws std::runtime_error
// saying what is wrong with it.
SoundFileInfo readSoundFileInfo(const std::string& file);

}  // namespace engine
