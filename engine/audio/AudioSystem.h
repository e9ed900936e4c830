#pragma once
// The sound output: one back end for the whole process, chosen on first use. A window run opens the
// sound device through SDL2_mixer; headless runs, and machines where the device cannot be opened, use
// the null back end, which plays nothing but keeps the same voices and timing (one log line says so)
// and records what it was asked to play, so that a headless run can be checked for what it would sound.
// Voices play in real time: time scale and pausing the game do not stretch a sound.
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AudioClip;

struct Voice {
  int id = 0;
  std::shared_ptr<AudioClip> clip;
  std::string_view source;  // path of the object that plays it, empty when none (kept for the process)
  float volume = 1;    // before the listener volume
  float pan = 0;       // -1 left .. 1 right
  bool loop = false;
  double startTime = 0;  // real time the current pass of the clip began
  double endTime = std::numeric_limits<double>::infinity();  // real time it stops; never while it loops
  bool deviceLoops = false;  // how the back end was started (a loop switched on later restarts it)
  int handle = -1;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual void prepare(AudioClip& clip) {}  // decode for playing; called when a clip loads
  // Starts a sound at `volume` (after the listener volume); returns a handle for the calls below, or
  // -1 when it could not start. A looping start repeats until it is stopped.
  virtual int start(const Voice& voice, float volume) { return -1; }
  virtual void stop(const Voice& voice) {}
  virtual void setVolume(const Voice& voice, float volume) {}
  // The voice reached its end by itself; the device has stopped it already.
  virtual void ended(const Voice& voice) {}
  // The voice's loop flag changed while it plays; the audio system ends or restarts it in time.
  virtual void loopChanged(const Voice& voice) {}
};

// One entry of the null back end's record.
struct AudioEvent {
  enum class Kind { Start, Stop, End, Volume, Loop };
  Kind kind = Kind::Start;
  int voice = 0;
  std::string clip;    // the clip's resource path
  std::string source;  // path of the playing object, empty when none
  float volume = 0;    // as heard, after the spatial blend and the listener volume
  bool loop = false;
  double time = 0;     // real time
};
const char* audioEventKindName(AudioEvent::Kind kind);

class NullAudioBackend : public AudioBackend {
 public:
  static constexpr size_t MAX_EVENTS = 20000;  // the oldest entries go first
  NullAudioBackend();
  const char* name() const override { return "null"; }
  int start(const Voice& voice, float volume) override;
  void stop(const Voice& voice) override;
  void setVolume(const Voice& voice, float volume) override;
  void ended(const Voice& voice) override;
  void loopChanged(const Voice& voice) override;
  std::vector<AudioEvent> events() const;  // oldest first
  void clear() { count_ = 0; }

 private:
  // The record is a ring of fixed size whose names point into a table kept for the process, so
  // playing a sound adds to it without allocating.
  struct Entry {
    AudioEvent::Kind kind;
    int voice;
    std::string_view clip, source;
    float volume;
    bool loop;
    double time;
  };
  void add(AudioEvent::Kind kind, const Voice& voice, float volume);
  float* heard(int voice);
  void forget(int voice);
  std::vector<Entry> ring_;
  size_t first_ = 0, count_ = 0;
  std::vector<std::pair<int, float>> heard_;  // the last volume of each playing voice
};

// A name kept for the whole process: the same text gives the same view, and only a new one allocates.
std::string_view internAudioName(std::string_view name);

class AudioSystem {
 public:
  static AudioSystem& instance();
  AudioBackend& backend();
  bool isNull();  // no device: sounds are silent
  // For tests and tools: replaces the back end (nullptr: back to choosing on next use).
  void setBackend(std::unique_ptr<AudioBackend> backend);

  // voice id, 0 on failure; `source` names the object that plays it
  int play(std::shared_ptr<AudioClip> clip, float volume, float pan, bool loop, std::string_view source = {});
  void stop(int voice);
  bool isPlaying(int voice);  // a non-looping voice ends when its clip's length has passed
  void setVoice(int voice, float volume, float pan);
  // A looping voice switched to no loop finishes the pass it is in and stops; a single pass switched
  // to loop goes on repeating.
  void setLoop(int voice, bool loop);
  void stopAll();
  std::vector<Voice> voices();  // the playing ones

  void setMasterVolume(float volume);  // 0..1
  float masterVolume() const { return master_; }

  // What the null back end was asked to play since it started or was last cleared; empty with a device.
  std::vector<AudioEvent> record();
  void clearRecord();

 private:
  void prune();
  Voice* find(int voice);
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  int nextId_ = 1;
  float master_ = 1;
};

}  // namespace engine
