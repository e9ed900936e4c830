/*
 * Keeps the list of playing voices and hands the sound itself to a back end, either SDL2_mixer or
 * a silent one that records events in a ring. No timer runs here: ends and loop restarts are
 * worked out from the unscaled clock by prune(), which the lookups, play(), voices() and
 * setMasterVolume() call before they use the list, so a voice can stay listed past its end until
 * one of them runs. A voice stores its volume before the master volume, and the product of the two
 * goes to the back end.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Handles are mixer channels, which the mixer may give to another sound once theirs has finished,
// so stop() and apply() first check that the channel still holds the clip's chunk.
class MixerBackend : public AudioBackend {
 public:
  ~MixerBackend() override {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override { return "SDL2_mixer"; }
  void prepare(AudioClip& clip) override {
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
    if (!chunk) {
      logWarning("sound '" + clip.path + "' cannot be decoded: " + Mix_GetError());
      return;
    }
    clip.data = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  }
  // With no decoded data or no free channel the result is -1; AudioSystem keeps the voice
  // regardless and lets it run out by the clock.
  int start(const Voice& voice, float volume) override {
    auto* chunk = static_cast<Mix_Chunk*>(voice.clip->data.get());
    if (!chunk) return -1;
    int loops = voice.deviceLoops ? -1 : 0;
    int ch = Mix_PlayChannel(-1, chunk, loops);
    if (ch < 0) {
      // An argument of -1 just asks for the channel count, so the first time 32 channels become
      // 64.
      Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);  // more voices than channels: make room once
      ch = Mix_PlayChannel(-1, chunk, loops);
    }
    if (ch >= 0) apply(ch, *voice.clip, volume, voice.pan);
    return ch;
  }
  void stop(const Voice& voice) override {
    if (voice.handle >= 0 && Mix_GetChunk(voice.handle) == voice.clip->data.get()) Mix_HaltChannel(voice.handle);
  }
  void setVolume(const Voice& voice, float volume) override { apply(voice.handle, *voice.clip, volume, voice.pan); }
  void ended(const Voice& voice) override {
    if (voice.deviceLoops) stop(voice);  // a loop switched off repeats on the device until now
  }

 private:
  static void apply(int handle, const AudioClip& clip, float volume, float pan) {
    if (handle < 0 || Mix_GetChunk(handle) != clip.data.get()) return;
    Mix_Volume(handle, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    float p = std::clamp(pan, -1.0f, 1.0f);
    // A pan of 0.5 leaves the right side at 255 and lowers the left to 128; at 0 both stay at 255.
    Uint8 left = Uint8(std::lround(255 * std::min(1.0f, 1 - p)));
    Uint8 right = Uint8(std::lround(255 * std::min(1.0f, 1 + p)));
    Mix_SetPanning(handle, left, right);
  }
};

std::unique_ptr<AudioBackend> chooseBackend() {
  Engine* e = Engine::current();
  if (!e || e->config().headless) {
    log("audio: headless run, sounds are silent");
    return std::make_unique<NullAudioBackend>();
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log(std::string("audio: no sound device (") + SDL_GetError() + "), sounds are silent");
    return std::make_unique<NullAudioBackend>();
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log(std::string("audio: no sound device (") + Mix_GetError() + "), sounds are silent");
    // Undoes the SDL_InitSubSystem above, since no MixerBackend is made whose destructor would do
    // it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<NullAudioBackend>();
  }
  Mix_AllocateChannels(32);
  return std::make_unique<MixerBackend>();
}

}  // namespace

const char* audioEventKindName(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::Start: return "start";
    case AudioEvent::Kind::Stop: return "stop";
    case AudioEvent::Kind::End: return "end";
    case AudioEvent::Kind::Volume: return "volume";
    case AudioEvent::Kind::Loop: return "loop";
  }
  return "?";
}

std::string_view internAudioName(std::string_view name) {
  if (name.empty()) return {};
  // Set nodes do not move when names are added, so views handed out earlier stay valid; less<>
  // lets find() take a view without building a string.
  static std::set<std::string, std::less<>> names;
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(name).first;
  return *it;
}

NullAudioBackend::NullAudioBackend() {
  ring_.resize(MAX_EVENTS);
  heard_.reserve(64);
}

void NullAudioBackend::add(AudioEvent::Kind kind, const Voice& voice, float volume) {
  // In a full ring this slot is the oldest entry: with first_ 0 and count_ 20000 it is slot 0, and
  // first_ then moves on to 1.
  Entry& e = ring_[(first_ + count_) % ring_.size()];
  if (count_ < ring_.size()) ++count_;
  else first_ = (first_ + 1) % ring_.size();
  e.kind = kind;
  e.voice = voice.id;
  e.clip = voice.clip ? internAudioName(voice.clip->path) : std::string_view();
  e.source = voice.source;
  e.volume = volume;
  e.loop = voice.loop;
  e.time = Time::state().unscaledTime;
}
std::vector<AudioEvent> NullAudioBackend::events() const {
  std::vector<AudioEvent> out;
  out.reserve(count_);
  for (size_t i = 0; i < count_; ++i) {
    const Entry& e = ring_[(first_ + i) % ring_.size()];
    AudioEvent a;
    a.kind = e.kind;
    a.voice = e.voice;
    a.clip = std::string(e.clip);
    a.source = std::string(e.source);
    a.volume = e.volume;
    a.loop = e.loop;
    a.time = e.time;
    out.push_back(std::move(a));
  }
  return out;
}
float* NullAudioBackend::heard(int voice) {
  for (auto& [id, volume] : heard_)
    if (id == voice) return &volume;
  return nullptr;
}
void NullAudioBackend::forget(int voice) {
  for (size_t i = 0; i < heard_.size(); ++i)
    if (heard_[i].first == voice) {
      heard_[i] = heard_.back();
      heard_.pop_back();
      return;
    }
}
int NullAudioBackend::start(const Voice& voice, float volume) {
  add(AudioEvent::Kind::Start, voice, volume);
  // prune() starts a voice again under the same id after its loop was switched on, so the entry
  // may exist already.
  if (float* h = heard(voice.id)) *h = volume;
  else heard_.emplace_back(voice.id, volume);
  return voice.id;
}
void NullAudioBackend::stop(const Voice& voice) {
  add(AudioEvent::Kind::Stop, voice, 0);
  forget(voice.id);
}
void NullAudioBackend::ended(const Voice& voice) {
  add(AudioEvent::Kind::End, voice, 0);
  forget(voice.id);
}
void NullAudioBackend::loopChanged(const Voice& voice) {
  float* h = heard(voice.id);
  add(AudioEvent::Kind::Loop, voice, h ? *h : 0);
}
void NullAudioBackend::setVolume(const Voice& voice, float volume) {
  // sources follow their volume every frame; only a change is worth an entry
  float* h = heard(voice.id);
  if (h && std::fabs(*h - volume) <= 1e-6f) return;
  if (h) *h = volume;
  else heard_.emplace_back(voice.id, volume);
  add(AudioEvent::Kind::Volume, voice, volume);
}

AudioSystem& AudioSystem::instance() {
  static AudioSystem s;
  return s;
}

AudioBackend& AudioSystem::backend() {
  if (!backend_) backend_ = chooseBackend();
  return *backend_;
}

bool AudioSystem::isNull() { return std::string(backend().name()) == "null"; }

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  // Voices hold handles of the old back end, so they are dropped before it is replaced; no stop is
  // sent for them.
  voices_.clear();
  backend_ = std::move(backend);
}

void AudioSystem::prune() {
  double now = Time::state().unscaledTime;
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    double length = std::max(0.0, double(v.clip->length));
    // A 2 s clip started at 10 and set to loop at 11 has an endless endTime; at 12 this restarts
    // it as a device loop, with startTime 12 and a new handle.
    if (v.loop && !v.deviceLoops && length > 0 && now >= v.startTime + length - 1e-9) {
      // a single pass that was switched to loop: go on repeating from the end of the pass
      v.startTime += length;
      v.deviceLoops = true;
      v.handle = backend().start(v, v.volume * master_);
    }
    // A looping clip without length would have no end at all, so it is ended at once.
    if (now >= v.endTime - 1e-9 || (v.loop && length <= 0)) {
      backend().ended(v);
      // Erasing moves the next voice into place i, so the index advances only when the voice
      // stays.
      voices_.erase(voices_.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
}

Voice* AudioSystem::find(int voice) {
  prune();
  for (auto& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

int AudioSystem::play(std::shared_ptr<AudioClip> clip, float volume, float pan, bool loop, std::string_view source) {
  if (!clip) return 0;
  prune();
  Voice v;
  v.id = nextId_++;
  v.clip = std::move(clip);
  v.source = internAudioName(source);
  v.volume = volume;
  v.pan = pan;
  v.loop = loop;
  v.deviceLoops = loop;
  v.startTime = Time::state().unscaledTime;
  if (!loop) v.endTime = v.startTime + std::max(0.0, double(v.clip->length));
  v.handle = backend().start(v, volume * master_);
  voices_.push_back(v);
  return v.id;
}

// Does not prune first, so a voice past its end but still listed is reported as stopped, not
// ended.
void AudioSystem::stop(int voice) {
  for (auto it = voices_.begin(); it != voices_.end(); ++it)
    if (it->id == voice) {
      backend().stop(*it);
      voices_.erase(it);
      return;
    }
}

bool AudioSystem::isPlaying(int voice) { return voice != 0 && find(voice) != nullptr; }

void AudioSystem::setVoice(int voice, float volume, float pan) {
  if (Voice* v = find(voice)) {
    v->volume = volume;
    v->pan = pan;
    backend().setVolume(*v, volume * master_);
  }
}

// Switching the loop back on during the last pass just lifts the end: deviceLoops is still true,
// so prune() does not restart the sound.
void AudioSystem::setLoop(int voice, bool loop) {
  Voice* v = find(voice);
  if (!v || v->loop == loop) return;
  v->loop = loop;
  double length = std::max(0.0, double(v->clip->length));
  if (loop) {
    v->endTime = std::numeric_limits<double>::infinity();
  } else if (length <= 0) {
    v->endTime = v->startTime;
  } else {
    // the end of the pass that is playing now
    double now = Time::state().unscaledTime;
    // startTime stays put while the device loops, so several passes may lie behind: a 2 s clip
    // begun at 10 and switched off at 15 gives ceil(2.5) = 3 passes and ends at 16. The minimum of
    // one covers a call at the very start.
    double passes = std::max(1.0, std::ceil((now - v->startTime) / length));
    v->endTime = v->startTime + passes * length;
  }
  backend().loopChanged(*v);
}

void AudioSystem::stopAll() {
  for (auto& v : voices_) backend().stop(v);
  voices_.clear();
}

std::vector<Voice> AudioSystem::voices() {
  prune();
  return voices_;
}

void AudioSystem::setMasterVolume(float volume) {
  master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : master_;
  prune();
  for (auto& v : voices_) backend().setVolume(v, v.volume * master_);
}

std::vector<AudioEvent> AudioSystem::record() {
  // Reads backend_ directly, because backend() could open the sound device just to answer.
  auto* null = dynamic_cast<NullAudioBackend*>(backend_.get());  // nothing chosen yet: nothing played
  return null ? null->events() : std::vector<AudioEvent>{};
}

void AudioSystem::clearRecord() {
  if (auto* null = dynamic_cast<NullAudioBackend*>(backend_.get())) null->clear();
}

}  // namespace engine
