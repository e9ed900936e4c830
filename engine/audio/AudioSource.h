#pragma once
// Sound on a scene object: a clip with loop and volume, one-shots over it, and a spatial blend
// (0: flat, 1: fully placed) that softens and pans the sound by its distance from the listener.
// AudioListener marks the hearing point (the camera) and holds the global volume.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
  QUORK_COMPONENT(AudioListener)
 public:
  template <class D>
  static void describe(D& d) {}
  // The global volume of every sound, 0..1 (0 mutes). Kept across scenes.
  static void setVolume(float volume);
  static float volume();
  static AudioListener* current();  // the last enabled listener, nullptr when there is none
  void onEnable() override;
  void onDisable() override;
  ~AudioListener() override;  // also leaves when its engine goes without disabling it first
};

class AudioSource : public Component {
  QUORK_COMPONENT(AudioSource)
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;  // a change reaches the playing clip: switched off, it ends with its current pass
  bool playOnAwake = true;  // plays whenever the object becomes active
  float volume = 1;
  float spatialBlend = 0;
  float minDistance = 1;    // full volume up to here
  float maxDistance = 500;  // silent beyond here

  template <class D>
  static void describe(D& d) {
    d.field("clip", &AudioSource::clip);
    d.field("loop", &AudioSource::loop);
    d.field("playOnAwake", &AudioSource::playOnAwake);
    d.field("volume", &AudioSource::volume);
    d.field("spatialBlend", &AudioSource::spatialBlend);
    d.field("minDistance", &AudioSource::minDistance);
    d.field("maxDistance", &AudioSource::maxDistance);
    d.op("Play", &AudioSource::play);
    d.op("Stop", &AudioSource::stop);
  }

  void play();  // (re)starts the clip from its beginning
  void stop();  // the clip and the one-shots
  bool isPlaying() const;
  void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  // Plays a clip once at a world position, from an object that removes itself when it is done.
  static void playClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume = 1);
  // A new object named `name` at a world position holding only a source that plays nothing yet: a
  // speaker for a sound of the moment. Speakers of one name are copies of one template, so one that
  // has gone is handed out again rather than made anew.
  static AudioSource* speaker(std::string_view name, const glm::vec3& position);

  // Volume and pan after the spatial blend, as heard by the current listener.
  float heardVolume(float base) const;
  float heardPan() const;

  AudioSource() = default;
  AudioSource(const AudioSource& other);
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  friend class Component;
  // A copy kept for reuse keeps the storage of its list of one-shots.
  void keepStorage(AudioSource& from) {
    oneShots_.swap(from.oneShots_);
    oneShots_.clear();
  }
  int voice_ = 0;
  bool voiceLoop_ = false;  // the loop flag the clip's voice plays with
  std::vector<std::pair<int, float>> oneShots_;  // voice and its volume scale
};

void registerAudioComponents();

}  // namespace engine
