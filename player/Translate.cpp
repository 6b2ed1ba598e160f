/*
 * Moves a prop around four points by testing on each tick whether it stands on one and, if so,
 * taking the next as its target.
 */
#include "player/Translate.h"

#include <algorithm>

#include "framework/graphics/sprite.h"
#include "framework/runtime/clock.h"
#include "framework/runtime/game_object.h"
#include "framework/runtime/vector_math.h"

void Translate::Describe(fw::FieldVisitor& f) {
  f.Field("velocidad", velocidad);
  f.Field("A", A);
  f.Field("B", B);
  f.Field("C", C);
  f.Field("D", D);
  f.Field("startPos", startPos);
}

void Translate::OnFirstTick() {
  // Without a start point the prop rests where it stands.
  nextPos = startPos ? startPos->position() : gameObject().position();
}

void Translate::OnFrameTick() {
  fw::GameObject& o = gameObject();
  const fw::Vec3 aqui = o.position();  // every test reads the tick's starting position
  auto en = [&](const fw::Handle<fw::GameObject>& punto) {
    return punto && fw::PositionsEqual(aqui, punto->position());
  };
  auto espejo = [&](bool on) {
    if (auto* sprite = o.GetComponent<fw::Sprite>()) sprite->SetFlipX(on);
  };
  // The four tests run in order on the same position, so where two points coincide the later one
  // decides the target.
  if (en(A)) {
    espejo(true);
    if (B) nextPos = B->position();
  }
  if (en(B) && C) nextPos = C->position();
  if (en(C)) {
    espejo(false);
    if (D) nextPos = D->position();
  }
  if (en(D) && A) nextPos = A->position();
  // With velocidad 2, a 0.1 s frame covers 0.2 of the remaining way; a 0.6 s frame would give 1.2
  // and is held at 1, the target itself.
  const float t = std::clamp(velocidad * time().deltaTime(), 0.0f, 1.0f);
  o.SetPosition(fw::Slerp(o.position(), nextPos, t));
}
