#include "framework/animation/animation_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <numbers>

#include "framework/animation/hex_color.h"

namespace fw {
namespace {

using nlohmann::json;

// Parsing stops at the first fault; `where` names the part of the table.
struct Parser {
  std::string& error;

  bool Fail(const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
  }
  bool OnlyKeys(const json& obj, const std::string& where, std::initializer_list<std::string_view> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (auto a : allowed) known = known || it.key() == a;
      if (!known) return Fail(where, "unknown key \"" + it.key() + "\"");
    }
    return true;
  }
  bool Number(const json& v, const std::string& where, std::string_view key, float& out) {
    if (!v.is_number()) return Fail(where, "\"" + std::string(key) + "\" must be a number");
    out = v.get<float>();
    if (!std::isfinite(out)) return Fail(where, "\"" + std::string(key) + "\" must be finite");
    return true;
  }
  bool Pair(const json& v, const std::string& where, std::string_view key, float out[2]) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return Fail(where, "\"" + std::string(key) + "\" must be two numbers");
    out[0] = v[0].get<float>();
    out[1] = v[1].get<float>();
    if (!std::isfinite(out[0]) || !std::isfinite(out[1]))
      return Fail(where, "\"" + std::string(key) + "\" must be finite");
    return true;
  }
  template <class Enum>
  bool Choice(const json& v, const std::string& where, std::string_view key,
              std::initializer_list<std::pair<std::string_view, Enum>> options, Enum& out) {
    if (v.is_string())
      for (auto& [name, value] : options)
        if (v.get<std::string>() == name) {
          out = value;
          return true;
        }
    std::string names;
    for (auto& [name, value] : options) names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return Fail(where, "\"" + std::string(key) + "\" must be one of " + names);
  }

  bool Tween(const json& t, const std::string& where, AnimationTween& out) {
    using P = AnimationTween::Property;
    using L = AnimationTween::Loop;
    using E = AnimationTween::Ease;
    if (!t.is_object()) return Fail(where, "a tween must be an object");
    if (!OnlyKeys(t, where, {"property", "from", "to", "duration", "loop", "count", "ease"})) return false;
    if (!t.contains("property") || !t.contains("to") || !t.contains("duration"))
      return Fail(where, "a tween needs \"property\", \"to\" and \"duration\"");
    if (!Choice<P>(t["property"], where, "property", {{"offset", P::Offset}, {"scale", P::Scale}, {"alpha", P::Alpha}},
                   out.property))
      return false;
    // Unnamed starts are the property's rest value.
    const bool alpha = out.property == P::Alpha;
    const float rest = out.property == P::Offset ? 0.0f : 1.0f;
    out.from[0] = out.from[1] = rest;
    if (alpha) {
      if (t.contains("from") && !Number(t["from"], where, "from", out.from[0])) return false;
      if (!Number(t["to"], where, "to", out.to[0])) return false;
    } else {
      if (t.contains("from") && !Pair(t["from"], where, "from", out.from)) return false;
      if (!Pair(t["to"], where, "to", out.to)) return false;
    }
    if (!Number(t["duration"], where, "duration", out.duration)) return false;
    if (!(out.duration > 0.0f)) return Fail(where, "\"duration\" must be above 0");
    if (t.contains("loop") &&
        !Choice<L>(t["loop"], where, "loop", {{"once", L::Once}, {"repeat", L::Repeat}, {"pingpong", L::PingPong}},
                   out.loop))
      return false;
    if (t.contains("count")) {
      if (!t["count"].is_number_integer() || t["count"].get<long long>() < 0 || t["count"].get<long long>() > 1000000)
        return Fail(where, "\"count\" must be a whole number from 0 (forever) up");
      out.count = t["count"].get<int>();
    }
    if (t.contains("ease") &&
        !Choice<E>(t["ease"], where, "ease", {{"linear", E::Linear}, {"sine", E::Sine}, {"in", E::In}, {"out", E::Out}},
                   out.ease))
      return false;
    return true;
  }

  bool State(const std::string& name, const json& s, AnimationState& out) {
    const std::string where = "state \"" + name + "\"";
    out.name = name;
    if (!s.is_object()) return Fail(where, "must be an object");
    if (!OnlyKeys(s, where, {"image", "tint", "scale", "offset", "tween"})) return false;
    if (s.contains("image")) {
      if (!s["image"].is_string() || s["image"].get<std::string>().empty())
        return Fail(where, "\"image\" must be a file name");
      out.image = s["image"].get<std::string>();
    }
    if (s.contains("tint") && (!s["tint"].is_string() || !ParseHexColor(s["tint"].get<std::string>(), out.tint)))
      return Fail(where, "\"tint\" must be \"#rrggbb\" or \"#rrggbbaa\"");
    if (s.contains("scale") && !Pair(s["scale"], where, "scale", out.scale)) return false;
    if (s.contains("offset") && !Pair(s["offset"], where, "offset", out.offset)) return false;
    if (s.contains("tween")) {
      const json& t = s["tween"];
      if (t.is_array()) {
        for (std::size_t i = 0; i < t.size(); ++i) {
          out.tweens.emplace_back();
          if (!Tween(t[i], where + " tween " + std::to_string(i + 1), out.tweens.back())) return false;
        }
      } else {
        out.tweens.emplace_back();
        if (!Tween(t, where + " tween", out.tweens.back())) return false;
      }
    }
    return true;
  }
};

float ApplyEase(AnimationTween::Ease ease, float u) {
  switch (ease) {
    case AnimationTween::Ease::Linear:
      return u;
    case AnimationTween::Ease::Sine:
      return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * u);
    case AnimationTween::Ease::In:
      return u * u;
    case AnimationTween::Ease::Out:
      return 1.0f - (1.0f - u) * (1.0f - u);
  }
  return u;
}

}  // namespace

float AnimationTween::Progress(float seconds) const {
  const float t = seconds > 0.0f ? seconds : 0.0f;
  const float passes = t / duration;
  float u = 0.0f;
  switch (loop) {
    case Loop::Once:
      u = passes >= 1.0f ? 1.0f : passes;
      break;
    case Loop::Repeat:
      u = (count > 0 && passes >= static_cast<float>(count)) ? 1.0f : passes - std::floor(passes);
      break;
    case Loop::PingPong: {
      // One cycle is there and back: two passes.
      if (count > 0 && passes >= 2.0f * static_cast<float>(count)) {
        u = 0.0f;
        break;
      }
      const float phase = passes - 2.0f * std::floor(passes / 2.0f);  // 0..2
      u = phase <= 1.0f ? phase : 2.0f - phase;
      break;
    }
  }
  return ApplyEase(ease, u);
}

std::unique_ptr<AnimationController> AnimationController::Parse(const nlohmann::json& data, std::string& error) {
  Parser p{error};
  auto table = std::make_unique<AnimationController>();
  if (!data.is_object()) {
    p.Fail("table", "must be a JSON object");
    return nullptr;
  }
  if (!p.OnlyKeys(data, "table", {"initial", "states", "flags", "triggers"})) return nullptr;
  if (!data.contains("states") || !data["states"].is_object() || data["states"].empty()) {
    p.Fail("table", "needs \"states\", an object of at least one state");
    return nullptr;
  }
  for (auto it = data["states"].begin(); it != data["states"].end(); ++it) {
    table->states_.emplace_back();
    if (!p.State(it.key(), it.value(), table->states_.back())) return nullptr;
  }
  auto stateIndex = [&](const json& v, const std::string& where, int& out) {
    if (!v.is_string()) return p.Fail(where, "\"state\" must be a state's name");
    out = table->FindState(v.get<std::string>());
    if (out < 0) return p.Fail(where, "no state named \"" + v.get<std::string>() + "\"");
    return true;
  };
  if (!data.contains("initial")) {
    p.Fail("table", "needs \"initial\", the state shown by default");
    return nullptr;
  }
  if (!stateIndex(data["initial"], "\"initial\"", table->initial_)) return nullptr;

  auto rules = [&](const char* key, const char* param, auto add) {
    if (!data.contains(key)) return true;
    const json& list = data[key];
    if (!list.is_array()) return p.Fail(std::string("\"") + key + "\"", "must be a list of rules");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = std::string(key) + " rule " + std::to_string(i + 1);
      const json& r = list[i];
      if (!r.is_object()) return p.Fail(where, "must be an object");
      if (!r.contains(param) || !r[param].is_string() || r[param].get<std::string>().empty())
        return p.Fail(where, std::string("needs \"") + param + "\", a parameter name");
      if (!r.contains("state")) return p.Fail(where, "needs \"state\"");
      int state = 0;
      if (!stateIndex(r["state"], where, state)) return false;
      if (!add(r, where, r[param].get<std::string>(), state)) return false;
    }
    return true;
  };
  const bool flagsOk =
      rules("flags", "flag", [&](const json& r, const std::string& where, std::string name, int state) {
        if (!p.OnlyKeys(r, where, {"flag", "state"})) return false;
        table->flags_.push_back({std::move(name), state});
        return true;
      });
  if (!flagsOk) return nullptr;
  const bool triggersOk =
      rules("triggers", "trigger", [&](const json& r, const std::string& where, std::string name, int state) {
        if (!p.OnlyKeys(r, where, {"trigger", "state", "duration"})) return false;
        float duration = 0.0f;
        if (!r.contains("duration")) return p.Fail(where, "needs \"duration\", in seconds");
        if (!p.Number(r["duration"], where, "duration", duration)) return false;
        if (!(duration > 0.0f)) return p.Fail(where, "\"duration\" must be above 0");
        table->triggers_.push_back({std::move(name), state, duration});
        return true;
      });
  if (!triggersOk) return nullptr;
  return table;
}

std::unique_ptr<AnimationController> AnimationController::ParseText(std::string_view text, std::string& error) {
  json data = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/false);
  if (data.is_discarded()) {
    error = "not valid JSON";
    return nullptr;
  }
  return Parse(data, error);
}

int AnimationController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

void AnimationController::Evaluate(int state, float seconds, AnimationEffect& out) const {
  out = AnimationEffect{};
  if (state < 0 || static_cast<std::size_t>(state) >= states_.size()) return;
  const AnimationState& s = states_[static_cast<std::size_t>(state)];
  out.image = s.image;
  out.tint = s.tint;
  out.scaleX = s.scale[0];
  out.scaleY = s.scale[1];
  out.offsetX = s.offset[0];
  out.offsetY = s.offset[1];
  // Tweens stack on the state's own values: offsets add, scales and alpha multiply.
  for (const AnimationTween& t : s.tweens) {
    const float e = t.Progress(seconds);
    const float a = t.from[0] + (t.to[0] - t.from[0]) * e;
    const float b = t.from[1] + (t.to[1] - t.from[1]) * e;
    switch (t.property) {
      case AnimationTween::Property::Offset:
        out.offsetX += a;
        out.offsetY += b;
        break;
      case AnimationTween::Property::Scale:
        out.scaleX *= a;
        out.scaleY *= b;
        break;
      case AnimationTween::Property::Alpha: {
        const float alpha = std::clamp(a, 0.0f, 1.0f) * static_cast<float>(out.tint.a);
        out.tint.a = static_cast<std::uint8_t>(std::lround(alpha));
        break;
      }
    }
  }
}

}  // namespace fw
