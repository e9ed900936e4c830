#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

class NullBackend : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
};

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
  int start(const AudioClip& clip, float volume, float pan, bool loop) override {
    auto* chunk = static_cast<Mix_Chunk*>(clip.data.get());
    if (!chunk) return -1;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) {
      Mix_AllocateChannels(Mix_AllocateChannels(-1) * 2);  // more voices than channels: make room once
      ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch >= 0) setVolume(ch, clip, volume, pan);
    return ch;
  }
  void stop(int handle, const AudioClip& clip) override {
    if (handle >= 0 && Mix_GetChunk(handle) == clip.data.get()) Mix_HaltChannel(handle);
  }
  void setVolume(int handle, const AudioClip& clip, float volume, float pan) override {
    if (handle < 0 || Mix_GetChunk(handle) != clip.data.get()) return;
    Mix_Volume(handle, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    float p = std::clamp(pan, -1.0f, 1.0f);
    Uint8 left = Uint8(std::lround(255 * std::min(1.0f, 1 - p)));
    Uint8 right = Uint8(std::lround(255 * std::min(1.0f, 1 + p)));
    Mix_SetPanning(handle, left, right);
  }
};

std::unique_ptr<AudioBackend> chooseBackend() {
  Engine* e = Engine::current();
  if (!e || e->config().headless) {
    log("audio: headless run, sounds are silent");
    return std::make_unique<NullBackend>();
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log(std::string("audio: no sound device (") + SDL_GetError() + "), sounds are silent");
    return std::make_unique<NullBackend>();
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log(std::string("audio: no sound device (") + Mix_GetError() + "), sounds are silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<NullBackend>();
  }
  Mix_AllocateChannels(32);
  return std::make_unique<MixerBackend>();
}

}  // namespace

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
  voices_.clear();
  backend_ = std::move(backend);
}

void AudioSystem::prune() {
  double now = Time::state().unscaledTime;
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return !v.loop && now - v.startTime >= double(v.clip->length) - 1e-9; }),
                voices_.end());
}

Voice* AudioSystem::find(int voice) {
  prune();
  for (auto& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

int AudioSystem::play(std::shared_ptr<AudioClip> clip, float volume, float pan, bool loop) {
  if (!clip) return 0;
  prune();
  Voice v;
  v.id = nextId_++;
  v.clip = std::move(clip);
  v.volume = volume;
  v.pan = pan;
  v.loop = loop;
  v.startTime = Time::state().unscaledTime;
  v.handle = backend().start(*v.clip, volume * master_, pan, loop);
  voices_.push_back(v);
  return v.id;
}

void AudioSystem::stop(int voice) {
  for (auto it = voices_.begin(); it != voices_.end(); ++it)
    if (it->id == voice) {
      backend().stop(it->handle, *it->clip);
      voices_.erase(it);
      return;
    }
}

bool AudioSystem::isPlaying(int voice) { return voice != 0 && find(voice) != nullptr; }

void AudioSystem::setVoice(int voice, float volume, float pan) {
  if (Voice* v = find(voice)) {
    v->volume = volume;
    v->pan = pan;
    backend().setVolume(v->handle, *v->clip, volume * master_, pan);
  }
}

void AudioSystem::stopAll() {
  for (auto& v : voices_) backend().stop(v.handle, *v.clip);
  voices_.clear();
}

std::vector<Voice> AudioSystem::voices() {
  prune();
  return voices_;
}

void AudioSystem::setMasterVolume(float volume) {
  master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : master_;
  prune();
  for (auto& v : voices_) backend().setVolume(v.handle, *v.clip, v.volume * master_, v.pan);
}

}  // namespace engine
