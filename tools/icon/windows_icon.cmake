# The Windows program's icon resource. The icon file is made on the build machine by
# quorvantel-icon (see icon.cmake), which the cross build cannot run: scripts/
# build-windows.sh builds it first and passes the file as QUORVANTEL_WINDOWS_ICON.
set(QUORVANTEL_WINDOWS_ICON "" CACHE FILEPATH
  "The icon file that quorvantel-icon --ico made on the build machine")
if(NOT QUORVANTEL_WINDOWS_ICON OR NOT EXISTS "${QUORVANTEL_WINDOWS_ICON}")
  message(FATAL_ERROR "The Windows program needs its icon: build quorvantel-icon on this "
    "machine and pass -DQUORVANTEL_WINDOWS_ICON=/path/to/quorvantel.ico "
    "(scripts/build-windows.sh does both)")
endif()
enable_language(RC)

# Copied under the name that icon.rc gives, at build time, so that a newer icon reaches
# the program without configuring again.
set(WINDOWS_ICON_DIR ${CMAKE_BINARY_DIR}/icon)
add_custom_command(OUTPUT ${WINDOWS_ICON_DIR}/quorvantel.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WINDOWS_ICON_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUORVANTEL_WINDOWS_ICON}
    ${WINDOWS_ICON_DIR}/quorvantel.ico
  DEPENDS ${QUORVANTEL_WINDOWS_ICON}
  VERBATIM)
set(ICON_RESOURCE ${CMAKE_SOURCE_DIR}/src/platform/windows/icon.rc)
# The resource compiler finds the icon file through its include path.
set_source_files_properties(${ICON_RESOURCE} PROPERTIES
  INCLUDE_DIRECTORIES ${WINDOWS_ICON_DIR}
  OBJECT_DEPENDS ${WINDOWS_ICON_DIR}/quorvantel.ico)
target_sources(quorvantel PRIVATE ${ICON_RESOURCE} ${WINDOWS_ICON_DIR}/quorvantel.ico)
