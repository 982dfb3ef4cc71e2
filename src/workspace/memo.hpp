#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "workspace/fields.hpp"

namespace tessellon {

// When each field last changed, on one counter that only grows, so that the latest change among
// a set of fields names the state of those fields.
class FieldRevisions {
 public:
  void mark(FieldSet fields) {
    ++counter_;
    for (; fields != 0; fields &= fields - 1) stamps_[std::countr_zero(fields)] = counter_;
  }
  std::uint64_t latest(FieldSet fields) const {
    std::uint64_t stamp = 0;
    for (; fields != 0; fields &= fields - 1) {
      stamp = std::max(stamp, stamps_[std::countr_zero(fields)]);
    }
    return stamp;
  }

 private:
  std::uint64_t counter_ = 0;
  std::array<std::uint64_t, 64> stamps_{};
};

// A derived value kept with the key of the inputs it was computed from; computed again only when
// asked with another key.
template <typename T, typename Key = std::uint64_t>
class Memo {
 public:
  template <typename Compute>
  const T& get(const Key& key, Compute&& compute) const {
    if (!value_ || key_ != key) {
      value_.emplace(std::forward<Compute>(compute)());
      key_ = key;
      ++computations_;
    }
    return *value_;
  }
  std::size_t computations() const { return computations_; }

 private:
  mutable std::optional<T> value_;
  mutable Key key_{};
  mutable std::size_t computations_ = 0;
};

}  // namespace tessellon
