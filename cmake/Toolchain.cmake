set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_DEBUG "-O1 -g")

add_compile_options(-fPIC -Wall -Wextra -Werror -Wno-missing-field-initializers)
# GCC 12 reports these falsely inside the standard library's inlined containers.
add_compile_options("$<$<CXX_COMPILER_ID:GNU>:-Wno-restrict;-Wno-stringop-overflow;-Wno-array-bounds>")

if(KELVO_SANITIZE)
    add_compile_options(-fsanitize=${KELVO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options("$<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized;-Wno-tsan>")
    add_link_options(-fsanitize=${KELVO_SANITIZE})
    if(KELVO_SANITIZE MATCHES thread)
        # A test stops at its first race. Every program carries the suppressions and its own clone.
        set(_kelvo_test_environment ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
        file(READ ${PROJECT_SOURCE_DIR}/cmake/tsan.supp KELVO_TSAN_SUPPRESSIONS)
        configure_file(${PROJECT_SOURCE_DIR}/cmake/ThreadSanitizer.cpp.in ${PROJECT_BINARY_DIR}/ThreadSanitizer.cpp @ONLY)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/tsan.supp)
        set(_kelvo_program_sources ${PROJECT_BINARY_DIR}/ThreadSanitizer.cpp)
    endif()
endif()

# The fuzz targets of tests/fuzz, for libFuzzer. Everything is built with its coverage counters.
option(KELVO_FUZZ "Build the fuzz targets (clang only)" OFF)
if(KELVO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KELVO_FUZZ needs clang: CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    # Without these two allowances nothing that uses a precompiled header is cached.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()
add_link_options(-Wl,--as-needed)
