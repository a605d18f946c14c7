# The program's icon, drawn by the program's own code with quorvantel-icon on the build
# machine. Every form of it comes from that one tool: the X11 window icon, compiled into
# the X11 display (the rule is in that display's folder, built only with it); the Windows
# icon file, which the cross build of the Windows program takes in
# (scripts/build-windows.sh); and PNGs of any size, for icons installed beside the program
# (quorvantel_icon_png below).
set(ICON_TOOL_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(qv_icon STATIC ${ICON_TOOL_DIR}/icon_picture.cpp ${ICON_TOOL_DIR}/icon_formats.cpp
  ${ICON_TOOL_DIR}/icon_arguments.cpp)
target_include_directories(qv_icon PUBLIC ${ICON_TOOL_DIR})
target_link_libraries(qv_icon PUBLIC qv_picture)
add_executable(quorvantel-icon ${ICON_TOOL_DIR}/quorvantel_icon.cpp)
target_link_libraries(quorvantel-icon PRIVATE qv_icon)

set(QUORVANTEL_ICON_DIR ${CMAKE_BINARY_DIR}/icon)
file(MAKE_DIRECTORY ${QUORVANTEL_ICON_DIR})

# quorvantel_icon_png(SIZE OUT.png): a rule that makes the icon at SIZE x SIZE pixels;
# list OUT.png among a target's sources (or a custom target's DEPENDS) to have it made.
function(quorvantel_icon_png size output)
  get_filename_component(directory ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND quorvantel-icon --png ${size} ${output}
    DEPENDS quorvantel-icon
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
endfunction()

# The Windows icon file, at 16, 32, 48 and 256 pixels, for the cross build.
add_custom_command(OUTPUT ${QUORVANTEL_ICON_DIR}/quorvantel.ico
  COMMAND quorvantel-icon --ico ${QUORVANTEL_ICON_DIR}/quorvantel.ico
  DEPENDS quorvantel-icon
  COMMENT "Drawing the Windows icon"
  VERBATIM)
add_custom_target(quorvantel-windows-icon ALL DEPENDS ${QUORVANTEL_ICON_DIR}/quorvantel.ico)
