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

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/copyright DESTINATION . RENAME COPYRIGHT.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME twinfold)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME twinfold-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)
