#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "Scenario.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/ParticleSystem.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

// What is heard and what a hit shows, in the real levels: the engine's audio records every sound it is
// asked to play (a headless run has the null back end), and the impact and blood effects are objects
// of the scene.
namespace {

using Kind = engine::AudioEvent::Kind;

class AudioScenario : public Scenario {
 protected:
  void SetUp() override { engine::AudioListener::setVolume(1); }
  void TearDown() override {
    Scenario::TearDown();
    engine::AudioListener::setVolume(1);  // the listener volume outlives a session
  }

  void openClean(const std::string& scene, uint64_t seed = 1, bool keepData = false) {
    open(scene, seed, "", keepData);
    engine::AudioSystem::instance().clearRecord();
  }
  // Opens `scene` once to write the options into its save, then again as a player who set them.
  void openWithOptions(const std::string& scene, bool soundOff, bool musicOff, int quorkCoins = 0) {
    open(scene);
    frames();
    ASSERT_NE(ZRSaveData::instance, nullptr);
    ZRSaveData::instance->saveValue(SaveKeys::KEY_OPTIONS_SOUND, soundOff);
    ZRSaveData::instance->saveValue(SaveKeys::KEY_OPTIONS_MUSIC, musicOff);
    if (quorkCoins) SaveKeys::addQuorkCoins(quorkCoins);
    openClean(scene, 1, /*keepData=*/true);
  }

  static std::vector<engine::AudioEvent> started(const std::string& clip, const std::string& sourcePrefix = "") {
    std::vector<engine::AudioEvent> out;
    for (auto& e : engine::AudioSystem::instance().record())
      if (e.kind == Kind::Start && e.clip == clip && e.source.rfind(sourcePrefix, 0) == 0) out.push_back(e);
    return out;
  }
  // Everything that was started or turned up above silence.
  static std::vector<engine::AudioEvent> heard() {
    std::vector<engine::AudioEvent> out;
    for (auto& e : engine::AudioSystem::instance().record())
      if ((e.kind == Kind::Start || e.kind == Kind::Volume) && e.volume > 1e-6f) out.push_back(e);
    return out;
  }
  static bool sounding(const std::string& clip, const std::string& source) {
    for (auto& v : engine::AudioSystem::instance().voices())
      if (v.clip->path == clip && v.source == source) return true;
    return false;
  }
  // Turns the player round at the rack and puts a rifleman a few steps behind it, looking away.
  engine::GameObject* riflemanBehind() {
    axis("Horizontal", -1);
    run(0.1);
    axis("Horizontal", 0);
    run(0.3);
    glm::vec2 p = position(player());
    return spawn("Enemies/Rifleman", {p.x - 3.5f, p.y + 0.05f}, /*faceLeft=*/true);
  }
  int particles(const std::string& name) {
    engine::GameObject* o = find(name);
    auto* ps = o ? o->getComponent<engine::ParticleSystem>() : nullptr;
    return ps ? ps->particleCount() : 0;
  }
  // Presses the Playground's rack button `presses` times: each press puts the player at the rack and
  // hands over the next weapon of its list (the semi-automatic rifle first, then the pistol, the
  // assault rifle, ..., the quorkblaster tenth).
  void pressRack(int presses) {
    for (int i = 0; i < presses; ++i) {
      tap("WeaponRack", 1.0 / 30);
      run(0.05);
    }
    run(0.8);  // the weapon's equip time
  }
};

// The player's rifle at the Playground's shooting range: the bullets that reach the first crate show
// the wood impact at the crate's face and sound it from the impact handler's speakers.
TEST_F(AudioScenario, ABulletHittingACrateShowsTheImpactAndPlaysTheImpactSound) {
  openClean("Playground");
  run(1.0);
  pressRack(3);  // the assault rifle
  engine::GameObject* crate = find("/ShootingRange/Crate1");
  ASSERT_NE(crate, nullptr);
  const glm::vec2 c = position(crate);
  hold("Fire1");
  bool shown = runUntil(3.0, [&] { return particles("ImpactWood(Clone)") > 0; });
  release("Fire1");
  ASSERT_TRUE(shown) << "no wood impact shown";
  glm::vec2 at = position(find("ImpactWood(Clone)"));
  EXPECT_NEAR(at.x, c.x - 0.5f, 0.25f) << "on the crate's face towards the player";
  EXPECT_NEAR(at.y, c.y, 0.5f);
  auto sounds = started("Sounds/Effects/impact_wood", "/ImpactSound");
  ASSERT_FALSE(sounds.empty()) << "the impact is heard";
  EXPECT_GT(sounds.front().volume, 0.1f);
  EXPECT_FALSE(sounds.front().loop);
}

// A rifleman that has not noticed the player takes its first bullet: it bleeds at once, the bullet's
// flesh impact is shown and heard, and a kill is heard as the enemy's death.
TEST_F(AudioScenario, TheFirstHitOnACharacterShowsBloodAndItsDeathIsHeard) {
  openClean("Playground");
  run(1.0);
  pressRack(3);
  engine::GameObject* rifleman = riflemanBehind();
  ASSERT_NE(rifleman, nullptr);
  engine::Ref<engine::GameObject> alive(rifleman);
  run(0.3);
  const float full = hitpoints(rifleman);
  hold("Fire1");
  ASSERT_TRUE(runUntil(3.0, [&] { return alive && hitpoints(rifleman) < full; })) << "never hit";
  frames();  // the blood's first frame
  engine::GameObject* blood = find("BloodSplatter(Clone)");
  ASSERT_NE(blood, nullptr) << "no blood on the first hit";
  EXPECT_GT(particles("BloodSplatter(Clone)"), 0) << "the blood plays on its first use";
  if (alive) {
    EXPECT_LT(glm::distance(position(blood), position(rifleman) + glm::vec2(0, 1.1f)), 0.6f);
  }
  EXPECT_FALSE(started("Sounds/Effects/impact_flesh", "/ImpactSound").empty());
  EXPECT_TRUE(find("ImpactFlesh(Clone)"));

  ASSERT_TRUE(runUntil(6.0, [&] { return !alive; })) << "the rifleman outlives the rifle";
  release("Fire1");
  auto death = started("Sounds/Enemies/death", "/DeathSound");
  ASSERT_EQ(death.size(), 1u);
  EXPECT_GT(death[0].volume, 0.1f);
}

// Every enemy kind, standing a few steps from the player, bleeds on the first bullet that hits it and
// shows and sounds the flesh impact, not the ground's.
TEST_F(AudioScenario, EveryEnemyKindBleedsAndShowsTheFleshImpactOnItsFirstHit) {
  const char* kinds[] = {"Rifleman", "Knifeman", "Shieldman", "Crateman", "Fatman",
                         "Fireman", "Grenademan", "Rocketman", "Sniperman"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    openClean("Playground");
    run(1.0);
    pressRack(3);
    axis("Horizontal", -1);
    run(0.1);
    axis("Horizontal", 0);
    run(0.3);
    glm::vec2 p = position(player());
    engine::GameObject* enemy = spawn(std::string("Enemies/") + kind, {p.x - 3.5f, p.y + 0.05f}, /*faceLeft=*/true);
    ASSERT_NE(enemy, nullptr);
    engine::Ref<engine::GameObject> alive(enemy);
    run(0.2);
    engine::AudioSystem::instance().clearRecord();
    const float full = hitpoints(enemy);
    hold("Fire1");
    bool hit = runUntil(3.0, [&] { return !alive || hitpoints(enemy) < full; });
    release("Fire1");
    ASSERT_TRUE(hit) << "never hit";
    frames();
    EXPECT_GT(particles("BloodSplatter(Clone)"), 0) << "no blood";
    EXPECT_TRUE(find("ImpactFlesh(Clone)")) << "no flesh impact";
    EXPECT_FALSE(started("Sounds/Effects/impact_flesh", "/ImpactSound").empty());
    EXPECT_TRUE(started("Sounds/Effects/impact_ground", "/ImpactSound").empty()) << "sounds like the ground";
  }
}

// The first rifleman of Desert 1 shoots a player who stands still: the player's hurt sound is heard
// from the player and the player bleeds.
TEST_F(AudioScenario, ThePlayerHitIsHeardAndBleeds) {
  open("Desert1", 2, "desert1_stand_still.txt");
  engine::AudioSystem::instance().clearRecord();
  engine::GameObject* p = nullptr;
  float full = 0;
  ASSERT_TRUE(runUntil(12.0, [&] {
    if (!p && (p = player())) full = hitpoints(p);
    return p && hitpoints(p) < full;
  }));
  frames();
  auto hurt = started("Sounds/Player/hurt", "/Player(Clone)");
  ASSERT_FALSE(hurt.empty()) << "the hit is silent";
  EXPECT_GT(hurt[0].volume, 0.5f);
  EXPECT_GT(particles("BloodSplatter(Clone)"), 0);
}

// With the sound option off the player hears nothing at all: not the music, not a shot, not a hit,
// an impact or a death, not the footsteps, not a blast. The sounds still run, silent.
TEST_F(AudioScenario, WithTheSoundOptionOffNothingIsHeard) {
  openWithOptions("Playground", /*soundOff=*/true, /*musicOff=*/false, /*quorkCoins=*/5);
  axis("Horizontal", 1);
  run(1.0);
  axis("Horizontal", 0);
  pressRack(3);
  riflemanBehind();
  hold("Fire1");
  run(3.0);
  release("Fire1");
  pressRack(7);  // on to the quorkblaster, whose shots burst
  hold("Fire1");
  run(2.0);
  release("Fire1");
  EXPECT_FALSE(started("Sounds/Music/track1", "/GameHandler").empty());
  EXPECT_FALSE(started("Sounds/Weapons/rifle").empty());
  EXPECT_FALSE(started("Sounds/Effects/impact_flesh").empty());
  EXPECT_FALSE(started("Sounds/Weapons/blaster").empty());
  EXPECT_FALSE(started("Sounds/Effects/explosion").empty());
  auto loud = heard();
  EXPECT_TRUE(loud.empty()) << loud.size() << " sounds heard, the first " << loud.front().clip << " from "
                            << loud.front().source;
}

// The level's music plays from the game handler when the music option is on, looping, and not at all
// when it is off.
TEST_F(AudioScenario, WithMusicOnTheLevelsMusicPlays) {
  struct Case {
    const char* scene;
    bool musicOff;
  };
  const Case cases[] = {{"Desert1", false}, {"Playground", false}, {"Desert1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.musicOff ? ", music off" : ", music on"));
    openWithOptions(c.scene, /*soundOff=*/false, c.musicOff);
    run(2.0);
    EXPECT_EQ(sounding("Sounds/Music/track1", "/GameHandler"), !c.musicOff);
    auto music = started("Sounds/Music/track1", "/GameHandler");
    if (c.musicOff) {
      EXPECT_TRUE(music.empty());
    } else {
      ASSERT_EQ(music.size(), 1u) << "one start, no restarts";
      EXPECT_TRUE(music[0].loop);
      EXPECT_GT(music[0].volume, 0.5f);
    }
  }
}

// A run's footsteps stop with the run: the step sound loops while the player runs and ends with its
// last pass when the player stands.
TEST_F(AudioScenario, FootstepsEndWhenThePlayerStops) {
  openClean("Desert1");
  run(1.0);
  axis("Horizontal", 1);
  run(1.5);
  ASSERT_FALSE(started("Sounds/Player/footstep_0", "/Player(Clone)").empty()) << "running is heard";
  axis("Horizontal", 0);
  run(1.0);
  EXPECT_FALSE(sounding("Sounds/Player/footstep_0", "/Player(Clone)")) << "a step sound loops on after the run";
}

// The currency blaster fires its own shot, a coin that bursts where it lands: the blast is shown and
// heard at the shooting range and a quorkCoin is spent per shot.
TEST_F(AudioScenario, TheQuorkblasterFiresAShotThatExplodes) {
  openWithOptions("Playground", false, false, /*quorkCoins=*/3);
  run(1.0);
  pressRack(10);
  ASSERT_EQ(SaveKeys::getQuorkCoins(), 3);
  hold("Fire1");
  bool shot = runUntil(1.0, [&] { return find("QuorkblasterShot(Clone)") != nullptr; });
  release("Fire1");
  ASSERT_TRUE(shot) << "no quorkblaster shot";
  EXPECT_FALSE(find("Bullet(Clone)")) << "a plain bullet";
  ASSERT_TRUE(runUntil(2.0, [&] { return find("explosion_0(Clone)") != nullptr; })) << "the shot never bursts";
  EXPECT_GT(position(find("explosion_0(Clone)")).x, 32.0f) << "at the range, not at the muzzle";
  EXPECT_FALSE(started("Sounds/Effects/explosion").empty());
  EXPECT_LT(SaveKeys::getQuorkCoins(), 3);
}

}  // namespace
