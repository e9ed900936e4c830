// What the play-tester sees of two things the heads-up view and the arena camera must get right: the
// power-up choice between arena waves lies wholly on screen wherever the player stands when it comes,
// and the on-screen item button carries the picture of the item the player has equipped.
#include <string>
#include <vector>

#include "Scenario.h"
#include "arena/Arena.h"
#include "combat/Death.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "items/Item.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "pickups/PickupBase.h"
#include "player/ZRCharacterController.h"
#include "player/ZRPlayerController.h"

namespace {

struct Rgb {
  int r, g, b;
};
// the white face of every power-up badge
constexpr Rgb kBadgeFace{244, 241, 232};
// the red cross of the medipack
constexpr Rgb kMedipackCross{196, 58, 42};

}  // namespace

class HudFixScenario : public Scenario {
 protected:
  Arena* arena() { return Arena::current(); }

  // Fights the waves as a player does, going back to stand at `home` whenever nothing is in reach, until
  // the arena pauses for its power-up choice.
  bool fightToTheChoice(float home, double seconds) {
    double until = now() + seconds;
    while (now() < until) {
      if (arena()->pickupPhase()) {
        release("Fire1");
        return true;
      }
      if (!player()) return false;
      engine::GameObject* target = nearestEnemy();
      if (!target) {
        release("Fire1");
        if (std::fabs(px() - home) > 0.5f) walkTo(home, 1.0);
        else frames(6);
        continue;
      }
      float dx = position(target).x - px();
      if (std::fabs(dx) > 6) {
        release("Fire1");
        walkTo(position(target).x - (dx > 0 ? 4.5f : -4.5f), 1.0);
        continue;
      }
      auto* c = get<ZRCharacterController>(player());
      bool right = dx > 0;
      if (c && c->left == right) face(right);
      keepAGunLoaded(0.8);
      hold("Fire1");
      hold("Jump", position(target).y > 1.5f);
      frames(6);
      release("Jump");
    }
    release("Fire1");
    return arena()->pickupPhase();
  }
  // The pixels like `c` drawn inside an interface object's rectangle of the 1280x720 frame.
  int pixelsLikeOnScreen(const Rgb& c, const std::string& path) {
    auto* rt = get<engine::RectTransform>(find(path));
    engine::Camera* cam = eng().mainCamera();
    if (!rt || !cam) return -1;
    engine::UiRect r = rt->screenRect(1280, 720);
    glm::vec2 lo = cam->viewMin(), hi = cam->viewMax();
    auto world = [&](glm::vec2 s) {
      return glm::vec2(lo.x + s.x / 1280.0f * (hi.x - lo.x), hi.y - s.y / 720.0f * (hi.y - lo.y));
    };
    glm::vec2 a = world(r.min()), b = world(r.max());
    return pixelsLikeIn(c, glm::min(a, b), glm::max(a, b));
  }
  // The offers on show, each with what it draws.
  std::vector<engine::RenderBounds> offersShown() {
    std::vector<engine::RenderBounds> out;
    for (const char* spot : {"/PickupOffers/OfferLeft", "/PickupOffers/OfferMiddle", "/PickupOffers/OfferRight"}) {
      auto* at = get<ArenaPickupSpawn>(find(spot));
      engine::GameObject* o = at ? at->spawnedPickup.get() : nullptr;
      auto* sprite = o ? o->getComponentInChildren<engine::SpriteRenderer>() : nullptr;
      if (sprite && sprite->enabled() && !sprite->bounds().empty) out.push_back(sprite->bounds());
    }
    return out;
  }
};

// The choice comes while the player stands well off to one side of the pit, where the camera, locked to
// the player, used to leave the far offer half or wholly off screen: within a second of their coming all
// three are drawn whole in the view, with the player still in it, and each can be walked to and taken.
TEST_F(HudFixScenario, EveryPowerUpOfferOfAnArenaIsWhollyInViewWhereverThePlayerStands) {
  struct Case {
    const char* scene;
    float standAt;
  };
  for (const Case& c : {Case{"Desert Arena", 14.0f}, Case{"Quork Arena", -18.0f}, Case{"Desert Arena", -4.0f}}) {
    SCOPED_TRACE(std::string(c.scene) + " from x " + std::to_string(c.standAt));
    open(c.scene);
    frames();
    ASSERT_NE(ZRSaveData::instance, nullptr);
    ZRSaveData::instance->saveValue(SaveKeys::KEY_ARENA_EXTRA_HP, 30);
    ZRSaveData::instance->saveValue(SaveKeys::KEY_ARENA_DAMAGE_MULT, 20);
    open(c.scene, 1, "", /*keepData=*/true);
    frames();
    ASSERT_NE(arena(), nullptr);
    run(0.3);
    ASSERT_TRUE(walkTo(c.standAt, 6));
    ASSERT_TRUE(fightToTheChoice(c.standAt, 300)) << "the choice did not come";
    ASSERT_TRUE(runUntil(4, [&] { return offersShown().size() == 3; }))
        << "the power-ups were not offered: wave " << arena()->currentWave << ", " << offersShown().size()
        << " on show, at " << now() << " s";
    run(1.0);
    ASSERT_NE(player(), nullptr);
    shot(std::string("offers ") + c.scene + " " + std::to_string(int(c.standAt)));
    glm::vec2 p = position(player());
    EXPECT_TRUE(inView(p - glm::vec2(0.5f, 0.5f), p + glm::vec2(0.5f, 1.5f))) << "the player left the view";
    std::vector<engine::RenderBounds> offers = offersShown();
    ASSERT_EQ(offers.size(), 3u);
    for (size_t i = 0; i < offers.size(); ++i) {
      EXPECT_TRUE(inView(offers[i].min, offers[i].max)) << "offer " << i << " at x " << offers[i].min.x
                                                        << " is not wholly on screen";
      EXPECT_GT(pixelsLikeIn(kBadgeFace, offers[i].min, offers[i].max), 3) << "offer " << i << " is not drawn";
    }
    // on foot, to the one farthest away, and it is taken
    size_t far = std::fabs(offers[0].min.x - px()) > std::fabs(offers[2].min.x - px()) ? 0 : 2;
    auto* spot = get<ArenaPickupSpawn>(find(far == 0 ? "/PickupOffers/OfferLeft" : "/PickupOffers/OfferRight"));
    engine::Ref<engine::GameObject> chosen = spot->spawnedPickup;
    ASSERT_TRUE(walkTo(position(chosen.get()).x, 8));
    EXPECT_TRUE(runUntil(2, [&] { return !chosen || get<PickupBase>(chosen.get())->isActivated(); }))
        << "the far offer could not be taken on foot";
  }
}

// A player buys medipacks in the shop, leaves it with them equipped and plays Desert1: the on-screen
// item button carries the medipack's own picture (its red cross), the picture of the equipped item,
// where it used to show a grenade whatever was equipped, and the count of uses sits on it.
TEST_F(HudFixScenario, TheItemButtonShowsThePictureOfTheEquippedItem) {
  const std::string panel = "/ShopWindow/Panel";
  open("Menu");
  run(0.2);
  SaveKeys::addCash(1000);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/ButtonShop"));
  run(0.2);
  ASSERT_TRUE(click(panel + "/TabItem"));
  run(0.1);
  ASSERT_TRUE(click(panel + "/ListView/List/Entry_medipack"));
  run(0.1);
  ASSERT_TRUE(click(panel + "/Detail/ButtonBuyCash"));
  run(0.1);
  ASSERT_TRUE(click(panel + "/ButtonClose"));
  run(0.1);
  EXPECT_EQ(ZRSaveData::instance->getValue<std::string>("loadoutItem"), "medipack");
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.5);
  ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
  run(0.6);
  ASSERT_EQ(sceneName(), "Desert1");
  auto* controller = get<ZRPlayerController>(player());
  ASSERT_TRUE(controller && controller->getItem());
  auto* picture = controller->getItem()->getComponent<engine::SpriteRenderer>();
  ASSERT_TRUE(picture && picture->sprite);

  const std::string button = "/GUIIngame(Clone)/RightPanel/buttonItem";
  ASSERT_TRUE(shown(button));
  shot("item button Desert1");
  EXPECT_GT(pixelsLikeOnScreen(kMedipackCross, button), 60) << "the button does not show the medipack";
  bool onButton = false;
  if (engine::GameObject* b = find(button))
    for (int i = 0; i < b->childCount(); ++i)
      if (auto* img = b->child(i)->getComponent<engine::Image>();
          img && b->child(i)->activeInHierarchy() && img->sprite == picture->sprite)
        onButton = true;
  EXPECT_TRUE(onButton) << "no picture of the equipped item lies on the button";
  EXPECT_TRUE(shown(button + "/ItemText"));
  EXPECT_EQ(textOf(button + "/ItemText"), "5");
}
