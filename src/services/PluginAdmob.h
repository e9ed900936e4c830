#pragma once
// Interstitial advertisements between levels. This build has no advertising service: a request is
// logged and counted, nothing is shown.
#include "engine/core/Component.h"

class PluginAdmob : public engine::Component {
  QUORK_COMPONENT(PluginAdmob)
 public:
  // Advertisements are shown only once more levels than this have been completed in total.
  int levelsTilAds = 1;
  bool warTutorial = false;  // the tutorial was running when the menu started
  int interstitialsLoaded = 0;
  int interstitialsShown = 0;
  template <class D>
  static void describe(D& d) {
    d.field("levelsTilAds", &PluginAdmob::levelsTilAds);
    d.field("warTutorial", &PluginAdmob::warTutorial);
    d.field("interstitialsLoaded", &PluginAdmob::interstitialsLoaded);
    d.field("interstitialsShown", &PluginAdmob::interstitialsShown);
    d.op("Init", &PluginAdmob::Init);
    d.op("LoadInterstitial", &PluginAdmob::LoadInterstitial);
    d.op("GameOver", &PluginAdmob::GameOver);
  }
  void start() override;
  void Init() {}
  void LoadInterstitial();
  void GameOver();
};
