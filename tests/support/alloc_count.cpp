/*
 * Counts heap allocations through AddressSanitizer's malloc hook: Install registers the hooks,
 * Start zeroes the count and turns counting on, Stop turns it off and returns the count. Outside
 * such a build Install returns false and nothing is counted.
 */
#include "support/alloc_count.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator hooks (sanitizer/allocator_interface.h).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                        void (*free_hook)(const volatile void*));
#endif

namespace alloccount {
namespace {

bool g_counting = false;
long g_count = 0;
[[maybe_unused]] void OnMalloc(const volatile void*, size_t) {
  if (g_counting) ++g_count;
}
[[maybe_unused]] void OnFree(const volatile void*) {}

}  // namespace

bool Install() {
#if defined(__SANITIZE_ADDRESS__)
  // The function-local static registers the hooks on the first call only and keeps that result.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  return installed;
#else
  return false;
#endif
}

void Start() {
  g_count = 0;
  g_counting = true;
}

long Stop() {
  g_counting = false;
  return g_count;
}

}  // namespace alloccount
