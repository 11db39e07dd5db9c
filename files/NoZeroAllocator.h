#pragma once
// An allocator under which a container leaves the elements it adds by resize() as they come, where
// std::allocator would zero them: for a buffer that is always written before it is read. The file
// buffers are a few hundred kilobytes, made anew for every file opened; zeroing them was most of the
// time a conversion of a small file took in the sanitizer build.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace quarnel {

template <typename T>
class NoZeroAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = NoZeroAllocator<U>;
  };

  NoZeroAllocator() = default;
  template <typename U>
  explicit NoZeroAllocator(const NoZeroAllocator<U>& /*other*/) noexcept {}

  // Default-initialised, not value-initialised: for a byte, nothing is written.
  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

}  // namespace quarnel
