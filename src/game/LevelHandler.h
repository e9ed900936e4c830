#pragma once
// The world map's level container, which holds every level record among its descendants; the star
// counter of the map; the star flag of a level node.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "ui/UIBase.h"

class LevelInfo;
class LevelInfoHandler;

class LevelHandler : public engine::Component {
  QUORK_COMPONENT(LevelHandler)
 public:
  static inline LevelHandler* instance = nullptr;
  engine::Ref<LevelInfoHandler> levelInfoHandler;
  engine::Ref<engine::Component> arenaInfoHandler;

  template <class D>
  static void describe(D& d);

  ~LevelHandler() override;
  void awake() override;
  // The first record among the descendants with this id, or none.
  LevelInfo* getLevelByID(int id) const;
  // Every record of the descendants (this object included), in hierarchy order.
  std::vector<LevelInfo*> getLevelList() const;
};

// The star counter: the stars of every level with an id below 450 over the stars possible.
class StarAmount : public engine::Component {
  QUORK_COMPONENT(StarAmount)
 public:
  static constexpr int COUNTED_BELOW_ID = 450;
  engine::Ref<LevelHandler> lvlhandler;

  template <class D>
  static void describe(D& d) {
    d.field("lvlhandler", &StarAmount::lvlhandler);
  }
  void start() override;
};

// The star flag of a node: its children are the stars.
class FlagStarApply : public UIBase {
  QUORK_COMPONENT(FlagStarApply)
 public:
  template <class D>
  static void describe(D& d) {
    UIBase::describe(d);
  }
  void onEnable() override { takeStars(); }
  // Takes the stars from the children first, as the node may ask before this was enabled.
  void setStarImages(int stars) override {
    takeStars();
    UIBase::setStarImages(stars);
  }

 private:
  void takeStars();
};
