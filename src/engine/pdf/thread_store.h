#pragma once

#include <cstddef>

namespace kakiro::pdf {

// How much MuPDF may keep for reuse (decoded images, fonts, page lists) in
// the calling thread's context. Takes effect only before the thread's first
// MuPDF call, when its context is made; MuPDF's default is 256 MB, far more
// than a thumbnail worker needs, and every thread has a context of its own.
void limit_thread_store(std::size_t bytes);

inline constexpr std::size_t MB = std::size_t(1) << 20;

}  // namespace kakiro::pdf
