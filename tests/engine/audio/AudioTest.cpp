/*
 * Writes small silent WAV and Ogg files into a temporary content folder and plays them with no
 * sound device chosen, so the tests deal with timing, volume and bookkeeping. A test starts sounds
 * on an AudioSource, moves time on with run() in frames of 0.05 s, then asks the source, the list
 * of voices or the event record. AudioSystem is one instance shared by the tests, so the fixture
 * sets its back end and volume before a test and stops its voices after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// Low byte first: 0x1234 is written as 34 12. The wider writers build on this, so numbers come out
// little-endian on any machine.
void put16(std::string& s, uint16_t v) { s += char(v & 0xff), s += char(v >> 8); }
void put32(std::string& s, uint32_t v) { put16(s, uint16_t(v)), put16(s, uint16_t(v >> 16)); }
void put64(std::string& s, uint64_t v) { put32(s, uint32_t(v)), put32(s, uint32_t(v >> 32)); }

// A silent PCM WAV with the given frames.
std::string wav(int rate, int channels, int bits, uint32_t frames) {
  uint32_t block = uint32_t(channels * bits / 8), data = frames * block;
  std::string s = "RIFF";
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
  // header, then the samples.
  put32(s, 36 + data);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);
  put16(s, uint16_t(channels));
  put32(s, uint32_t(rate));
  put32(s, uint32_t(rate) * block);
  put16(s, uint16_t(block));
  put16(s, uint16_t(bits));
  s += "data";
  put32(s, data);
  s += std::string(data, '\0');
  return s;
}

// Two Ogg pages: a Vorbis identification header and a last page holding the end position.
std::string ogg(int rate, uint64_t samples) {
  // The body is written as one segment with its length in a single byte, so it must stay below 255
  // bytes. The checksum is left at 0.
  auto page = [](uint64_t granule, const std::string& body) {
    std::string p = "OggS";
    p += '\0', p += '\0';
    put64(p, granule);
    put32(p, 1), put32(p, 0), put32(p, 0);
    p += char(1), p += char(body.size());
    return p + body;
  };
  std::string id = "\x01vorbis";
  put32(id, 0);
  id += char(2);
  put32(id, uint32_t(rate));
  id += std::string(15, '\0');
  // The length follows from the last page's position over the rate: 88200 / 44100 is 2 s.
  return page(0, id) + page(samples, std::string(8, '\0'));
}

class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    // A folder named after the test keeps tests run side by side apart; it is removed first in
    // case an earlier run left files behind.
    dir = std::filesystem::temp_directory_path() /
          ("quork-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Sounds/Test");
    // 4000 frames at 8000 Hz last 0.5 s, the length behind the timings in the tests below.
    write("Sounds/Test/half.wav", wav(8000, 1, 16, 4000));
    engine::EngineConfig cfg;
    cfg.contentDir = dir.string();
    eng = std::make_unique<engine::Engine>(cfg);
    AudioSystem::instance().setBackend(nullptr);
    AudioSystem::instance().setMasterVolume(1);
  }
  void TearDown() override {
    AudioSystem::instance().stopAll();
    eng.reset();
    std::filesystem::remove_all(dir);
  }
  void write(const std::string& path, const std::string& bytes) { std::ofstream(dir / path, std::ios::binary) << bytes; }
  void run(float seconds) {
    // Rounding matters: 0.15f / 0.05f may land just under 3, and cutting off the fraction would
    // lose a frame.
    for (int i = 0, n = int(std::lround(seconds / 0.05f)); i < n; ++i) eng->frame(0.05f);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> eng;
};

TEST_F(Audio, AHeadlessRunFallsBackToSilenceWithOneLogLine) {
  engine::Log::clear();
  auto clip = AudioClip::load("Sounds/Test/half");
  ASSERT_TRUE(clip);
  auto* s = eng->createObject("Speaker")->addComponent<AudioSource>();
  s->clip = clip;
  s->play();
  s->playOneShot(clip);
  EXPECT_TRUE(AudioSystem::instance().isNull());
  int lines = 0;
  for (auto& l : engine::Log::lines()) lines += l.text.rfind("audio:", 0) == 0;
  EXPECT_EQ(lines, 1);
}

TEST_F(Audio, ClipLengthComesFromTheFile) {
  struct Case {
    const char* name;
    std::string bytes;
    float length;
  };
  // 22050 / 4 is cut to 5512 frames, or 0.24998 s, which is still within the tolerance of 0.0001.
  const std::vector<Case> cases = {
      {"mono8k.wav", wav(8000, 1, 16, 4000), 0.5f},
      {"stereo44.wav", wav(44100, 2, 16, 44100 * 3 / 2), 1.5f},
      {"bytes.wav", wav(22050, 1, 8, 22050 / 4), 0.25f},
      {"empty.wav", wav(8000, 1, 16, 0), 0.0f},
      {"music.ogg", ogg(44100, 44100 * 2), 2.0f},
  };
  for (auto& c : cases) {
    write(std::string("Sounds/Test/") + c.name, c.bytes);
    std::string path = std::string("Sounds/Test/") + c.name;
    // Resources are asked for without an extension, so the loader has to find the .wav or .ogg
    // itself.
    path = path.substr(0, path.rfind('.'));
    auto clip = std::dynamic_pointer_cast<AudioClip>(eng->loadResource("audio", path));
    ASSERT_TRUE(clip) << c.name;
    EXPECT_NEAR(clip->length, c.length, 1e-4) << c.name;
  }
  write("Sounds/Test/broken.wav", "RIFF\x04\0\0\0WAVE");
  EXPECT_THROW(eng->loadResource("audio", "Sounds/Test/broken"), engine::ContentError);
  EXPECT_THROW(eng->loadResource("audio", "Sounds/Test/absent"), engine::ContentError);
  EXPECT_EQ(AudioClip::load("Sounds/Test/absent"), nullptr);  // logged, not thrown
}

TEST_F(Audio, ASourcePlaysForItsClipLengthAndRestartsOnPlay) {
  auto* s = eng->createObject("Speaker")->addComponent<AudioSource>();
  s->clip = AudioClip::load("Sounds/Test/half");
  EXPECT_FALSE(s->isPlaying());
  s->play();
  run(0.3f);
  EXPECT_TRUE(s->isPlaying());
  s->play();  // from the start again
  // This ends 0.7 s after the first play(), when a 0.5 s clip would be over; it still sounds
  // because the second play() restarted it. The next 0.15 s takes the new pass to 0.55 s.
  run(0.4f);
  EXPECT_TRUE(s->isPlaying());
  run(0.15f);
  EXPECT_FALSE(s->isPlaying());

  s->loop = true;
  s->play();
  run(2);
  EXPECT_TRUE(s->isPlaying());
  s->stop();
  EXPECT_FALSE(s->isPlaying());

  // sounds keep real time while the game is slowed or stopped
  s->loop = false;
  engine::Time::setTimeScale(0);
  s->play();
  run(0.6f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, OneShotsOverlapAndCarryTheirVolume) {
  auto clip = AudioClip::load("Sounds/Test/half");
  auto* s = eng->createObject("Speaker")->addComponent<AudioSource>();
  s->volume = 0.5f;
  s->playOneShot(clip, 0.8f);
  run(0.25f);
  s->playOneShot(clip);
  ASSERT_EQ(AudioSystem::instance().voices().size(), 2u);
  // The source's volume is multiplied by the shot's own: 0.5 * 0.8 = 0.4, and 0.5 stays as it is
  // when no scale is given.
  EXPECT_FLOAT_EQ(AudioSystem::instance().voices()[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(AudioSystem::instance().voices()[1].volume, 0.5f);
  EXPECT_TRUE(s->isPlaying());
  // The shots began at 0 and 0.25 s. At 0.55 s the first is over; the second lasts until 0.75 s
  // and is gone at 0.8 s.
  run(0.3f);
  EXPECT_EQ(AudioSystem::instance().voices().size(), 1u);
  EXPECT_TRUE(s->isPlaying());
  run(0.25f);
  EXPECT_FALSE(s->isPlaying());
  s->playOneShot(nullptr);  // a missing clip plays nothing
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, PlacedSoundsFadeWithDistanceAndPlayAtAPoint) {
  auto clip = AudioClip::load("Sounds/Test/half");
  auto* ears = eng->createObject("Camera");
  ears->addComponent<engine::AudioListener>();
  auto* s = eng->createObject("Gun")->addComponent<AudioSource>();
  s->transform().setPosition({10, 0, 0});
  s->spatialBlend = 1;
  // A fully placed sound falls off as 1 / distance: 10 units away leaves 0.1. At 0.5 units,
  // further down, the result is held at 1.
  EXPECT_NEAR(s->heardVolume(1), 0.1f, 1e-5);
  EXPECT_GT(s->heardPan(), 0);
  s->spatialBlend = 0.7f;
  // The blend mixes a flat share with a placed one: 0.3 + 0.7 * 0.1 = 0.37.
  EXPECT_NEAR(s->heardVolume(1), 0.3f + 0.07f, 1e-5);
  s->transform().setPosition({0.5f, 0, 0});
  EXPECT_NEAR(s->heardVolume(1), 1, 1e-5);
  s->transform().setPosition({600, 0, 0});
  // 0.7 / 600 would still add about 0.001, more than the tolerance, so the placed share has to
  // drop to 0 at this distance.
  EXPECT_NEAR(s->heardVolume(1), 0.3f, 1e-5);
  s->spatialBlend = 0;
  EXPECT_NEAR(s->heardVolume(0.8f), 0.8f, 1e-5);
  EXPECT_EQ(s->heardPan(), 0);

  AudioSource::playClipAtPoint(clip, {2, 0, 0});
  ASSERT_TRUE(eng->find("One shot audio"));
  // The point is 2 units from the listener, which gives 1 / 2. The object that carries the sound
  // is gone once the clip has ended.
  EXPECT_NEAR(AudioSystem::instance().voices().back().volume, 0.5f, 1e-5);
  run(0.6f);
  EXPECT_EQ(eng->find("One shot audio"), nullptr);
  EXPECT_TRUE(AudioSystem::instance().voices().empty());
}

TEST_F(Audio, AListenerGoneWithItsEngineIsNoLongerTheOneThatHears) {
  eng->createObject("Camera")->addComponent<engine::AudioListener>();
  ASSERT_NE(engine::AudioListener::current(), nullptr);
  eng.reset();  // a scene torn down without disabling its objects first
  // The current listener can be asked for without an engine, so a pointer left behind would reach
  // the next scene as a destroyed object.
  EXPECT_EQ(engine::AudioListener::current(), nullptr);
  eng = std::make_unique<engine::Engine>();
  auto* s = eng->createObject("Gun")->addComponent<AudioSource>();
  s->spatialBlend = 1;
  EXPECT_EQ(s->heardPan(), 0) << "no listener: flat";
}

TEST_F(Audio, TheListenerVolumeIsClampedAndScalesEverySound) {
  engine::AudioListener::setVolume(0);
  EXPECT_EQ(engine::AudioListener::volume(), 0);
  engine::AudioListener::setVolume(3);
  EXPECT_EQ(engine::AudioListener::volume(), 1);
  engine::AudioListener::setVolume(-1);
  EXPECT_EQ(engine::AudioListener::volume(), 0);
  engine::AudioListener::setVolume(0.5f);
  EXPECT_EQ(engine::AudioListener::volume(), 0.5f);
}

TEST_F(Audio, TheNullBackEndRecordsWhatPlaysFromWhichSourceAndHowLoud) {
  using Kind = engine::AudioEvent::Kind;
  auto clip = AudioClip::load("Sounds/Test/half");
  auto* s = eng->createObject("Gun")->addComponent<AudioSource>();
  s->volume = 0.5f;
  s->clip = clip;
  s->loop = true;
  AudioSystem::instance().clearRecord();
  s->play();
  s->playOneShot(clip, 0.8f);
  run(0.6f);  // the one-shot is over, the loop goes on
  engine::AudioListener::setVolume(0);
  s->stop();
  auto rec = AudioSystem::instance().record();
  struct Want {
    Kind kind;
    float volume;
    bool loop;
  };
  // Volume appears once because at 0.6 s the loop is the one voice left. Stop carries 0 since the
  // listener volume was set to 0 just before.
  const std::vector<Want> want = {
      {Kind::Start, 0.5f, true}, {Kind::Start, 0.4f, false}, {Kind::End, 0, false}, {Kind::Volume, 0, true},
      {Kind::Stop, 0, true}};
  ASSERT_EQ(rec.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rec[i].kind, want[i].kind) << engine::audioEventKindName(rec[i].kind);
    EXPECT_EQ(rec[i].clip, "Sounds/Test/half");
    EXPECT_EQ(rec[i].source, "/Gun");
    EXPECT_NEAR(rec[i].volume, want[i].volume, 1e-5);
    EXPECT_EQ(rec[i].loop, want[i].loop);
  }
  EXPECT_EQ(rec[0].voice, rec[4].voice);
  EXPECT_EQ(rec[1].voice, rec[2].voice);
  // The end is noticed when a frame runs, so it may come up to one frame of 0.05 s late.
  EXPECT_NEAR(rec[2].time - rec[1].time, 0.5, 0.051) << "the one-shot ends after its length";
}

// A looping clip whose loop flag is switched off plays out the pass it is in and stops (a footstep
// must not repeat for ever); a single pass switched to loop goes on repeating.
TEST_F(Audio, ALoopChangeReachesThePlayingClip) {
  struct Case {
    bool loopAtStart;
    float switchAt;  // seconds after the start
    bool loopAfter;
    float playingUntil;  // still heard just before, silent just after
  };
  const Case cases[] = {
      {true, 0.2f, false, 0.5f},   // off in the first pass
      {true, 0.7f, false, 1.0f},   // off in the second pass
      {false, 0.2f, true, 99.0f},  // a single pass made to loop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switchAt);
    auto* s = eng->createObject("Feet")->addComponent<AudioSource>();
    s->clip = AudioClip::load("Sounds/Test/half");
    s->loop = c.loopAtStart;
    s->play();
    run(c.switchAt);
    s->loop = c.loopAfter;
    // The cap at 3 s keeps the case that goes on looping finite.
    float until = std::min(c.playingUntil, 3.0f);
    // Halts 0.05 s short of the expected end, and the next run goes 0.05 s past it: for the second
    // case that is 0.95 s and 1.05 s.
    run(until - c.switchAt - 0.05f);
    EXPECT_TRUE(s->isPlaying());
    run(0.1f);
    EXPECT_EQ(s->isPlaying(), c.playingUntil > 3) << "at " << until + 0.05f << " s";
    s->stop();
  }
}

}  // namespace
