#include "framework/animation/animator.h"

namespace fw {

void Animator::Describe(FieldVisitor& f) { f.Field("controller", controller_); }

void Animator::SetBool(std::string_view name, bool value) {
  auto it = flags_.find(name);
  if (it == flags_.end())
    flags_.emplace(std::string(name), value);
  else
    it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = flags_.find(name);
  return it != flags_.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
  auto pending = pendingTriggers_.find(name);
  if (pending == pendingTriggers_.end())
    pendingTriggers_.emplace(std::string(name), 1);
  else
    pending->second = 1;  // a trigger is a latch, not a counter
  auto fired = firedTriggers_.find(name);
  if (fired == firedTriggers_.end())
    firedTriggers_.emplace(std::string(name), 1);
  else
    ++fired->second;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto it = pendingTriggers_.find(name);
  if (it == pendingTriggers_.end() || it->second == 0) return false;
  it->second = 0;
  return true;
}

int Animator::triggerCount(std::string_view name) const {
  auto it = firedTriggers_.find(name);
  return it == firedTriggers_.end() ? 0 : it->second;
}

}  // namespace fw
