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
  // The id of the level completed for the first time since the map was last shown, or -1. The map
  // brings the nodes that level opens into view the next time it comes up.
  static int firstCompletedLevelID;
  // Space kept between an opened node and the edge of the view, in interface units.
  static constexpr float NODE_MARGIN = 120;

  // The saved position, or the first-time one when none (or exactly 0) is saved; then, after a level's
  // first completion, scrolled just as far as the nodes it opened need to be in view.
  void start() override;
  void onDisable() override;
  // The local x of the content: its anchored x on an interface rectangle.
  float localX() const;

 private:
  void bringOpenedNodesIntoView();
};
