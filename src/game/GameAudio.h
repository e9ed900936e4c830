#pragma once
// How the game flow reaches sound: the music source of the game handler's object and the global
// listener volume. The audio layer installs `sourceFor` and `setListenerVolume`; until it does, a
// source only remembers what it was asked to do, which is also what the dump and the tests read.
#include <functional>
#include <memory>
#include <string>

#include "game/Seams.h"

namespace engine {
class GameObject;
}

class MusicSource {
 public:
  virtual ~MusicSource() = default;
  virtual void stop() { playing_ = false; }
  virtual void play() { playing_ = true; }
  virtual void setLoop(bool loop) { loop_ = loop; }
  // A resource path such as "Sounds/Music/track1".
  virtual void setClip(const std::string& clip) { clip_ = clip; }
  virtual void playOneShot(const std::string& clip) { lastOneShot_ = clip; }
  // 0 plays the source flat, 1 fully positioned in the world.
  virtual void setSpatialBlend(float blend) { spatialBlend_ = blend; }
  float spatialBlend() const { return spatialBlend_; }

  bool isPlaying() const { return playing_; }
  bool loop() const { return loop_; }
  const std::string& clip() const { return clip_; }
  const std::string& lastOneShot() const { return lastOneShot_; }

 private:
  bool playing_ = false;
  bool loop_ = false;
  std::string clip_;
  std::string lastOneShot_;
  float spatialBlend_ = 0;
};

class GameAudio {
 public:
  // The music source of a scene object.
  static std::shared_ptr<MusicSource> sourceFor(engine::GameObject& object) {
    return sourceFactory ? sourceFactory(object) : std::make_shared<MusicSource>();
  }
  static void setListenerVolume(float volume) {
    listenerVolume = volume;
    if (listenerVolumeSink) listenerVolumeSink(volume);
  }

  static inline Hook<std::shared_ptr<MusicSource>(engine::GameObject&)> sourceFactory{"GameAudio::sourceFactory"};
  static inline Hook<void(float)> listenerVolumeSink{"GameAudio::listenerVolumeSink"};
  static inline float listenerVolume = 1;
};
