// The player character: joystick movement (translation, or impulses on its
// body in physics mode), dragging by touch, staying inside the field, facing,
// the speed control, the two power-ups and the game-over trigger.
#pragma once

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "framework/runtime/vec3.h"

namespace fw {
class AudioSource;
class Animator;
class Body;
class Camera;
class Joystick;
class Sprite;
}  // namespace fw

class movimientoPlayer : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "movimientoPlayer";
  std::string_view typeName() const override { return kTypeName; }
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override;
  void OnFrameTick() override;
  void OnPhysicsTick() override;
  void OnTouchPress(const fw::PointerEvent& event) override;
  void OnTouchDrag(const fw::PointerEvent& event) override;

  /// A speed power-up was picked up: requested for the next frame tick.
  void PWUP_Vel();
  /// A bucket power-up was picked up: requested for the next frame tick.
  void PWUP_EspC();
  /// A dropping hit the body: the hurt animation and the hit sound.
  void Damage();
  /// An extra life was caught: the happy animation.
  void DarVida();

  /// The pointer position in world units, z 0; `screen` is in window pixels.
  fw::Vec3 GetMousePos(float screenX, float screenY) const;
  void MantenerseDentro();
  void OrientacionPlayer();

  // Fields in declared order.
  float velocidad = 0.0f;               // joystick speed factor, world units per second at full deflection
  fw::Handle<fw::GameObject> Esp_A;     // bucket shown in the right half (x >= 0)
  fw::Handle<fw::GameObject> Esp_B;     // bucket shown in the left half (x < 0)
  fw::Handle<fw::GameObject> Esp_C;     // the bucket power-up's third bucket
  bool powerupEspuerta_C = false;       // bucket power-up requested
  bool controlEspuerta_C = false;       // bucket power-up running
  fw::Handle<fw::Sprite> SR;            // own sprite, taken on the first tick
  const float miFloatA = -0.94f;        // left limit
  const float miFloatB = 0.94f;         // right limit
  const float miFloatC = -0.25f;        // bottom limit
  const float miFloatD = 0.25f;         // top limit
  fw::Handle<fw::AudioSource> miAudio;  // hit sound
  fw::Handle<fw::Animator> miAnimator;  // "damage" and "darVida" triggers
  bool powerupVelocidad = false;        // speed power-up requested
  bool controlVelocidad = false;        // speed power-up running
  fw::Vec3 _dragOffset;                 // character minus pointer at the press
  fw::Handle<fw::Camera> _cam;          // the scene's main camera, taken at creation
  float _speed = 10.0f;                 // top drag speed, world units per second
  fw::Handle<fw::Joystick> joystick;
  fw::Handle<fw::Body> rb;
  bool ConFisicas = false;  // joystick by impulses on rb instead of translation

 private:
  void InstanciadorGameOver();
  void GestorVelocidad();
  void GestorEspuerta_C();
  fw::Routine _RestablecerVelocidad();
  fw::Routine _RestablecerEspC();

  // The last enemy speed looked up in the speed table and what it gave (the
  // factor, or none for a value not in the table): the ramp changes the
  // enemy's speed a few times a minute, the lookup runs every frame.
  float tablaEnemigo_ = 0.0f;
  const float* tablaJugador_ = nullptr;
  bool tablaVista_ = false;
};
