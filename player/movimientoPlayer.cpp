/*
 * Moves the character from joystick and touch input, then settles its state once per frame. The
 * physics tick and the drag events move it without regard to the limits; the frame tick pulls it
 * back inside, sets the facing, and checks lives and energy through the livesManager and
 * BarraEnergia instances. Only while the character is still active does it go on to the speed and
 * third-bucket power-ups. Each power-up has a request flag, set by a PWUP_ method, and a running
 * flag; a ten-second routine clears both.
 */
#include "player/movimientoPlayer.h"

#include "framework/animation/animator.h"
#include "framework/audio/audio_source.h"
#include "framework/graphics/sprite.h"
#include "framework/graphics/viewport.h"
#include "framework/input/camera.h"
#include "framework/input/joystick.h"
#include "framework/physics/body.h"
#include "framework/runtime/clock.h"
#include "framework/runtime/engine.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/vector_math.h"
#include "match_core/culoMov.h"
#include "match_flow/gestorGameOver.h"
#include "player/BarraEnergia.h"
#include "player/livesManager.h"

namespace {

// Enemy speed -> joystick speed factor. Both columns are the decimal
// literals themselves: the ramp assigns the enemy speed from the same
// literals, and equality with a sum of 0.05 steps would drift from 0.35 on.
struct FilaVelocidad {
  // The key, compared with == against culoMov's velocidad, so a new ramp value needs a row with
  // the very same literal.
  float enemigo;
  // The factor is 0.95 above the key in each row.
  float jugador;
};
// clang-format off
constexpr FilaVelocidad kTablaVelocidad[80] = {
    {0.05f, 1.00f},
    {0.10f, 1.05f},
    {0.15f, 1.10f},
    {0.20f, 1.15f},
    {0.25f, 1.20f},
    {0.30f, 1.25f},
    {0.35f, 1.30f},
    {0.40f, 1.35f},
    {0.45f, 1.40f},
    {0.50f, 1.45f},
    {0.55f, 1.50f},
    {0.60f, 1.55f},
    {0.65f, 1.60f},
    {0.70f, 1.65f},
    {0.75f, 1.70f},
    {0.80f, 1.75f},
    {0.85f, 1.80f},
    {0.90f, 1.85f},
    {0.95f, 1.90f},
    {1.00f, 1.95f},
    {1.05f, 2.00f},
    {1.10f, 2.05f},
    {1.15f, 2.10f},
    {1.20f, 2.15f},
    {1.25f, 2.20f},
    {1.30f, 2.25f},
    {1.35f, 2.30f},
    {1.40f, 2.35f},
    {1.45f, 2.40f},
    {1.50f, 2.45f},
    {1.55f, 2.50f},
    {1.60f, 2.55f},
    {1.65f, 2.60f},
    {1.70f, 2.65f},
    {1.75f, 2.70f},
    {1.80f, 2.75f},
    {1.85f, 2.80f},
    {1.90f, 2.85f},
    {1.95f, 2.90f},
    {2.00f, 2.95f},
    {2.05f, 3.00f},
    {2.10f, 3.05f},
    {2.15f, 3.10f},
    {2.20f, 3.15f},
    {2.25f, 3.20f},
    {2.30f, 3.25f},
    {2.35f, 3.30f},
    {2.40f, 3.35f},
    {2.45f, 3.40f},
    {2.50f, 3.45f},
    {2.55f, 3.50f},
    {2.60f, 3.55f},
    {2.65f, 3.60f},
    {2.70f, 3.65f},
    {2.75f, 3.70f},
    {2.80f, 3.75f},
    {2.85f, 3.80f},
    {2.90f, 3.85f},
    {2.95f, 3.90f},
    {3.00f, 3.95f},
    {3.05f, 4.00f},
    {3.10f, 4.05f},
    {3.15f, 4.10f},
    {3.20f, 4.15f},
    {3.25f, 4.20f},
    {3.30f, 4.25f},
    {3.35f, 4.30f},
    {3.40f, 4.35f},
    {3.45f, 4.40f},
    {3.50f, 4.45f},
    {3.55f, 4.50f},
    {3.60f, 4.55f},
    {3.65f, 4.60f},
    {3.70f, 4.65f},
    {3.75f, 4.70f},
    {3.80f, 4.75f},
    {3.85f, 4.80f},
    {3.90f, 4.85f},
    {3.95f, 4.90f},
    {4.00f, 4.95f},
};
// clang-format on

}  // namespace

void movimientoPlayer::Describe(fw::FieldVisitor& f) {
  f.Field("velocidad", velocidad);
  f.Field("Esp_A", Esp_A);
  f.Field("Esp_B", Esp_B);
  f.Field("Esp_C", Esp_C);
  f.Field("powerupEspuerta_C", powerupEspuerta_C);
  f.Field("controlEspuerta_C", controlEspuerta_C);
  f.Field("miAudio", miAudio);
  f.Field("miAnimator", miAnimator);
  f.Field("powerupVelocidad", powerupVelocidad);
  f.Field("controlVelocidad", controlVelocidad);
  f.Field("_speed", _speed);
  f.Field("joystick", joystick);
  f.Field("rb", rb);
  f.Field("ConFisicas", ConFisicas);
}

void movimientoPlayer::OnCreate() {
  _cam = fw::Handle<fw::Camera>(fw::Camera::Main());
}

// Overwrites whatever Describe gave for the speed and its two power-up flags; the bucket
// power-up's flags are left as they are.
void movimientoPlayer::OnFirstTick() {
  SR = fw::Handle<fw::Sprite>(gameObject().GetComponent<fw::Sprite>());
  if (Esp_A) Esp_A->SetActive(true);
  if (Esp_B) Esp_B->SetActive(false);
  velocidad = 1.0f;
  powerupVelocidad = false;
  controlVelocidad = false;
}

void movimientoPlayer::OnPhysicsTick() {
  // Without a joystick this tick moves nothing, but dragging still works.
  if (!joystick) return;
  // Up times the vertical value plus right times the horizontal one.
  const fw::Vec3 direccion =
      fw::Vec3(0.0f, 1.0f, 0.0f) * joystick->Vertical() + fw::Vec3(1.0f, 0.0f, 0.0f) * joystick->Horizontal();
  if (ConFisicas) {
    if (rb) rb->AddImpulse(direccion * velocidad * time().fixedDeltaTime());
    return;
  }
  // Inside a physics tick the frame time reads as the physics step.
  gameObject().Translate(direccion * velocidad * time().deltaTime());
}

fw::Vec3 movimientoPlayer::GetMousePos(float screenX, float screenY) const {
  // An empty cached handle falls back to asking for the main camera again.
  if (const fw::Camera* cam = _cam ? _cam.get() : fw::Camera::Main()) {
    fw::Vec3 p = cam->ScreenToWorld({screenX, screenY, 0.0f});
    p.z = 0.0f;
    return p;
  }
  // No camera in the scene: the reference window of the field.
  const fw::Point2 w = fw::Viewport().WindowToWorld({screenX, screenY});
  return {w.x, w.y, 0.0f};
}

void movimientoPlayer::OnTouchPress(const fw::PointerEvent& event) {
  // Keeping the offset stops the character from jumping to the finger: at x 0.30 pressed at 0.25
  // it is 0.05, so a pointer at 0.50 later aims for 0.55.
  _dragOffset = gameObject().position() - GetMousePos(event.screenX, event.screenY);
}

void movimientoPlayer::OnTouchDrag(const fw::PointerEvent& event) {
  const fw::Vec3 objetivo = GetMousePos(event.screenX, event.screenY) + _dragOffset;
  // The step is capped, so a fast finger leaves the character behind: at speed 10 and a 0.016 s
  // frame, one call moves it at most 0.16 units.
  gameObject().SetPosition(fw::MoveTowards(gameObject().position(), objetivo, _speed * time().deltaTime()));
}

void movimientoPlayer::OnFrameTick() {
  // The limits come first, so the facing is chosen from the corrected position.
  MantenerseDentro();
  OrientacionPlayer();
  InstanciadorGameOver();
  // Game over deactivated the character: nothing more of it runs this match.
  if (!gameObject().activeInScene()) return;
  GestorVelocidad();
  GestorEspuerta_C();
}

void movimientoPlayer::MantenerseDentro() {
  fw::GameObject& o = gameObject();
  // x is tested in double precision: the float limits lie just inside the
  // double ones, so a character standing on a side limit is left alone.
  fw::Vec3 p = o.position();
  if (static_cast<double>(p.x) <= -0.94) o.SetPosition({miFloatA, p.y, 0.0f});
  // The position is read again after each correction so that the next write keeps it: from (-1,
  // 0.3), x becomes -0.94 first and y then 0.25.
  p = o.position();
  if (static_cast<double>(p.x) >= 0.94) o.SetPosition({miFloatB, p.y, 0.0f});
  p = o.position();
  // 0.25 is exact in float, so a character standing on this limit is simply given the same y
  // again.
  if (p.y <= -0.25f) o.SetPosition({p.x, miFloatC, 0.0f});
  p = o.position();
  if (p.y >= 0.25f) o.SetPosition({p.x, miFloatD, 0.0f});
}

void movimientoPlayer::OrientacionPlayer() {
  const bool derecha = gameObject().position().x >= 0.0f;
  if (SR) SR->SetFlipX(!derecha);
  if (Esp_A) Esp_A->SetActive(derecha);
  if (Esp_B) Esp_B->SetActive(!derecha);
}

void movimientoPlayer::InstanciadorGameOver() {
  const livesManager* vidas = livesManager::Instance();
  const BarraEnergia* energia = BarraEnergia::Instance();
  // A missing manager never ends the match.
  const bool sinVidas = vidas && vidas->lives <= 0;
  const bool sinEnergia = energia && energia->cantidadBarra <= 0;
  if (!sinVidas && !sinEnergia) return;
  gameObject().SetActive(false);
  if (gestorGameOver* gestor = gestorGameOver::Instance()) gestor->GameOver();
}

void movimientoPlayer::GestorVelocidad() {
  // Neither flag set means no power-up, so the speed follows the enemy's. Without an enemy
  // instance velocidad keeps its last value.
  if (!powerupVelocidad && !controlVelocidad) {
    const culoMov* enemigo = culoMov::Instance();
    if (!enemigo) return;
    // tablaVista_ forces the first lookup, as tablaEnemigo_ starts at 0 without having been looked
    // up.
    if (!tablaVista_ || !(enemigo->velocidad == tablaEnemigo_)) {
      tablaVista_ = true;
      tablaEnemigo_ = enemigo->velocidad;
      // Cleared before the search so that a speed without a row does not reuse the previous row's
      // factor.
      tablaJugador_ = nullptr;
      for (const FilaVelocidad& fila : kTablaVelocidad) {
        if (enemigo->velocidad == fila.enemigo) {
          tablaJugador_ = &fila.jugador;
          break;
        }
      }
    }
    if (tablaJugador_) velocidad = *tablaJugador_;
    return;  // not a ramp value: velocidad stays
  }
  if (powerupVelocidad && !controlVelocidad) {
    // Set before the routine starts, so this branch runs once per power-up and the bonus is added
    // once.
    controlVelocidad = true;
    // Added to the factor in force, so 1.30 becomes 2.30. Once the routine clears both flags, the
    // table branch takes over again.
    velocidad += 1.0f;
    StartRoutine(_RestablecerVelocidad());
  }
  // Otherwise a speed power-up is running and holds velocidad.
}

void movimientoPlayer::GestorEspuerta_C() {
  if (!powerupEspuerta_C && !controlEspuerta_C) {
    // Runs on every frame without the power-up, which keeps the third bucket hidden from the
    // start.
    if (Esp_C) Esp_C->SetActive(false);
  } else if (powerupEspuerta_C && !controlEspuerta_C) {
    controlEspuerta_C = true;
    if (Esp_C) Esp_C->SetActive(true);
    StartRoutine(_RestablecerEspC());
  }
}

fw::Routine movimientoPlayer::_RestablecerVelocidad() {
  co_await fw::WaitSeconds{10.0f};
  powerupVelocidad = false;
  controlVelocidad = false;
}

fw::Routine movimientoPlayer::_RestablecerEspC() {
  co_await fw::WaitSeconds{10.0f};
  if (Esp_C) Esp_C->SetActive(false);
  powerupEspuerta_C = false;
  controlEspuerta_C = false;
}

// While the power-up runs this flag is already true, so another pick-up neither restarts nor
// lengthens the ten seconds. The bucket request below works the same way.
void movimientoPlayer::PWUP_Vel() {
  powerupVelocidad = true;
}
void movimientoPlayer::PWUP_EspC() {
  powerupEspuerta_C = true;
}

// Only shows the hit; the half-heart itself is taken by livesManager::Damage.
void movimientoPlayer::Damage() {
  if (miAnimator) miAnimator->SetTrigger("damage");
  if (miAudio) miAudio->Play();
}

// Plays no sound here, since livesManager::DarVida asks sonidoDesaprobacion for it.
void movimientoPlayer::DarVida() {
  if (miAnimator) miAnimator->SetTrigger("darVida");
}
