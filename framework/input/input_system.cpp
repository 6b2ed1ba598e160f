/*
 * Turns the pointers, keys and text held in the input state into calls on scene components.
 * PollEvents fills that state, lets the overlay claim new presses and feeds joysticks and cameras;
 * DispatchTouches then acts on it, and Present clears it. Between frames the link is owners_:
 * Press records what a pointer landed on, and Hold and Release follow that record whatever lies
 * under the pointer by then. The overlay's claims last one frame, so they must be made before
 * DispatchTouches and wiped only after it.
 */
#include "framework/input/input_system.h"

#include <algorithm>

#include "framework/input/camera.h"
#include "framework/input/input_event.h"
#include "framework/input/input_source.h"
#include "framework/input/joystick.h"
#include "framework/input/world_pick.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"
#include "framework/ui/button.h"
#include "framework/ui/input_field.h"

namespace fw {
namespace {

// An object whose destruction was requested is left out even if it still counts as active, so no
// press lands on it.
bool IsLive(const Component& c) { return c.gameObject().activeInScene() && !c.gameObject().destroyRequested(); }

// The live ones in hierarchy order, which breaks ties between overlapping controls.
template <class T>
std::vector<T*> LiveComponents(Engine& engine) {
  std::vector<T*> live;
  for (T* c : engine.ActiveComponents<T>())
    if (IsLive(*c)) live.push_back(c);
  return live;
}

/// A screen-space rectangle in canvas pixels centred on the object's position.
bool InCentredRect(const GameObject& o, float w, float h, Point2 c) {
  // Edges count as inside: at (640, 360) with w 200 and h 80, x from 540 to 740 and y from 320 to
  // 400 hit.
  const Vec3 p = o.position();
  return c.x >= p.x - w / 2 && c.x <= p.x + w / 2 && c.y >= p.y - h / 2 && c.y <= p.y + h / 2;
}

}  // namespace

void InputSystem::PollEvents(Engine& engine) {
  // Sources go first, because everything below reads what they inject for this frame.
  for (InputSource* s : sources_) s->Poll(engine, state_);
  if (overlayPress_) {
    for (const Pointer& p : state_.pointers()) {
      if (!p.pressed) continue;
      const Point2 canvas = state_.viewport().WindowToCanvas({p.x, p.y});
      if (overlayPress_(canvas.x, canvas.y)) overlayPointers_.insert(p.id);
    }
  }
  // Every frame, so through the engine's per-class lists rather than a scene walk.
  const Axis2 axes = state_.movementAxes();
  for (Joystick* j : engine.ActiveComponents<Joystick>())
    if (IsLive(*j)) j->SetFollowAxes(axes);
  // Picks on the field map through what the main camera shows.
  state_.SetWorldView(Camera::MainView());
  const Viewport& vp = state_.viewport();
  for (Camera* c : engine.ActiveComponents<Camera>())
    if (IsLive(*c)) c->SetWindowSize(vp.windowWidth(), vp.windowHeight());
}

void InputSystem::OnSceneLoaded(Engine&) {
  // The old scene's owners are gone; fingers still down own nothing until released.
  for (auto& o : owners_) o.kind = OwnerKind::None;
  // The handle is reset directly, not through Focus(nullptr), so nothing is called on the old
  // scene's field.
  focused_ = Handle<InputField>();
}

// The result points into owners_, so adding or erasing an owner can invalidate it. It is null for
// a pointer that has no record, such as one the overlay took.
InputSystem::Owner* InputSystem::OwnerOf(int pointerId) {
  for (auto& o : owners_)
    if (o.pointerId == pointerId) return &o;
  return nullptr;
}

PointerEvent InputSystem::EventOf(const Pointer& p) const {
  return PointerEvent{p.id, p.x, p.y};
}

void InputSystem::DispatchTouches(Engine& engine) {
  if (focused_ && !focused_->gameObject().activeInScene()) Focus(nullptr);
  // A copy: a click may load a scene or change the pointers' owners.
  const std::vector<Pointer> pointers = state_.pointers();
  for (const Pointer& p : pointers) {
    // A claimed press gets no owner, so the pointer's later frames skip Hold and Release too,
    // although the claim itself is cleared in Present.
    if (p.pressed && !overlayPointers_.count(p.id)) Press(engine, p);
    // Looked up only after Press, which may reallocate owners_.
    Owner* owner = OwnerOf(p.id);
    if (!owner) continue;
    if (p.down) Hold(engine, p, *owner);
    // A tap that goes down and up within one frame has pressed and released set but not down: it
    // runs Press, skips Hold and still clicks here.
    if (p.released || !p.down) {
      Release(engine, p, *owner);
      std::erase_if(owners_, [&](const Owner& o) { return o.pointerId == p.id; });
    }
  }
  // Keys come after pointers, so a field tapped this frame already receives this frame's text.
  RouteKeysAndText(engine);
}

void InputSystem::Press(Engine& engine, const Pointer& p) {
  // A leftover record with this id would be found first by OwnerOf and hide the new one.
  std::erase_if(owners_, [&](const Owner& o) { return o.pointerId == p.id; });
  Owner owner;
  owner.pointerId = p.id;
  const Point2 canvas = state_.viewport().WindowToCanvas({p.x, p.y});

  // Screen-space controls, topmost layer first; among equals the later one is drawn on top.
  struct Candidate {
    int layer;
    std::size_t order;
    Button* button;
    InputField* field;
    Joystick* joystick;
  };
  std::vector<Candidate> hits;
  // Runs on across the three loops, so on equal layers a joystick beats a field and a field beats
  // a button. A button on layer 81 still beats a joystick on 80.
  std::size_t order = 0;
  for (Button* b : LiveComponents<Button>(engine))
    if (InCentredRect(b->gameObject(), b->width(), b->height(), canvas))
      hits.push_back({b->layer(), order++, b, nullptr, nullptr});
  for (InputField* f : LiveComponents<InputField>(engine))
    if (InCentredRect(f->gameObject(), f->width(), f->height(), canvas))
      hits.push_back({f->layer(), order++, nullptr, f, nullptr});
  // A held joystick is no candidate, so a second finger reaches whatever else is there and cannot
  // take it over.
  for (Joystick* j : LiveComponents<Joystick>(engine))
    if (!j->held() && j->ContainsCanvasPoint(canvas)) hits.push_back({j->layer(), order++, nullptr, nullptr, j});
  auto top = std::max_element(hits.begin(), hits.end(), [](const Candidate& a, const Candidate& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });

  if (top == hits.end() || !top->field) Focus(nullptr);
  if (top != hits.end()) {
    if (top->button) {
      owner.kind = OwnerKind::Button;
      owner.button = Handle<Button>(top->button);
      // A disabled button still owns the pointer; it only doesn't look pressed, and the world
      // behind it gets nothing.
      if (top->button->interactable()) top->button->SetPressed(true);
    } else if (top->field) {
      owner.kind = OwnerKind::Field;
      Focus(top->field);
    } else {
      owner.kind = OwnerKind::Joystick;
      owner.joystick = Handle<Joystick>(top->joystick);
      top->joystick->Begin(p.id, canvas);
    }
    owners_.push_back(owner);
    return;
  }

  const Vec3 world = Camera::Main() ? Camera::Main()->ScreenToWorld({p.x, p.y, 0.0f}) : [&] {
    const Point2 w = state_.viewport().WindowToWorld({p.x, p.y});
    return Vec3{w.x, w.y, 0.0f};
  }();
  if (GameObject* target = PickWorldObject(engine, world)) {
    owner.kind = OwnerKind::World;
    owner.object = Handle<GameObject>(target);
    // Recorded before delivery, so if the handler leads to OnSceneLoaded, this entry is there to
    // be reset.
    owners_.push_back(owner);
    engine.DeliverTouchPress(*target, EventOf(p));
    return;
  }
  // A press on nothing still belongs to its pointer, so sliding onto a
  // control later does not grab it.
  owners_.push_back(owner);
}

void InputSystem::Hold(Engine& engine, const Pointer& p, Owner& owner) {
  const Point2 canvas = state_.viewport().WindowToCanvas({p.x, p.y});
  switch (owner.kind) {
    case OwnerKind::Button:
      // Ownership outlasts sliding off, so the pressed look goes when the pointer leaves and
      // returns when it comes back.
      if (Button* b = owner.button.get())
        b->SetPressed(b->interactable() && b->gameObject().activeInScene() &&
                      InCentredRect(b->gameObject(), b->width(), b->height(), canvas));
      break;
    case OwnerKind::Joystick:
      if (Joystick* j = owner.joystick.get()) {
        // Deactivation ends the joystick's hold and sets its id to -1. Giving up ownership then
        // keeps the old finger from driving it once it is shown again.
        if (j->gameObject().activeInScene() && j->pointerId() == p.id)
          j->Drag(canvas);
        else
          owner.kind = OwnerKind::None;
      }
      break;
    case OwnerKind::World:
      // Delivered every frame while held, moved or not; an object that went
      // inactive takes nothing (the engine checks) and a destroyed one is gone.
      if (GameObject* o = owner.object.get(); o && o->activeInScene()) engine.DeliverTouchDrag(*o, EventOf(p));
      break;
    default:
      break;
  }
}

void InputSystem::Release(Engine&, const Pointer& p, Owner& owner) {
  const Point2 canvas = state_.viewport().WindowToCanvas({p.x, p.y});
  if (owner.kind == OwnerKind::Button) {
    if (Button* b = owner.button.get()) {
      b->SetPressed(false);
      // Only the release position decides: sliding off before letting go cancels the click.
      if (b->gameObject().activeInScene() && InCentredRect(b->gameObject(), b->width(), b->height(), canvas))
        Click(*b);
    }
  } else if (owner.kind == OwnerKind::Joystick) {
    // The id check keeps this finger from ending a hold that another one has since begun.
    if (Joystick* j = owner.joystick.get(); j && j->pointerId() == p.id) j->End();
  }
  owner.kind = OwnerKind::None;
}

void InputSystem::Focus(InputField* field) {
  // Focusing the same field again skips this, which keeps its composition.
  if (InputField* old = focused_.get(); old && old != field) {
    old->SetFocused(false);
    old->SetComposition("");
  }
  focused_ = field ? Handle<InputField>(field) : Handle<InputField>();
  if (field) field->SetFocused(true);
}

void InputSystem::RouteKeysAndText(Engine& engine) {
  if (InputField* f = focused_.get()) {
    // While typing, letters are text: P types a "p" rather than pausing.
    for (const std::string& text : state_.textCommits()) f->Insert(text);
    f->SetComposition(state_.composition());
    // During a composition, Backspace edits the input method's text, so the committed text must
    // stay untouched.
    if (state_.KeyPressed("Backspace") && state_.composition().empty()) f->Backspace();
    if (state_.KeyPressed("Return")) f->Submit();
    if (state_.KeyPressed("Escape")) Focus(nullptr);
    // Without this return, the Escape that leaves a field would also click a pause button.
    return;
  }
  if (!state_.KeyPressed("Escape") && !state_.KeyPressed("P")) return;
  for (const std::string& path : pauseButtons_) {
    GameObject* o = engine.Find(path);
    if (!o || !o->activeInScene()) continue;
    Button* b = o->GetComponent<Button>();
    if (b && b->interactable()) {
      Click(*b);
      // One click per key press: otherwise a resume button later in the list, revealed by the
      // pause click, could be clicked at once.
      return;
    }
  }
}

void InputSystem::Click(Button& button) {
  if (button.Click() && clickSound_) clickSound_();
}

bool InputSystem::ClickButton(Engine& engine, std::string_view path, std::string& error) {
  if (overlayClick_ && overlayClick_(path)) {
    TellTap(InputEvent::Kind::Click, path);
    return true;
  }
  GameObject* o = engine.Find(path);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  if (!b) {
    error = "no button at '" + std::string(path) + "'";
    return false;
  }
  // The tap hears of the click, and the call succeeds, even when the button is hidden.
  TellTap(InputEvent::Kind::Click, path);
  // A finger on a hidden button touches whatever is there instead; here it simply misses.
  if (o->activeInScene()) {
    Focus(nullptr);
    Click(*b);
  }
  return true;
}

bool InputSystem::FocusField(Engine& engine, std::string_view path, std::string& error) {
  GameObject* o = engine.Find(path);
  InputField* f = o ? o->GetComponent<InputField>() : nullptr;
  // With f set, o cannot be null, so the second test is reached safely.
  if (!f || !o->activeInScene()) {
    error =
        f ? "the field at '" + std::string(path) + "' is not shown" : "no input field at '" + std::string(path) + "'";
    return false;
  }
  TellTap(InputEvent::Kind::Focus, path);
  Focus(f);
  return true;
}

std::vector<InputSystem::FieldArea> InputSystem::FieldAreas(Engine& engine) const {
  std::vector<FieldArea> areas;
  const Viewport& vp = state_.viewport();
  for (InputField* f : LiveComponents<InputField>(engine)) {
    const Vec3 p = f->gameObject().position();
    // Opposite corners are converted separately, so the window's scale ends up in the width and
    // height. A 400x60 field at (640, 360) has canvas corners (440, 330) and (840, 390).
    const Point2 a = vp.CanvasToWindow({p.x - f->width() / 2, p.y - f->height() / 2});
    const Point2 b = vp.CanvasToWindow({p.x + f->width() / 2, p.y + f->height() / 2});
    areas.push_back({RectF{a.x, a.y, b.x - a.x, b.y - a.y}, f->text(), f == focused_.get()});
  }
  return areas;
}

void InputSystem::TellTap(InputEvent::Kind kind, std::string_view path) {
  if (InputTap* tap = state_.tap()) tap->OnInput(InputEvent{kind, 0, 0.0f, 0.0f, std::string(path)});
}

void InputSystem::Present(Engine&) {
  overlayPointers_.clear();
  state_.EndFrame();
}

}  // namespace fw
