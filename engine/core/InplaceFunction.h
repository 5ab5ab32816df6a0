/*
 * Holds a callable behind one pointer to a static table of functions that call, copy, move and
 * destroy it. The converting constructor chooses the inline or the heap table once; later
 * operations go through that table without knowing the callable's type. The buffer holds the
 * callable itself or, with the heap table, a pointer to it. A null table pointer means empty, so
 * the pointer and the buffer must change together.
 */
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

// A callable holder like std::function that keeps callables of up to `Capacity` bytes inside
// itself, so that storing one (a tween's getter, a delayed call) does not allocate; larger
// callables go to the heap. Copyable and movable; an empty one must not be called.
template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
 public:
  InplaceFunction() = default;
  InplaceFunction(std::nullptr_t) {}

  // Excluding InplaceFunction itself keeps this template from taking over the copy of a non-const
  // holder, which it would match better than the copy constructor does.
  template <class F, class Stored = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<Stored, InplaceFunction> &&
                                     std::is_invocable_r_v<R, Stored&, Args...>>>
  InplaceFunction(F&& f) {  // NOLINT: converts from any callable, as std::function does
    if constexpr (Fits<Stored>()) {
      new (buffer_) Stored(std::forward<F>(f));
      ops_ = &kInlineOps<Stored>;
    } else {
      *reinterpret_cast<Stored**>(buffer_) = new Stored(std::forward<F>(f));
      ops_ = &kHeapOps<Stored>;
    }
  }

  InplaceFunction(const InplaceFunction& other) : ops_(other.ops_) {
    if (ops_) ops_->copy(buffer_, other.buffer_);
  }
  // Reset destroys what the move left in `other` and makes it empty, not merely moved-from.
  InplaceFunction(InplaceFunction&& other) noexcept : ops_(other.ops_) {
    if (ops_) ops_->move(buffer_, other.buffer_);
    other.Reset();
  }
  InplaceFunction& operator=(const InplaceFunction& other) {
    if (this != &other) {
      // The copy is made first, so if it throws, the present callable is still in place.
      InplaceFunction copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      ops_ = other.ops_;
      if (ops_) ops_->move(buffer_, other.buffer_);
      other.Reset();
    }
    return *this;
  }
  InplaceFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~InplaceFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  // The const_cast lets a const holder run a callable that changes its own state, such as a
  // mutable lambda.
  R operator()(Args... args) const {
    return ops_->call(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...);
  }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from);  // leaves `from` to be destroyed
    void (*destroy)(void*);
  };

  // With the default 48 bytes, six captured 8-byte pointers fit and a seventh goes to the heap. A
  // callable whose move may throw goes there too, which keeps the holder's own moves noexcept.
  template <class F>
  static constexpr bool Fits() {
    return sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<F>;
  }

  template <class F>
  static constexpr Ops kInlineOps{
      [](void* self, Args&&... args) -> R {
        return (*static_cast<F*>(self))(std::forward<Args>(args)...);
      },
      [](void* to, const void* from) { new (to) F(*static_cast<const F*>(from)); },
      [](void* to, void* from) { new (to) F(std::move(*static_cast<F*>(from))); },
      [](void* self) { static_cast<F*>(self)->~F(); }};

  // The buffer holds an F* here, hence the double indirection. Moving leaves null behind, so the
  // destroy that follows deletes nothing.
  template <class F>
  static constexpr Ops kHeapOps{[](void* self, Args&&... args) -> R {
                                  return (**static_cast<F**>(self))(std::forward<Args>(args)...);
                                },
                                [](void* to, const void* from) {
                                  *static_cast<F**>(to) = new F(**static_cast<F* const*>(from));
                                },
                                [](void* to, void* from) {
                                  *static_cast<F**>(to) =
                                      std::exchange(*static_cast<F**>(from), nullptr);
                                },
                                [](void* self) { delete *static_cast<F**>(self); }};

  void Reset() {
    if (ops_) ops_->destroy(buffer_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buffer_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
