#pragma once
// The engine: scenes and their objects, templates, the frame loop with its fixed physics step,
// deferred destroys and scene loads, delayed calls and sequences. One instance runs at a time;
// game code reaches it through Engine::instance().
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"

namespace engine {

class Physics2D;
class Camera;
namespace detail {
struct EngineInternal;
}

struct PhysicsMaterialInfo {
  std::string name;
  float friction = 0.4f;
  float bounciness = 0;
};

struct SceneEntry {
  std::string name;
  std::string file;  // relative to the content directory
};

// What content/project.json says about the whole game.
struct ProjectSettings {
  std::vector<std::string> layers;  // index = layer number; empty names are unused
  std::vector<std::string> tags;
  std::vector<uint32_t> collisionMatrix = std::vector<uint32_t>(32, 0xffffffffu);  // bit j of row i: i meets j
  std::vector<SceneEntry> scenes;  // build order; index 0 is the first scene
  float fixedTimestep = 0.02f;
  float gravityX = 0, gravityY = -9.81f;
  std::map<std::string, PhysicsMaterialInfo> materials;
  std::string rawInput;  // the "input" section as JSON text, for the input layer
  std::string rawSection(const std::string& key) const;
  std::map<std::string, std::string> rawSections;  // every other top-level section as JSON text
};

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  bool persistent = false;  // the holder of objects that survive scene loads
  std::vector<std::unique_ptr<GameObject>> roots;
  std::vector<uint32_t> collisionMatrix;  // the scene's own, in force while it is loaded; empty: the project's
};

enum class LoadSceneMode { Single };

struct EngineConfig {
  std::string contentDir = QUORK_DEFAULT_CONTENT;
  std::string dataDir;          // the private files directory (save file, settings)
  std::string legacyDataDir;    // where an older version kept its files
  uint64_t seed = 0;
  bool headless = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  static Engine& instance();
  static Engine* current();

  const EngineConfig& config() const { return config_; }
  ProjectSettings& project() { return project_; }
  // Reads content/project.json; throws ContentError on bad content.
  void loadProject();

  // Layers and tags
  int layerFromName(std::string_view name) const;  // -1 when unknown
  std::string layerToName(int layer) const;
  LayerMask maskFromNames(const std::vector<std::string>& names) const;
  bool layersCollide(int a, int b) const;
  void setLayersCollide(int a, int b, bool collide);

  // Objects
  GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject* original);
  GameObject* instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject* original, GameObject* parent, bool worldPositionStays = false);
  void destroy(GameObject* object, float delay = 0);
  void destroy(Component* component, float delay = 0);
  void destroyImmediate(GameObject* object);
  void destroyImmediate(Component* component);
  void dontDestroyOnLoad(GameObject* object);
  // Finding sees active objects only.
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
  GameObject* find(const std::string& nameOrPath) const;
  std::vector<GameObject*> allObjects(bool includeInactive = true) const;  // depth-first, scene order
  Camera* mainCamera() const;

  // Templates and resources
  TemplateRef loadTemplate(const std::string& path);
  // A template built by code rather than read from content (a speaker for a sound of the moment):
  // `build` gives it its components the first time the name is asked for; after that the same template
  // is handed back. Its copies are named as it is and, like every template's, kept for reuse when they
  // go, so making one in a running frame costs no allocation once one has gone.
  GameObject* codeTemplate(std::string_view name, const std::function<void(GameObject&)>& build);
  std::shared_ptr<Resource> loadResource(const std::string& kind, const std::string& path);
  using ResourceLoader = std::function<std::shared_ptr<Resource>(Engine&, const std::string& path)>;
  static void registerResourceLoader(const std::string& kind, ResourceLoader loader);

  // Scenes; loads happen at the end of the frame that asked for them.
  void loadScene(const std::string& name);
  void loadScene(int buildIndex);
  // Loads now, outside any frame (the runner's first scene, tests).
  void loadSceneNow(const std::string& name);
  Scene* activeScene() const { return active_.get(); }
  Scene* persistentScene() const { return persistent_.get(); }
  int sceneIndex(const std::string& name) const;
  Signal<Scene*, LoadSceneMode>& sceneLoaded() { return sceneLoaded_; }
  bool sceneLoadPending() const { return pendingScene_ >= 0; }

  // The loop
  void frame(float realDeltaTime);  // one frame: physics steps, updates, destroys, scene load
  // The application loses or regains the player (the window's focus, a phone's home key): every
  // component hears it, after the signal below.
  void applicationPause(bool paused);
  Signal<bool>& applicationPaused() { return applicationPaused_; }
  void quit();  // quit callbacks, then every object is destroyed
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }
  bool isQuitting() const { return quitting_; }
  // True while a scene's objects are being torn down (a scene load or quitting); objects made then
  // would belong to a scene that is going away.
  bool isUnloadingScene() const { return unloading_ > 0; }
  Physics2D& physics() { return *physics_; }

  // Hooks the presentation layer adds (render, audio, input) run around the frame.
  struct FrameHooks {
    std::function<void()> beforeFrame;  // input polling
    std::function<void()> afterFrame;   // rendering
  };
  std::vector<FrameHooks>& frameHooks() { return hooks_; }

  // Whether a comes before b depth-first, in scene order (the active scene before the persistent one).
  bool sceneOrderBefore(const GameObject* a, const GameObject* b) const;

 private:
  // The bookkeeping that objects, components, transforms and physics do through the engine; they reach
  // it through engine/core/EngineInternal.h.
  friend struct detail::EngineInternal;
  void registerLive(Component* c);
  void queueStart(Component* c);  // an enabled component that has not had its first frame
  void unregisterLive(Component* c);
  void makeLive(GameObject* root);
  void markPhysicsDirty(GameObject* o);
  std::vector<Ref<GameObject>> takePhysicsDirty();
  void takePhysicsDirty(std::vector<Ref<GameObject>>& out);  // reuses out's storage
  SequenceId startSequence(Component* owner, Sequence sequence);
  void stopSequence(SequenceId id);
  void scheduleInvoke(Component* owner, const std::string& op, float delay, float rate);
  void cancelInvoke(Component* owner, const std::string* op);
  bool isInvoking(const Component* owner, const std::string& op) const;
  void refreshActive(GameObject* o, bool wasActive);
  void indexObject(GameObject* o);
  void unindexObject(GameObject* o);
  void awakeAndEnable(const std::vector<Ref<Component>>& comps);
  template <class Skip>
  GameObject* firstInSceneOrder(const std::string& key, bool byTag, Skip skip) const;
  template <class F>
  bool visitActiveObjects(F visit) const;
  void runStarts();
  void runSequences();
  void runInvokes();
  void processDestroys(bool all);
  void destroyNow(GameObject* o);
  void destroyComponentNow(Component* c);
  void performSceneLoad(int index);
  void unloadScene(Scene& scene);
  void compactLive();
  void disableTree(GameObject* o);
  static void markDestroying(GameObject* g, std::vector<Ref<Component>>& comps);
  void destroyTreeCallbacks(GameObject* o);
  std::unique_ptr<GameObject> detach(GameObject* o);
  GameObject* cloneTree(const GameObject* original);
  // Copies of templates are kept when destroyed and handed out again, so shots and effects made
  // every second allocate nothing once a level has made them before.
  bool retireCopy(std::unique_ptr<GameObject>& owned);
  std::unique_ptr<GameObject> takeSpareCopy(const GameObject* original);
  void refreshCopy(GameObject* copy, const GameObject* original);
  using CopyMap = std::vector<std::pair<Handle, Object*>>;  // original's identity -> its copy, sorted
  static void remapCopiedReferences(GameObject* root, const CopyMap& map);
  CopyMap copyMapScratch_;
  std::vector<GameObject*> liveOrderScratch_;
  std::vector<Ref<Component>> liveCompsScratch_;
 public:
  // A copy of a tree that belongs to no scene yet (content loading places it).
  std::unique_ptr<GameObject> cloneDetached(const GameObject* original);

 private:

  EngineConfig config_;
  ProjectSettings project_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::map<std::string, Ref<GameObject>> templateByPath_;
  std::map<std::string, Ref<GameObject>, std::less<>> codeTemplates_;
  std::map<std::string, std::shared_ptr<Resource>> resources_;
  std::unique_ptr<Physics2D> physics_;
  Signal<Scene*, LoadSceneMode> sceneLoaded_;
  Signal<bool> applicationPaused_;
  // Live components in the order they went live; the per-hook lists hold only the types with that
  // hook. Removal leaves a hole that the end of the frame closes.
  std::vector<Component*> live_;
  std::vector<Component*> calls_[3];
  // Enabled components awaiting their first frame; one on an inactive object joins when it is enabled.
  std::vector<Component*> pendingStart_;
  bool pendingUnsorted_ = false;
  uint64_t nextLiveOrder_ = 0;
  size_t liveHoles_ = 0;
  // Live objects by tag and by name, in no order (finding sorts the few candidates into scene order).
  std::unordered_map<std::string, std::vector<GameObject*>> byTag_, byName_;
  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double due;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingDestroy> destroysDue_;
  std::vector<GameObject*> activeOrderScratch_;
  std::vector<Ref<Component>> activeCompsScratch_;
  std::vector<Ref<Component>> destroyCompsScratch_;
  bool destroyingNow_ = false;
  std::vector<Ref<GameObject>> physicsDirty_;
  // Sequences live in slots; an id is its slot and the slot's generation, so a stale id finds nothing.
  struct SequenceEntry;
  std::vector<std::unique_ptr<SequenceEntry>> sequenceSlots_;
  std::vector<uint32_t> freeSequenceSlots_;
  std::vector<uint32_t> sequenceOrder_;  // slots in the order the sequences started; holes are UINT32_MAX
  size_t sequenceHoles_ = 0;
  SequenceEntry* findSequence(SequenceId id) const;
  void endSequence(SequenceEntry* e);
  struct InvokeEntry {
    Ref<Component> owner;
    std::string op;
    double due;
    float rate;  // < 0: once
    bool cancelled = false;
  };
  std::map<uint64_t, InvokeEntry> invokes_;  // by id: the order they were asked for
  std::vector<std::map<uint64_t, InvokeEntry>::node_type> spareInvokes_;  // entries of finished calls
  uint64_t nextInvokeId_ = 0;
  std::vector<uint32_t> matrixBeforeScene_;  // the matrix a scene with its own replaced
  int pendingScene_ = -1;
  bool quitRequested_ = false;
  bool quitting_ = false;
  int unloading_ = 0;
  bool inFrame_ = false;
  std::vector<FrameHooks> hooks_;
};

// Thrown by the content loader; the runner prints it as one line and exits with code 2.
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace engine
