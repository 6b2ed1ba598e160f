// The pools of everything that falls from the enemy or floats up from a
// bucket: five fixed-size lists filled once at the first tick (31 objects)
// and handed out again and again. Free = not active in the scene; the pool
// keeps no other bookkeeping, and a take neither moves nor activates.
#pragma once

#include <string_view>
#include <vector>

#include "framework/runtime/behaviour.h"
#include "framework/runtime/field_visitor.h"
#include "framework/runtime/handle.h"
#include "framework/runtime/template.h"

class piscinaDeObjetos : public fw::Behaviour {
 public:
  static constexpr std::string_view kTypeName = "piscinaDeObjetos";
  std::string_view typeName() const override { return kTypeName; }
  /// Only the five templates are scene settings; sizes are the class's own.
  void Describe(fw::FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstTick() override;

  // Takes: the lowest-indexed free object of the pool, or nullptr when all are in use
  // (or before the first tick).
  fw::GameObject* CogerObjetosPiscinados();
  fw::GameObject* CogerPuntosPiscinados();
  fw::GameObject* CogerVidasPiscinados();
  fw::GameObject* Coger_Vel_Piscinados();
  fw::GameObject* Coger_EspC_Piscinados();

  /// The first pool registered; a second one is left alone and never reached.
  static piscinaDeObjetos* Instance() { return _instance.get(); }
  static inline fw::Handle<piscinaDeObjetos> _instance;

  std::vector<fw::Handle<fw::GameObject>> objetosPiscinados;
  int cantidadAPiscina = 10;
  std::vector<fw::Handle<fw::GameObject>> puntosPiscinados;
  int cantidadPuntosPiscinados = 10;
  std::vector<fw::Handle<fw::GameObject>> vidasPiscinados;
  int cantidadVidasPiscinados = 5;
  std::vector<fw::Handle<fw::GameObject>> _Vel_Piscinados;
  int cantidad_Vel_Piscinados = 3;
  std::vector<fw::Handle<fw::GameObject>> _EspC_Piscinados;
  int cantidad_EspC_Piscinados = 3;
  fw::TemplateRef objetoPiscinado;   // droppings
  fw::TemplateRef puntosPiscinado;   // points pop-up
  fw::TemplateRef vidaPiscinada;     // extra life
  fw::TemplateRef _Vel_Piscinado;    // speed power-up
  fw::TemplateRef _EspC_Piscinado;   // bucket power-up

 private:
  void Llenar(std::vector<fw::Handle<fw::GameObject>>& lista, int cantidad, const fw::TemplateRef& plantilla);
  static fw::GameObject* Coger(const std::vector<fw::Handle<fw::GameObject>>& lista);
};
