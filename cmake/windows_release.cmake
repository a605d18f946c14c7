# quorvantel.exe's manifest and version information, and the release archive that carries
# it. Included from the Windows branch of the top-level CMakeLists.txt once the quorvantel
# target exists.

# The version information takes the project's version; a version without a patch number
# counts it as 0.
set(QUORVANTEL_VERSION_MAJOR "${PROJECT_VERSION_MAJOR}")
set(QUORVANTEL_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
set(QUORVANTEL_VERSION_PATCH "${PROJECT_VERSION_PATCH}")
foreach(part MAJOR MINOR PATCH)
  if(QUORVANTEL_VERSION_${part} STREQUAL "")
    set(QUORVANTEL_VERSION_${part} 0)
  endif()
endforeach()
set(WINDOWS_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/windows/quorvantel_version.h.in
  ${WINDOWS_GENERATED_DIR}/quorvantel_version.h @ONLY)

# windres finds the manifest, and the version header, through the include directories.
set(WINDOWS_RESOURCE_SCRIPT ${CMAKE_SOURCE_DIR}/src/platform/windows/quorvantel.rc)
target_sources(quorvantel PRIVATE ${WINDOWS_RESOURCE_SCRIPT})
set_source_files_properties(${WINDOWS_RESOURCE_SCRIPT} PROPERTIES
  INCLUDE_DIRECTORIES "${CMAKE_SOURCE_DIR}/src/platform/windows;${WINDOWS_GENERATED_DIR}"
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/src/platform/windows/quorvantel.manifest;${WINDOWS_GENERATED_DIR}/quorvantel_version.h")

# The release archive: the program, a short README.txt and the licence. Its files sit at
# the top of the archive, with no folder around them.
set(RELEASE_ARCHIVE ${CMAKE_BINARY_DIR}/quorvantel-${PROJECT_VERSION}-windows-x64.zip)
set(RELEASE_STAGING ${CMAKE_BINARY_DIR}/release)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/windows/release_readme.txt.in
  ${RELEASE_STAGING}/README.txt @ONLY NEWLINE_STYLE CRLF)
set(RELEASE_FILES quorvantel.exe README.txt LICENSE)
add_custom_command(OUTPUT ${RELEASE_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quorvantel> ${RELEASE_STAGING}/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${RELEASE_STAGING}/
  COMMAND ${CMAKE_COMMAND} -E rm -f ${RELEASE_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${RELEASE_ARCHIVE} --format=zip -- ${RELEASE_FILES}
  WORKING_DIRECTORY ${RELEASE_STAGING}
  DEPENDS quorvantel ${RELEASE_STAGING}/README.txt ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${RELEASE_ARCHIVE}"
  VERBATIM)
add_custom_target(windows_release_archive ALL DEPENDS ${RELEASE_ARCHIVE})
