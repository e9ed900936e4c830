#pragma once
// The dotted path to a level node on the world map, coloured by the level's state; and the world
// map's scroll position, kept in the save file between visits.
#include "engine/core/Component.h"

class PathToLevels : public engine::Component {
  QUORK_COMPONENT(PathToLevels)
 public:
  template <class D>
  static void describe(D& d) {
    d.op("activatePath", &PathToLevels::activatePath);
    d.op("deactivatePath", &PathToLevels::deactivatePath);
    d.op("setCurrentLevelUnfinished", &PathToLevels::setCurrentLevelUnfinished);
  }
  // Every dot green.
  void activatePath();
  // Every dot red.
  void deactivatePath();
  // Every dot red and the node's own image (child 1 of the node) yellow.
  void setCurrentLevelUnfinished();
};

class WorldmapScrollData : public engine::Component {
  QUORK_COMPONENT(WorldmapScrollData)
 public:
  static constexpr const char* saveIdentifier = "worldmapXPos";
  float xPosAtFirstTimeStartup = 0;

  template <class D>
  static void describe(D& d) {
    d.field("xPosAtFirstTimeStartup", &WorldmapScrollData::xPosAtFirstTimeStartup);
  }
  // The saved position, or the first-time one when none (or exactly 0) is saved.
  void start() override;
  void onDisable() override;
  // The local x of the content: its anchored x on an interface rectangle.
  float localX() const;
};
