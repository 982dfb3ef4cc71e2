#pragma once

#include <memory>

namespace tessellon {

// Gives a handle back to the C library that made it, with that library's own function.
template <auto release>
struct Releaser {
  template <typename Handle>
  void operator()(Handle* handle) const noexcept {
    release(handle);
  }
};

// Owns one handle, or one reference to it; a null handle is never released. release() hands
// the handle to a C function that takes it over.
template <typename Handle, auto release>
using Owner = std::unique_ptr<Handle, Releaser<release>>;

}  // namespace tessellon
