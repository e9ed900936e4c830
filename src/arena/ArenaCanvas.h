#pragma once
// The arena's in-run display: the wave, the kills and the banner that announces tougher enemies.
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

class ArenaCanvas : public engine::Component {
  QUORK_COMPONENT(ArenaCanvas)
 public:
  static constexpr float BANNER_FADE_PER_SECOND = 2;
  static constexpr float BANNER_HOLD = 2;

  engine::Ref<engine::Text> waveText;
  engine::Ref<engine::Text> killsText;
  engine::Ref<engine::Text> moreHPText;

  template <class D>
  static void describe(D& d) {
    d.field("waveText", &ArenaCanvas::waveText);
    d.field("killsText", &ArenaCanvas::killsText);
    d.field("moreHPText", &ArenaCanvas::moreHPText);
    d.op("updateWave", &ArenaCanvas::updateWave);
    d.op("updateKills", &ArenaCanvas::updateKills);
  }

  void start() override;

  void updateWave(int wave);
  void updateKills(int amount);
  // Starts the banner: fades in, holds, fades out, hides.
  void showMoreHP();
  engine::Sequence moreHPRoutine();

 private:
  engine::SequenceId bannerSequence_ = 0;
};
