/*
 * Writes a `Result` as its error, its value or the word success, with messages quoted by
 * GoogleTest's own printer.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "platform/result.hpp"

namespace tessellon {

// GoogleTest prints results in failure messages through these.
inline void PrintTo(const Error& error, std::ostream* out) {
  *out << "error(origin " << static_cast<int>(error.origin) << ": "
       << ::testing::PrintToString(error.message) << ")";
}

template <typename T>
void PrintTo(const Result<T>& result, std::ostream* out) {
  if (!result) return PrintTo(result.error(), out);
  // A `Result<void>` has no value to print, and the branch not taken is not instantiated.
  if constexpr (std::is_void_v<T>) {
    *out << "success";
  } else {
    *out << ::testing::PrintToString(*result);
  }
}

}  // namespace tessellon
