#include "framework/animation/animator.h"

#include "framework/animation/animation_controller.h"
#include "framework/animation/animation_library.h"

namespace fw {
namespace {
// Float frame times do not add up exactly (20 x 0.02f is not 0.4f): a
// one-shot ends when less than this is left, not one frame late.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

void Animator::Describe(FieldVisitor& f) {
  f.Field("controller", controller_);
}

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

void Animator::SetController(std::string name) {
  if (name == controller_) return;
  controller_ = std::move(name);
  resolved_ = false;
  looked_ = false;
}

void Animator::Preload(AnimationLibrary& library) {
  if (looked_) return;
  looked_ = true;
  found_ = library.Find(controller_);
  // Bound now, so the frame that first shows the object allocates nothing.
  BindRules(found_);
}

void Animator::BindRules(const AnimationController* table) {
  if (table == boundTable_) return;
  boundTable_ = table;
  flagSlots_.clear();
  triggerSlots_.clear();
  if (!table) return;
  // Every name the table reads is entered: an entry that was never set reads
  // as unset, so nothing else changes, and setting one later finds its slot
  // instead of allocating one mid-match.
  for (const AnimationFlagRule& rule : table->flagRules())
    flagSlots_.push_back(&flags_.try_emplace(rule.flag, false).first->second);
  for (const AnimationTriggerRule& rule : table->triggerRules()) {
    triggerSlots_.push_back(&pendingTriggers_.try_emplace(rule.trigger, 0).first->second);
    firedTriggers_.try_emplace(rule.trigger, 0);
  }
}

void Animator::Step(float dt, AnimationLibrary& library) {
  if (!resolved_) {
    resolved_ = true;
    Preload(library);
    Step(dt, found_);
    return;
  }
  Step(dt, table_);
}

void Animator::Step(float dt, const AnimationController* table) {
  if (table != table_) {
    table_ = table;
    started_ = false;
    BindRules(table_);
  }
  if (!table_) {
    effect_ = AnimationEffect{};
    effectStale_ = false;
    state_ = -1;
    return;
  }
  if (started_ && !(dt > 0.0f)) return;

  bool restart = !started_;
  if (started_) {
    stateTime_ += dt;
    if (oneShot_ >= 0) {
      oneShotLeft_ -= dt;
      if (oneShotLeft_ <= kTimeSlack) oneShot_ = -1;
    }
  }
  // Every trigger fired since the last step is taken; the first rule in the
  // table wins when several came together.
  int fired = -1;
  float firedDuration = 0.0f;
  const std::vector<AnimationTriggerRule>& triggers = table_->triggerRules();
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    int& pending = *triggerSlots_[i];
    if (pending == 0) continue;
    pending = 0;  // taken, as ConsumeTrigger would
    if (fired < 0) {
      fired = triggers[i].state;
      firedDuration = triggers[i].duration;
    }
  }
  if (fired >= 0) {
    oneShot_ = fired;
    oneShotLeft_ = firedDuration;
    restart = true;  // a trigger replays its state from the start
  }

  int target = oneShot_;
  if (target < 0) {
    target = table_->initialState();
    const std::vector<AnimationFlagRule>& flags = table_->flagRules();
    for (std::size_t i = 0; i < flags.size(); ++i)
      if (*flagSlots_[i]) {
        target = flags[i].state;
        break;
      }
  }
  if (restart || target != state_) {
    state_ = target;
    stateTime_ = 0.0f;
  }
  started_ = true;
  effectStale_ = true;
}

const AnimationEffect& Animator::effect() const {
  if (effectStale_) {
    effectStale_ = false;
    table_->Evaluate(state_, stateTime_, effect_);
  }
  return effect_;
}

std::string_view Animator::currentState() const {
  if (!table_ || state_ < 0) return {};
  return table_->states()[static_cast<std::size_t>(state_)].name;
}

void Animator::OnActivated() {
  started_ = false;
  oneShot_ = -1;
  oneShotLeft_ = 0.0f;
  stateTime_ = 0.0f;
  if (table_) {
    state_ = table_->initialState();
    effectStale_ = true;
  }
}

}  // namespace fw
