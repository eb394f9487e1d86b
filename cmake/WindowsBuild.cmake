# The cross-build for 64-bit Windows: where the libraries built for mingw lie, and how the build's
# Windows programs (tests, the discovery of GoogleTest cases) run on this machine, under Wine.

# The mingw tree that the toolchain file names, before the prefixes join it.
list(GET CMAKE_FIND_ROOT_PATH 0 TWINFOLD_MINGW_ROOT)
# pkg-config must not hand the build machine's own libraries to the cross compiler: only the mingw
# tree and the prefixes of CMAKE_PREFIX_PATH (the cache of scripts/build-windows.sh) count.
set(ENV{PKG_CONFIG_LIBDIR} "${TWINFOLD_MINGW_ROOT}/lib/pkgconfig")
# The prefixes are roots of Windows libraries too, so that the libraries pkg-config names there are
# found where they lie rather than looked for inside the mingw tree.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})

# Folders that hold the DLLs the programs load: Qt and minizip from the cache, zlib and winpthread
# from the mingw tree, libstdc++ and libgcc_s from the compiler's own folder.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE TWINFOLD_MINGW_STDCXX_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(TWINFOLD_MINGW_COMPILER_DLL_DIR ${TWINFOLD_MINGW_STDCXX_DLL} DIRECTORY)
set(TWINFOLD_WINDOWS_DLL_DIRS)
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    if(EXISTS ${prefix}/bin)
        list(APPEND TWINFOLD_WINDOWS_DLL_DIRS ${prefix}/bin)
    endif()
endforeach()
list(APPEND TWINFOLD_WINDOWS_DLL_DIRS ${TWINFOLD_MINGW_ROOT}/lib ${TWINFOLD_MINGW_COMPILER_DLL_DIR})

# Qt's Russian texts come from the build machine's Qt (the Qt for mingw is built without its
# translations): the release ships them, and the test programs read them where they lie.
find_file(TWINFOLD_QTBASE_RU qtbase_ru.qm PATHS /usr/share/qt6/translations NO_CACHE NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Every Windows program of the build runs through build/wine-run: a Wine prefix of this build's own
# (made on first use, under a lock, since ctest starts several tests at once), the DLL folders on
# WINEPATH, and no Wine debug chatter in the tests' output.
find_program(TWINFOLD_WINE wine REQUIRED)
set(TWINFOLD_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
string(REPLACE ";" "\\;" TWINFOLD_WINEPATH_UNIX "${TWINFOLD_WINDOWS_DLL_DIRS}")
set(TWINFOLD_WINEPATH)
foreach(dir IN LISTS TWINFOLD_WINDOWS_DLL_DIRS)
    string(REPLACE "/" "\\" windowsDir "Z:${dir}")
    list(APPEND TWINFOLD_WINEPATH ${windowsDir})
endforeach()
string(REPLACE ";" "\\;" TWINFOLD_WINEPATH "${TWINFOLD_WINEPATH}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
# The GoogleTest programs run through build/wine-test-run, which starts a program again when Wine
# could not start it (tests/CMakeLists.txt gives it to them).
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-test-run.sh.in ${CMAKE_BINARY_DIR}/wine-test-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Listing a test program's cases means starting it under Wine; that waits for ctest instead of
# slowing every build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Qt for Windows is built without zstd, which the build machine's rcc would compress resources with.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)
