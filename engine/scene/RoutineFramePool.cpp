#include "engine/scene/RoutineFramePool.h"

#include <array>
#include <new>
#include <utility>

namespace engine {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled

struct FreeFrame {
  FreeFrame* next;
};

// One pool per thread: a world and its routines live on one thread, and parallel headless races
// each run their own. Whatever is kept goes back to the heap when the thread ends.
class FramePool {
 public:
  FramePool() = default;
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;
  ~FramePool() {
    while (arenas_)
      ::operator delete(std::exchange(arenas_, arenas_->next));
  }

  static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

  void* Take(std::size_t size) {
    const std::size_t cls = ClassOf(size);
    if (cls >= kClasses) return ::operator new(size);
    if (FreeFrame* frame = lists_[cls]) {
      lists_[cls] = frame->next;
      --spare_;
      return frame;
    }
    return Carve(cls * kGranule);
  }

  void Give(void* frame, std::size_t size) noexcept {
    const std::size_t cls = ClassOf(size);
    if (cls >= kClasses) {
      ::operator delete(frame);
      return;
    }
    lists_[cls] = new (frame) FreeFrame{lists_[cls]};
    ++spare_;
  }

  std::size_t spare() const { return spare_; }

 private:
  // New frames are cut from large blocks, so that the first occurrence of a routine costs no
  // allocation either once the first block exists. Blocks go back to the heap with the pool.
  struct Arena {
    Arena* next;
  };
  static constexpr std::size_t kArenaBytes = 256 * 1024;
  static constexpr std::size_t kArenaHeader = kGranule;  // keeps the frames 64-byte aligned

  void* Carve(std::size_t bytes) {
    if (left_ < bytes) {
      void* block = ::operator new(kArenaBytes);
      arenas_ = new (block) Arena{arenas_};
      cursor_ = static_cast<unsigned char*>(block) + kArenaHeader;
      left_ = kArenaBytes - kArenaHeader;
    }
    void* frame = cursor_;
    cursor_ += bytes;
    left_ -= bytes;
    return frame;
  }

  std::array<FreeFrame*, kClasses> lists_{};
  std::size_t spare_ = 0;
  Arena* arenas_ = nullptr;
  unsigned char* cursor_ = nullptr;
  std::size_t left_ = 0;
};

FramePool& ThreadPool() {
  thread_local FramePool pool;
  return pool;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) { return ThreadPool().Take(size); }
void FreeRoutineFrame(void* frame, std::size_t size) noexcept { ThreadPool().Give(frame, size); }
std::size_t SpareRoutineFrames() { return ThreadPool().spare(); }

}  // namespace engine
