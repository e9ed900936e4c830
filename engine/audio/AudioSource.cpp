/*
 * Plays clips from scene objects and places them by the distance and direction to the current
 * listener. A source owns one main voice, started by play, and a list of one-shot voices, all kept
 * as numbers handed out by AudioSystem, with 0 for none. While they sound, update works out volume
 * and pan afresh, so moving objects and changed settings are heard; disabling the source stops
 * them all. Registration also adds a JSON dump of current voices and recent starts.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// The path of the object that plays a sound, built in one buffer kept from call to call.
std::string_view pathOf(const GameObject* o) {
  // The returned view points into this buffer, so the next call overwrites it; copy the text to
  // keep it. Parents are added first, giving "/Hero/Muzzle" for Muzzle under Hero, and a null
  // object gives an empty path.
  static std::string path;
  path.clear();
  auto add = [](auto& self, const GameObject* g) -> void {
    if (g->parent()) self(self, g->parent());
    path += '/';
    path += g->name();
  };
  if (o) add(add, o);
  return path;
}
}  // namespace

void registerAudioResources();  // AudioClip.cpp

namespace {
// Enabled listeners in the order they were enabled. The last is the current one, and when it is
// disabled the one before it takes over.
std::vector<AudioListener*>& listeners() {
  static std::vector<AudioListener*> l;
  return l;
}
}  // namespace

void AudioListener::setVolume(float volume) { AudioSystem::instance().setMasterVolume(volume); }
float AudioListener::volume() { return AudioSystem::instance().masterVolume(); }
AudioListener* AudioListener::current() { return listeners().empty() ? nullptr : listeners().back(); }
void AudioListener::onEnable() { listeners().push_back(this); }
void AudioListener::onDisable() { std::erase(listeners(), this); }
// Covers a listener destroyed while still in the list, which would leave a dangling pointer.
// Erasing one that is already gone does nothing.
AudioListener::~AudioListener() { std::erase(listeners(), this); }

// The voice numbers are left out on purpose: with them, stopping the copy would silence the
// original.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      volume(other.volume),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance) {}  // a copy plays nothing of the original's

// Mixes the plain volume with the placed one by spatialBlend. With minDistance 2, maxDistance 20
// and a distance of 8, placed is 2 / 8 = 0.25; a blend of 0.5 then gives 0.5 + 0.125 = 0.625 of
// base. Without a listener the base is returned as it is.
float AudioSource::heardVolume(float base) const {
  float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  AudioListener* l = AudioListener::current();
  if (blend <= 0 || !l || !gameObject()) return base;
  glm::vec3 d = transform().position() - l->transform().position();
  // Depth is left out, so a difference in z between source and listener doesn't make the sound
  // quieter.
  float dist = std::sqrt(d.x * d.x + d.y * d.y);
  float near = std::max(minDistance, 1e-3f);
  // inverse distance beyond the near distance, silent past the far one
  float placed = dist >= maxDistance ? 0.0f : dist <= near ? 1.0f : near / dist;
  return base * ((1 - blend) + blend * placed);
}

// Uses the x difference alone. With minDistance 1 the full width is 10, so a source 5 to one side
// pans by 0.5 at full blend.
float AudioSource::heardPan() const {
  float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  AudioListener* l = AudioListener::current();
  if (blend <= 0 || !l || !gameObject()) return 0;
  float dx = transform().position().x - l->transform().position().x;
  float width = std::max(minDistance, 1e-3f) * 10;  // fully to one side ten near distances away
  return blend * std::clamp(dx / width, -1.0f, 1.0f);
}

// Restarts the main sound if one is playing and leaves the one-shots alone. Without a clip it
// still stops the old voice.
void AudioSource::play() {
  AudioSystem& a = AudioSystem::instance();
  if (voice_) a.stop(voice_);
  voice_ = clip ? a.play(clip, heardVolume(volume), heardPan(), loop, pathOf(gameObject())) : 0;
  // Remembers the flag the voice was started with, so that update can tell when loop has changed.
  voiceLoop_ = loop;
}

void AudioSource::stop() {
  AudioSystem& a = AudioSystem::instance();
  if (voice_) a.stop(voice_);
  voice_ = 0;
  for (auto& [v, scale] : oneShots_) a.stop(v);
  oneShots_.clear();
}

// Asks the audio system about each voice, because a finished one-shot stays in the list until the
// next update.
bool AudioSource::isPlaying() const {
  AudioSystem& a = AudioSystem::instance();
  if (a.isPlaying(voice_)) return true;
  for (auto& [v, scale] : oneShots_)
    if (a.isPlaying(v)) return true;
  return false;
}

// Keeps the scale beside the voice so that update can apply later changes of volume: 0.5 with a
// scale of 0.8 plays at 0.4. The shot never loops.
void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale) {
  if (!shot) return;
  if (int v = AudioSystem::instance().play(shot, heardVolume(volume * volumeScale), heardPan(), false,
                                           pathOf(gameObject())))
    oneShots_.emplace_back(v, volumeScale);
}

AudioSource* AudioSource::speaker(std::string_view name, const glm::vec3& position) {
  Engine& e = Engine::instance();
  // playOnAwake is off so that enabling the new object starts nothing; the caller sets it up and
  // then calls play.
  GameObject* t = e.codeTemplate(name, [](GameObject& o) { o.addComponent<AudioSource>()->playOnAwake = false; });
  GameObject* o = e.instantiate(t, position, glm::quat(1, 0, 0, 0));
  return o ? o->getComponent<AudioSource>() : nullptr;
}

void AudioSource::playClipAtPoint(const std::shared_ptr<AudioClip>& shot, const glm::vec3& position, float volume) {
  if (!shot) return;
  AudioSource* s = speaker("One shot audio", position);
  if (!s) return;
  // These settings must come before play, which reads them for the first volume and pan.
  s->spatialBlend = 1;
  s->volume = volume;
  s->clip = shot;
  s->play();
  // The object must outlast its sound, since disabling a source stops it. A clip of 1.2 seconds
  // keeps it for 1.25.
  Engine::instance().destroy(s->gameObject(), std::max(shot->length, 0.0f) + 0.05f);
}

void AudioSource::onEnable() {
  // room for a few sounds at once, made as the source goes live rather than at its first shot
  if (oneShots_.capacity() == 0) oneShots_.reserve(4);
  // Runs each time the source is enabled, not just the first, so switching the object off and on
  // starts the clip again.
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::update() {
  AudioSystem& a = AudioSystem::instance();
  // follow the loop flag, the volume, the object and the listener while sounds play
  if (voice_ && a.isPlaying(voice_)) {
    if (loop != voiceLoop_) a.setLoop(voice_, loop);
    voiceLoop_ = loop;
    a.setVoice(voice_, heardVolume(volume), heardPan());
  }
  // Finished shots go first, so the loop below adjusts only voices that were still playing.
  std::erase_if(oneShots_, [&](auto& s) { return !a.isPlaying(s.first); });
  for (auto& [v, scale] : oneShots_) a.setVoice(v, heardVolume(volume * scale), heardPan());
}

void registerAudioComponents() {
  registerComponent<AudioSource>();
  registerComponent<AudioListener>();
  registerAudioResources();
  // what is sounding at the end of a run, and the last sounds started, for scripted checks
  registerDumpSection("audio", [] {
    // Makes a JSON string: quotes and backslashes are escaped, control characters dropped. The
    // unsigned cast keeps the bytes of non-ASCII UTF-8 text, which would be negative in a signed
    // char.
    auto quoted = [](std::string_view text) {
      std::string q = "\"";
      for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) q += c;
      }
      return q + "\"";
    };
    AudioSystem& a = AudioSystem::instance();
    std::string out = "{\"volume\": " + std::to_string(a.masterVolume()) + ", \"voices\": [";
    bool first = true;
    for (auto& v : a.voices()) {
      out += std::string(first ? "" : ", ") + "{\"clip\": " + quoted(v.clip->path) + ", \"source\": " + quoted(v.source) +
             ", \"volume\": " + std::to_string(v.volume) + ", \"loop\": " + (v.loop ? "true" : "false") + "}";
      first = false;
    }
    out += "], \"started\": [";
    constexpr size_t kLastStarts = 100;
    std::vector<AudioEvent> starts;
    // Filters before cutting, so the limit counts starts and not other events in the record.
    for (auto& e : a.record())
      if (e.kind == AudioEvent::Kind::Start) starts.push_back(e);
    first = true;
    // Skips to the last 100: with 250 starts it begins at index 150, and with 100 or fewer at 0.
    for (size_t i = starts.size() > kLastStarts ? starts.size() - kLastStarts : 0; i < starts.size(); ++i) {
      const AudioEvent& e = starts[i];
      out += std::string(first ? "" : ", ") + "{\"clip\": " + quoted(e.clip) + ", \"source\": " + quoted(e.source) +
             ", \"volume\": " + std::to_string(e.volume) + ", \"loop\": " + (e.loop ? "true" : "false") + "}";
      first = false;
    }
    return out + "]}";
  });
}

}  // namespace engine
