#pragma once
// Where the keys and the pad start on the world map: each time the map comes up, the focus goes to the
// node a player means to play next, so that the first Submit opens that node's panel and the arrows walk
// on from there. The map itself stays where it was left: when that node lies outside the view, the focus
// takes the level node in view nearest to it (an open one first), one step away from it. Left and Right
// on a level node walk the dotted paths between the levels.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class WorldmapScrollData;

class WorldmapFocus : public engine::Component {
  QUORK_COMPONENT(WorldmapFocus)
 public:
  // The scrolling content of the map, which holds the level and arena nodes.
  engine::Ref<WorldmapScrollData> map;

  template <class D>
  static void describe(D& d) {
    d.field("map", &WorldmapFocus::map);
  }
  void onEnable() override;
  void onDisable() override { stopAllSequences(); }

  // The node the map opens on: the node chosen last in this run when it is still on the map (the level
  // or arena the player comes back from, or looked at before going back to the title); otherwise, and
  // after a level's first completion, the newest opened level (the furthest unlocked level not yet
  // played, or the furthest unlocked one when every one has been played).
  engine::GameObject* chooseNode() const;

 private:
  // Whether the node lies wholly inside the map's viewport as it is scrolled now.
  bool inView(const engine::GameObject* node) const;
  // The level node in view nearest to `node` across the map, an open one before a locked one.
  engine::GameObject* nearestInView(const engine::GameObject* node) const;
  engine::Sequence focusWhenShown(int movesBefore);
  void linkAlongThePaths();
};
