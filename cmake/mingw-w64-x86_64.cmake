# Cross build for 64-bit Windows with Debian's MinGW-w64 toolchain
# (g++-mingw-w64-x86-64). The POSIX thread flavour, so that the standard
# library's threads exist; linked statically below, so the programs need no
# DLL beyond the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(OMBREL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OMBREL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OMBREL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${OMBREL_MINGW}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Libraries and headers of the target only (the toolchain's own and the
# folder where the libraries built for the target were installed, which the
# try_compile projects get too); programs of the build machine.
set(OMBREL_WIN_DEPS "" CACHE PATH "Install prefix of the libraries built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OMBREL_WIN_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${OMBREL_MINGW} ${OMBREL_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the target's .pc files only, and gives what a static
# link needs (the private libraries too).
set(ENV{PKG_CONFIG_LIBDIR} "${OMBREL_WIN_DEPS}/lib/pkgconfig")
set(PKG_CONFIG_ARGN --static)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
