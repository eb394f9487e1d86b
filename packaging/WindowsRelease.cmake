# The portable Windows release: one folder with twinfold.exe, tablefold.exe and everything they load,
# packed as
#   twinfold-VERSION-windows-x64.zip  (cpack -G ZIP in the build folder; scripts/build-windows.sh)
# It runs from wherever it is unpacked, with nothing installed: the configuration and the error log
# lie beside the executable, as the program keeps them on Windows.

# Tablefold beside Twinfold, where the Run column looks for it first.
install(TARGETS twinfold tablefold RUNTIME DESTINATION .)

# Qt: the three libraries, the windows platform plugin, the native style; no image format plugin,
# since the program decodes its own icons and cursors, and BMP and PNG are built into QtGui.
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION plugins/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION plugins/styles)
# Qt's Russian texts (message box buttons, the file picker), which the program loads at start from
# Qt's translations folder; qt.conf puts that folder and the plugins beside the executable.
install(FILES ${TWINFOLD_QTBASE_RU} DESTINATION translations)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/windows/qt.conf DESTINATION .)

# minizip and zlib, and the mingw runtime: C++ library, unwinder, threads.
find_file(TWINFOLD_MINIZIP_DLL libminizip-1.dll PATHS ${MINIZIP_PREFIX}/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(TWINFOLD_ZLIB_DLL zlib1.dll PATHS ${TWINFOLD_MINGW_ROOT}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(TWINFOLD_WINPTHREAD_DLL libwinpthread-1.dll PATHS ${TWINFOLD_MINGW_ROOT}/lib NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${TWINFOLD_MINIZIP_DLL} ${TWINFOLD_ZLIB_DLL} ${TWINFOLD_WINPTHREAD_DLL}
        ${TWINFOLD_MINGW_COMPILER_DLL_DIR}/libstdc++-6.dll ${TWINFOLD_MINGW_COMPILER_DLL_DIR}/libgcc_s_seh-1.dll
        DESTINATION .)

# Debian ships the mingw runtime with its debug sections (libstdc++ alone weighs 23 MB with them).
install(CODE "
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll libminizip-1.dll)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dll}\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")

# Texts for Windows users, with Windows line ends (Notepad of Windows 8.1 shows LF text as one line).
# copy_with_crlf(SOURCE TARGET): TARGET in this build folder, the text of SOURCE with CR LF.
function(copy_with_crlf source target)
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/windows/${target} "${text}")
endfunction()

# The README for Windows users, and the notice of Twinfold's own.
string(REGEX REPLACE "^([0-9.]+).*" "\\1" TWINFOLD_QT_VERSION "${Qt6_VERSION}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/windows/README.lf @ONLY)
copy_with_crlf(${CMAKE_CURRENT_BINARY_DIR}/windows/README.lf README.txt)
copy_with_crlf(${CMAKE_CURRENT_SOURCE_DIR}/copyright COPYRIGHT.txt)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt ${CMAKE_CURRENT_BINARY_DIR}/windows/COPYRIGHT.txt
        DESTINATION .)

# The licences of what the zip ships, from the Debian packages the build takes them from (their
# copyright files, and the full texts of the GNU licences those name).
set(TWINFOLD_RELEASE_LICENSES
    "Qt.txt=/usr/share/doc/libqt6core6/copyright"
    "LGPL-3.txt=/usr/share/common-licenses/LGPL-3"
    "GPL-3.txt=/usr/share/common-licenses/GPL-3"
    "GPL-2.txt=/usr/share/common-licenses/GPL-2"
    "zlib.txt=/usr/share/doc/libz-mingw-w64/copyright"
    "minizip.txt=/usr/share/doc/libminizip1/copyright"
    "GCC-runtime.txt=/usr/share/doc/gcc-mingw-w64-base/copyright"
    "winpthread.txt=/usr/share/doc/mingw-w64-x86-64-dev/copyright")
foreach(pair IN LISTS TWINFOLD_RELEASE_LICENSES)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "The licence ${name} comes from ${source}, which is missing: run scripts/install-deps.sh")
    endif()
    copy_with_crlf(${source} licenses/${name})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/windows/licenses/${name} DESTINATION licenses)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME twinfold)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME twinfold-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)
