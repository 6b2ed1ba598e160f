/*
 * Hides the faces on the first tick, then lets one routine show them in turn.
 */
#include "player/gestorCaritas.h"

#include "framework/runtime/game_object.h"

std::array<fw::Handle<fw::GameObject>*, 10> gestorCaritas::Caritas() {
  // Pointers to the members themselves, so Describe can fill the handles through them; the order
  // must match kNombres and is the reveal order.
  return {&carita1, &carita2, &carita3, &carita4, &carita5, &carita6, &carita7, &carita8, &carita9, &carita10};
}

void gestorCaritas::Describe(fw::FieldVisitor& f) {
  static constexpr const char* kNombres[10] = {"carita1", "carita2", "carita3", "carita4", "carita5",
                                               "carita6", "carita7", "carita8", "carita9", "carita10"};
  auto caritas = Caritas();
  for (std::size_t k = 0; k < caritas.size(); ++k) f.Field(kNombres[k], *caritas[k]);
}

void gestorCaritas::OnFirstTick() {
  for (auto* carita : Caritas())
    if (*carita) (*carita)->SetActive(false);
  StartRoutine(_MostrarCaritas());
}

fw::Routine gestorCaritas::_MostrarCaritas() {
  co_await fw::WaitSeconds{2.0f};
  for (auto* carita : Caritas()) {
    if (*carita) (*carita)->SetActive(true);
    // The wait also follows an unset face, so the others keep their times: carita3 appears at 6 s,
    // carita10 at 20 s.
    co_await fw::WaitSeconds{2.0f};
  }
}
