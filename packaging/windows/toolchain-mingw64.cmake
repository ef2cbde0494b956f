# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread model: the win32
# one has no std::thread). Used for Qt, the libraries built beside it and Pakvista itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(PAKVISTA_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${PAKVISTA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PAKVISTA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PAKVISTA_MINGW}-windres)
set(CMAKE_AR ${PAKVISTA_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PAKVISTA_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from MinGW's folder and from the prefixes of the libraries built for
# Windows beside it (Qt, pugixml, GoogleTest: PAKVISTA_WINDOWS_PREFIXES, a list); programs run
# on this machine.
set(PAKVISTA_WINDOWS_PREFIXES "${PAKVISTA_WINDOWS_PREFIXES}" CACHE STRING "Prefixes of libraries built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PAKVISTA_WINDOWS_PREFIXES)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${PAKVISTA_MINGW} ${PAKVISTA_WINDOWS_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${PAKVISTA_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
