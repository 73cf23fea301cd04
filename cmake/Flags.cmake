# Compiler flags shared by every target. The simulation must give the same
# results on every build of one platform, so floating point is kept strict:
# no fast-math, no fused multiply-add, and the trig/sqrt calls go to libm at
# run time instead of being folded by the compiler.
add_library(tr2_flags INTERFACE)
target_compile_options(tr2_flags INTERFACE
  -Wall -Wextra
  -ffp-contract=off
  -fno-fast-math
  -fno-builtin-sin -fno-builtin-cos -fno-builtin-atan2 -fno-builtin-sqrt
  -fno-builtin-sinf -fno-builtin-cosf -fno-builtin-atan2f -fno-builtin-sqrtf)
if(TR2_SANITIZE)
  target_compile_options(tr2_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tr2_flags INTERFACE -fsanitize=address,undefined)
endif()
if(TR2_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TR2_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  target_compile_options(tr2_flags INTERFACE -fsanitize=fuzzer-no-link)
  # A fuzz build is for finding inputs, not for a debugger: line tables are
  # enough for the stack of a finding, and compile in a fraction of the time.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(tr2_flags INTERFACE -gline-tables-only)
  endif()
endif()

# lld links the large test and sanitizer programs in about half the time of
# the default linker; it is used when the compiler can reach it.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TR2_HAVE_LLD)
if(TR2_HAVE_LLD)
  target_link_options(tr2_flags INTERFACE -fuse-ld=lld)
endif()
