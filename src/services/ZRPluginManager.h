#pragma once
// The long-lived owner of the platform services (games service, advertising). The first instance wins
// and survives scene loads; a later copy removes its object before its first frame.
#include "engine/core/Component.h"
#include "services/PluginAdmob.h"
#include "services/PluginSocial.h"

class ZRPluginManager : public engine::Component {
  QUORK_COMPONENT(ZRPluginManager)
 public:
  static inline ZRPluginManager* instance = nullptr;

  engine::Ref<PluginSocial> pluginSocial;
  engine::Ref<PluginAdmob> pluginAdmob;
  template <class D>
  static void describe(D& d) {
    d.field("pluginSocial", &ZRPluginManager::pluginSocial);
    d.field("pluginAdmob", &ZRPluginManager::pluginAdmob);
    d.op("LoginSocial", &ZRPluginManager::LoginSocial);
  }
  ~ZRPluginManager() override;
  void awake() override;
  void start() override;
  void onDestroy() override;
  void LoginSocial();
};
