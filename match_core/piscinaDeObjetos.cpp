/*
 * Builds five lists of inactive copies on the first tick, then answers each take by scanning one
 * list from the front. A caller has to activate what it receives before taking again, or the same
 * object comes back. Deactivating an object is enough to make it available once more.
 */
#include "match_core/piscinaDeObjetos.h"

#include "framework/runtime/engine.h"

void piscinaDeObjetos::Describe(fw::FieldVisitor& f) {
  f.Field("objetoPiscinado", objetoPiscinado);
  f.Field("puntosPiscinado", puntosPiscinado);
  f.Field("vidaPiscinada", vidaPiscinada);
  f.Field("_Vel_Piscinado", _Vel_Piscinado);
  f.Field("_EspC_Piscinado", _EspC_Piscinado);
}

void piscinaDeObjetos::OnCreate() {
  // Not the usual single instance: a second pool stays, fills its own lists and is never reached.
  if (!_instance) _instance = fw::Handle<piscinaDeObjetos>(this);
}

void piscinaDeObjetos::OnFirstTick() {
  Llenar(objetosPiscinados, cantidadAPiscina, objetoPiscinado);
  Llenar(puntosPiscinados, cantidadPuntosPiscinados, puntosPiscinado);
  Llenar(vidasPiscinados, cantidadVidasPiscinados, vidaPiscinada);
  Llenar(_Vel_Piscinados, cantidad_Vel_Piscinados, _Vel_Piscinado);
  Llenar(_EspC_Piscinados, cantidad_EspC_Piscinados, _EspC_Piscinado);
}

void piscinaDeObjetos::Llenar(std::vector<fw::Handle<fw::GameObject>>& lista, int cantidad,
                              const fw::TemplateRef& plantilla) {
  // The count must be zero or more, since the cast would turn a negative one into an enormous
  // size.
  lista.reserve(lista.size() + static_cast<std::size_t>(cantidad));
  for (int i = 0; i < cantidad; ++i) {
    fw::GameObject* copia = engine().Instantiate(plantilla);
    if (!copia) return;  // the engine logged why; a short pool still works
    // Coger passes over active objects, so a copy left active here would count as taken until
    // something deactivated it.
    copia->SetActive(false);
    lista.emplace_back(copia);
  }
}

fw::GameObject* piscinaDeObjetos::Coger(const std::vector<fw::Handle<fw::GameObject>>& lista) {
  for (const auto& h : lista)
    if (fw::GameObject* o = h.get(); o && !o->activeInScene()) return o;
  return nullptr;
}

fw::GameObject* piscinaDeObjetos::CogerObjetosPiscinados() { return Coger(objetosPiscinados); }
fw::GameObject* piscinaDeObjetos::CogerPuntosPiscinados() { return Coger(puntosPiscinados); }
fw::GameObject* piscinaDeObjetos::CogerVidasPiscinados() { return Coger(vidasPiscinados); }
fw::GameObject* piscinaDeObjetos::Coger_Vel_Piscinados() { return Coger(_Vel_Piscinados); }
fw::GameObject* piscinaDeObjetos::Coger_EspC_Piscinados() { return Coger(_EspC_Piscinados); }
