#pragma once
// The sound output: one back end for the whole process, chosen on first use. A window run opens the
// sound device through SDL2_mixer; headless runs, and machines where the device cannot be opened, use
// the null back end, which plays nothing but keeps the same voices and timing (one log line says so).
// Voices play in real time: time scale and pausing the game do not stretch a sound.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual void prepare(AudioClip& clip) {}  // decode for playing; called when a clip loads
  // Starts a sound; returns a handle for stop/setVolume, or -1 when it could not start.
  virtual int start(const AudioClip& clip, float volume, float pan, bool loop) { return -1; }
  virtual void stop(int handle, const AudioClip& clip) {}
  virtual void setVolume(int handle, const AudioClip& clip, float volume, float pan) {}
};

struct Voice {
  int id = 0;
  std::shared_ptr<AudioClip> clip;
  float volume = 1;  // before the listener volume
  float pan = 0;     // -1 left .. 1 right
  bool loop = false;
  double startTime = 0;  // real time
  int handle = -1;
};

class AudioSystem {
 public:
  static AudioSystem& instance();
  AudioBackend& backend();
  bool isNull();  // no device: sounds are silent
  // For tests and tools: replaces the back end (nullptr: back to choosing on next use).
  void setBackend(std::unique_ptr<AudioBackend> backend);

  int play(std::shared_ptr<AudioClip> clip, float volume, float pan, bool loop);  // voice id, 0 on failure
  void stop(int voice);
  bool isPlaying(int voice);  // a non-looping voice ends when its clip's length has passed
  void setVoice(int voice, float volume, float pan);
  void stopAll();
  std::vector<Voice> voices();  // the playing ones

  void setMasterVolume(float volume);  // 0..1
  float masterVolume() const { return master_; }

 private:
  void prune();
  Voice* find(int voice);
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  int nextId_ = 1;
  float master_ = 1;
};

}  // namespace engine
