# Build variants that CI uses to catch faults the ordinary build lets through.

# Warnings as errors: a new warning fails the build instead of scrolling past in the log.
option(TWINFOLD_WERROR "Treat compiler warnings as errors" OFF)
if(TWINFOLD_WERROR)
  add_compile_options(-Werror)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer over everything, tests included. No recovery: the
# first report ends the process with an error, so the test that caused it fails.
option(TWINFOLD_SANITIZE "Build with -fsanitize=address,undefined" OFF)
if(TWINFOLD_SANITIZE)
  set(TWINFOLD_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${TWINFOLD_SANITIZER_FLAGS} -fno-omit-frame-pointer)
  add_link_options(${TWINFOLD_SANITIZER_FLAGS})
endif()

# libFuzzer targets (fuzz/), clang only. The libraries get the fuzzer's coverage hooks and the
# sanitizers; only the fuzz targets link libFuzzer's main.
option(TWINFOLD_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)
if(TWINFOLD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TWINFOLD_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
