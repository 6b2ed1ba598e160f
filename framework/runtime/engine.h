// The engine: the live world of scene objects, the frame loop, the clock and
// timed routines, scene loading, and the platform services behaviours reach
// through it (nothing of the platform is global). One frame runs:
//   1 platform events, 2 service results, 3 creation and first ticks,
//   4 physics ticks (fixed 0.02 s steps of scaled time, contacts after each),
//   5 touch dispatch, 6 frame ticks, 7 routines, 8 deferred destruction and a
//   requested scene load, 9 draw and sound.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/clock.h"
#include "framework/runtime/component_lists.h"
#include "framework/runtime/debug_log.h"
#include "framework/runtime/engine_system.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/main_thread_queue.h"
#include "framework/runtime/routine.h"
#include "framework/runtime/template.h"
#include "framework/runtime/tick_list.h"

namespace fw {

class PhysicsWorld;
class PreferenceStore;
class DeviceInfo;
class Random;
class AudioBackend;
class InputState;
class AdService;
class LeaderboardClient;
class FontLibrary;

/// Builds scene objects from data; the scene loader implements it.
class SceneBuilder {
 public:
  virtual ~SceneBuilder() = default;
  /// Builds the roots of a scene, detached and resolved. On failure returns
  /// false with one message naming the file, the object and the field.
  virtual bool BuildScene(const std::string& sceneName, std::vector<std::unique_ptr<GameObject>>& roots,
                          std::string& error) = 0;
  virtual std::unique_ptr<GameObject> BuildTemplate(const Template& tmpl, std::string& error) = 0;
};

class Engine {
 public:
  explicit Engine(DebugLog& log);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- Services. Setters are for the app; getters assert the service exists.
  DebugLog& log() { return log_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  RoutineScheduler& routines() { return routines_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  PreferenceStore& prefs() const;
  DeviceInfo& device() const;
  Random& random() const;
  AudioBackend& audio() const;
  PhysicsWorld* physics() const { return physics_; }
  InputState& input() const;
  AdService& ads() const;
  LeaderboardClient& leaderboard() const;
  FontLibrary* fonts() const { return fonts_; }
  bool hasAds() const { return ads_ != nullptr; }
  bool hasLeaderboard() const { return leaderboard_ != nullptr; }
  bool hasAudio() const { return audio_ != nullptr; }

  void SetPrefs(PreferenceStore* p) { prefs_ = p; }
  void SetDevice(DeviceInfo* d) { device_ = d; }
  void SetRandom(Random* r) { random_ = r; }
  void SetAudio(AudioBackend* a) { audio_ = a; }
  void SetPhysics(PhysicsWorld* p) { physics_ = p; }
  void SetInput(InputState* i) { input_ = i; }
  void SetAds(AdService* a) { ads_ = a; }
  void SetLeaderboard(LeaderboardClient* l) { leaderboard_ = l; }
  void SetFonts(FontLibrary* f) { fonts_ = f; }
  void SetSceneBuilder(SceneBuilder* b) { builder_ = b; }
  void AddSystem(EngineSystem* system) { systems_.push_back(system); }
  void AddObserver(EngineObserver* observer) { observers_.push_back(observer); }
  void RemoveObserver(EngineObserver* observer);

  // --- The world.
  /// A new detached object (not yet live); give it to AddRoot or a parent.
  std::unique_ptr<GameObject> NewObject(std::string name);
  /// Makes a detached tree live at the top level; its behaviours are created now.
  GameObject& AddRoot(std::unique_ptr<GameObject> root);
  /// Makes a detached tree live as the last child of `parent`.
  GameObject& AddChild(GameObject& parent, std::unique_ptr<GameObject> child);
  /// A live copy of a template at its own position, at the top level or under `parent`.
  /// Returns nullptr (and logs) if the template cannot be built.
  GameObject* Instantiate(const TemplateRef& tmpl, GameObject* parent = nullptr);
  /// Destroyed at the end of the frame; ticks stop now.
  void Destroy(GameObject& object);
  /// The root survives the next scene loads.
  void KeepAcrossLoads(GameObject& object);
  /// An object by path from a root ("Canvas/Pausa"); nullptr when absent.
  GameObject* Find(std::string_view path);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  /// Every component of class T in the live world, in hierarchy order, active
  /// or not (check activeInScene): what a walk from roots() would find, without the walk.
  template <class T>
  const std::vector<T*>& Components() {
    return lists_.Of<T>(roots_);
  }
  /// The members of Components<T>() that are activeInScene() now, in the same
  /// order, without reading the switched-off ones each time. Ask again after
  /// switching objects on or off: the reference is to a view that the next
  /// ask may refilter.
  template <class T>
  const std::vector<T*>& ActiveComponents() {
    return lists_.ActiveOf<T>(roots_, activeChanges_);
  }
  /// Changes whenever Components<T>() may hold components not seen before.
  template <class T>
  std::uint64_t ComponentsGeneration() {
    return lists_.Generation<T>(roots_);
  }

  // --- Scenes.
  void RegisterScene(const std::string& name) { sceneNames_.push_back(name); }
  bool IsSceneRegistered(const std::string& name) const;
  /// Loaded at the end of this frame; an unregistered name is logged and ignored.
  void LoadScene(const std::string& name);
  /// Loads at once (start-up and tools); false with a logged message on failure.
  bool LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- The frame.
  void Frame(double realDeltaSeconds);
  /// While suspended (backgrounded, covered by a video) the scene does not run:
  /// only platform events and presentation happen.
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  bool suspended() const { return suspended_; }

  // --- For platform systems.
  void DeliverContact(GameObject& self, const Contact& contact);
  void DeliverTouchPress(GameObject& target, const PointerEvent& event);
  void DeliverTouchDrag(GameObject& target, const PointerEvent& event);
  std::size_t behaviourCount() const { return behaviours_.size(); }

 private:
  friend class GameObject;
  void ComponentActivated(GameObject& object, Component& component);
  void ComponentDeactivated(GameObject& object, Component& component);
  void ObjectActiveChanged(GameObject& object, bool active);
  void Register(GameObject& tree);
  void RunFirstTicks();
  void RunPhysics();
  void RunFrameTicks();
  void DestroyPending();
  void DestroyNow(std::unique_ptr<GameObject> tree);
  void Unregister(GameObject& tree);
  bool SwapScene(const std::string& name);

  DebugLog& log_;
  Clock clock_;
  RoutineScheduler routines_;
  MainThreadQueue mainThread_;
  PreferenceStore* prefs_ = nullptr;
  DeviceInfo* device_ = nullptr;
  Random* random_ = nullptr;
  AudioBackend* audio_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
  InputState* input_ = nullptr;
  AdService* ads_ = nullptr;
  LeaderboardClient* leaderboard_ = nullptr;
  FontLibrary* fonts_ = nullptr;
  SceneBuilder* builder_ = nullptr;
  std::vector<EngineSystem*> systems_;
  std::vector<EngineObserver*> observers_;

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Behaviour*> behaviours_;  // every live behaviour, in creation order
  BehaviourRoster roster_;
  TickList frameTickers_{&Behaviour::keepsBaseFrameTick_};
  TickList physicsTickers_{&Behaviour::keepsBasePhysicsTick_};
  ComponentLists lists_;
  std::uint64_t activeChanges_ = 0;  // objects switched on or off, for the active views
  std::vector<GameObject*> pendingDestroy_;
  bool firstTicksPending_ = false;
  std::vector<std::string> sceneNames_;
  std::string activeScene_;
  std::string requestedScene_;
  bool quitRequested_ = false;
  bool suspended_ = false;
  double physicsAccumulator_ = 0.0;
};

}  // namespace fw
