# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (POSIX threads,
# for std::thread), against the static libraries that
# scripts/windows/build-libraries puts under SORVANTA_WINDOWS_PREFIX.
# Programs built with it run on Linux through Wine (tests, generators).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

if(NOT SORVANTA_WINDOWS_PREFIX)
    set(SORVANTA_WINDOWS_PREFIX $ENV{SORVANTA_WINDOWS_PREFIX})
endif()
if(NOT SORVANTA_WINDOWS_PREFIX)
    message(FATAL_ERROR "Set SORVANTA_WINDOWS_PREFIX to the folder of the Windows libraries "
                        "(scripts/windows/build-libraries prints it)")
endif()
# Try-compile projects see the toolchain file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SORVANTA_WINDOWS_PREFIX)
set(ENV{SORVANTA_WINDOWS_PREFIX} ${SORVANTA_WINDOWS_PREFIX})

# Only the prefix and the compiler's own folder: nothing of the build
# machine's libraries leaks into a Windows program.
set(CMAKE_FIND_ROOT_PATH ${SORVANTA_WINDOWS_PREFIX} /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${SORVANTA_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")

# Self-contained programs: the C and C++ runtimes and winpthreads linked in,
# so a program needs only Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(SORVANTA_WINE NAMES wine)
if(SORVANTA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SORVANTA_WINE})
endif()
