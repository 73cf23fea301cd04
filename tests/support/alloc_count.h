// Counting the heap allocations of a stretch of a test (a battle's frames)
// through AddressSanitizer's allocator hooks.
#pragma once

namespace alloccount {

// True in an AddressSanitizer build once the hooks are in place (installed
// on the first call); false elsewhere (the caller skips).
bool Install();
// Counting from 0 until Stop, which returns the count.
void Start();
long Stop();

}  // namespace alloccount
