#include "framework/runtime/routine.h"

#include "framework/runtime/behaviour.h"
#include "framework/runtime/clock.h"
#include "framework/runtime/engine.h"

namespace fw {
namespace {
// Game time adds up frame times in double precision; a wait of 0.5 s at 1/60 s
// frames must end on the 30th frame, not the 31st, so allow rounding noise.
constexpr double kWaitTolerance = 1e-6;
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::Seconds;
  p.resumeAt = p.scheduler->clock().time() + static_cast<double>(seconds);
  p.issuedFrame = p.scheduler->clock().frameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::Frame;
  p.issuedFrame = p.scheduler->clock().frameCount();
}

RoutineFramePool* FramePoolOf(const Behaviour& behaviour) {
  return behaviour.attached() ? &behaviour.engine().routines().framePool() : nullptr;
}

namespace {
// Room taken up front for the routines a scene keeps going at once and for
// their frames, so that starting one in play (a drop, a pop-up) finds a block
// and a slot ready instead of growing the heap on a frame.
constexpr std::size_t kSlotRoom = 128;
constexpr std::size_t kFramesPerClassAtStart = 8;
}  // namespace

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) {
  slots_.reserve(kSlotRoom);
  framePool_.Reserve(kFramesPerClassAtStart);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& slot : slots_)
    if (slot.handle) slot.handle.destroy();
}

void RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().scheduler = this;
  slots_.push_back({h, &owner, false});
  ++owner.liveRoutines_;
  Resume(slots_.size() - 1);
  if (depth_ == 0) Collect();
}

void RoutineScheduler::Finish(Slot& slot) {
  if (slot.cancelled) return;
  slot.cancelled = true;
  --slot.owner->liveRoutines_;
  dirty_ = true;
}

void RoutineScheduler::Resume(std::size_t index) {
  Routine::Handle h = slots_[index].handle;
  h.promise().wait = Routine::promise_type::Wait::None;
  ++depth_;
  h.resume();
  --depth_;
  // slots_ may have grown while the routine ran; re-index rather than keep a reference.
  if (h.done()) {
    Finish(slots_[index]);
    if (auto error = h.promise().error) {
      h.promise().error = nullptr;
      std::rethrow_exception(error);
    }
  }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  for (auto& slot : slots_)
    if (slot.owner == &owner) Finish(slot);
}

void RoutineScheduler::ResumeDue() {
  const double now = clock_.time();
  const std::uint64_t frame = clock_.frameCount();
  ++depth_;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].cancelled) continue;
    const auto& p = slots_[i].handle.promise();
    if (p.issuedFrame >= frame) continue;  // waited in this very frame
    using Wait = Routine::promise_type::Wait;
    const bool due = p.wait == Wait::Frame || (p.wait == Wait::Seconds && now + kWaitTolerance >= p.resumeAt);
    if (due) Resume(i);
  }
  --depth_;
  Collect();
}

void RoutineScheduler::Collect() {
  if (!dirty_ || depth_ > 0) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].cancelled) {
      slots_[i].handle.destroy();
    } else {
      slots_[kept++] = slots_[i];
    }
  }
  slots_.resize(kept);
  dirty_ = false;
}

std::size_t RoutineScheduler::liveCount() const {
  std::size_t n = 0;
  for (auto& slot : slots_)
    if (!slot.cancelled) ++n;
  return n;
}

}  // namespace fw
