# Cross-building for 64-bit Windows with Debian's mingw-w64 (GCC with posix threads, so std::thread
# and std::mutex work). Libraries and headers come from the mingw tree or from prefixes named in
# CMAKE_PREFIX_PATH (the Qt and minizip caches), never from the build machine's /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TWINFOLD_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TWINFOLD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TWINFOLD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TWINFOLD_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TWINFOLD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages: the target's (Qt for mingw) and, through QT_HOST_PATH, the build machine's Qt tools.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
