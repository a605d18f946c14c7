# The web page: quorvantel.js and quorvantel.wasm, which the page's script loads, the page
# itself (index.html, with its style and script), the icon as its favicon, the page in one
# file (quorvantel.html, which opens from a disk), and the release archive
# quorvantel-<version>-web.zip that carries them with the licence. Included from the
# browser branch of the top-level CMakeLists.txt once the quorvantel target exists; every
# file of the page lands at the top of the build tree, which is what scripts/serve-web.sh
# serves.

# The favicon is the program's icon, drawn by quorvantel-icon on the build machine, which
# this build cannot run: scripts/build-web.sh builds it in build-icon/ first and passes it
# as QUORVANTEL_ICON_TOOL.
set(QUORVANTEL_ICON_TOOL "" CACHE FILEPATH "quorvantel-icon, built for the build machine")
if(NOT QUORVANTEL_ICON_TOOL OR NOT EXISTS "${QUORVANTEL_ICON_TOOL}")
  message(FATAL_ERROR "The web page needs its icon: build quorvantel-icon on this machine "
    "and pass -DQUORVANTEL_ICON_TOOL=/path/to/quorvantel-icon (scripts/build-web.sh does both)")
endif()

# The program runs on the page's thread. Its modal run and its rest block, so the module is
# built to hand the thread back to the browser while it sleeps and to take it up again
# where it left off (Asyncify), with room for the calls it unwinds; the calls that
# sleep are the browser clock's wait (src/platform/portable/clock/browser_clock.js) and the
# canvas's wait for a change of the page during a rest (canvas_library.js). What
# the page needs of it and nothing more: no file system, the web only, the small allocator
# (the program allocates little once it runs); an optimised link keeps no symbols. The
# picture's memory grows with the device pixel ratio.
set(BROWSER_CLOCK_LIBRARY ${CMAKE_SOURCE_DIR}/src/platform/portable/clock/browser_clock.js)
set(PROGRAM_LINK_OPTIONS
  "SHELL:--js-library ${BROWSER_CLOCK_LIBRARY}"
  -sASYNCIFY -sASYNCIFY_IMPORTS=[quorvantel_clock_wait_until,quorvantel_canvas_wait_for_change]
  -sASYNCIFY_STACK_SIZE=16384
  -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc -sALLOW_MEMORY_GROWTH=1
  -sINCOMING_MODULE_JS_API=[canvas,print,printErr,instantiateWasm,onAbort,onCanvasPresent,onCanvasClosed]
  -flto -Oz)
set_property(TARGET quorvantel APPEND PROPERTY LINK_DEPENDS ${BROWSER_CLOCK_LIBRARY})
target_link_options(quorvantel PRIVATE ${PROGRAM_LINK_OPTIONS})

# The same program with its code inside its script (base64), for the page in one file,
# quorvantel.html, which a browser opens from a disk: there it may fetch nothing.
add_executable(quorvantel-single-file ${CMAKE_SOURCE_DIR}/src/platform/portable/portable_main.cpp)
target_link_libraries(quorvantel-single-file PRIVATE qv_program_run)
set_property(TARGET quorvantel-single-file APPEND PROPERTY LINK_DEPENDS ${BROWSER_CLOCK_LIBRARY})
target_link_options(quorvantel-single-file PRIVATE ${PROGRAM_LINK_OPTIONS} -sSINGLE_FILE=1)

set(PAGE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PAGE_FILES index.html manifest.webmanifest service-worker.js)
set(PAGE_OUTPUTS)
foreach(file ${PAGE_FILES})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PAGE_SOURCE_DIR}/${file} ${CMAKE_BINARY_DIR}/${file}
    DEPENDS ${PAGE_SOURCE_DIR}/${file}
    VERBATIM)
  list(APPEND PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/${file})
endforeach()

set(FAVICON ${CMAKE_BINARY_DIR}/favicon.png)
add_custom_command(OUTPUT ${FAVICON}
  COMMAND ${QUORVANTEL_ICON_TOOL} --png 32 ${FAVICON}
  DEPENDS ${QUORVANTEL_ICON_TOOL}
  COMMENT "Drawing the favicon"
  VERBATIM)

# The icons the manifest names, for a browser that installs the page.
set(PAGE_ICONS ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png)
add_custom_command(OUTPUT ${PAGE_ICONS}
  COMMAND ${QUORVANTEL_ICON_TOOL} --png 192 ${CMAKE_BINARY_DIR}/icon-192.png
    --png 512 ${CMAKE_BINARY_DIR}/icon-512.png
  DEPENDS ${QUORVANTEL_ICON_TOOL}
  COMMENT "Drawing the manifest's icons"
  VERBATIM)

# The page in one file: index.html with the program's script (its code inside) and the
# favicon in it (web/single_file.py). emcc itself runs on Python, so the build has it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SINGLE_FILE_PAGE ${CMAKE_BINARY_DIR}/quorvantel.html)
add_custom_command(OUTPUT ${SINGLE_FILE_PAGE}
  COMMAND Python3::Interpreter ${PAGE_SOURCE_DIR}/single_file.py ${PAGE_SOURCE_DIR}/index.html
    ${CMAKE_BINARY_DIR}/quorvantel-single-file.js ${FAVICON} ${SINGLE_FILE_PAGE}
  DEPENDS ${PAGE_SOURCE_DIR}/single_file.py ${PAGE_SOURCE_DIR}/index.html quorvantel-single-file
    ${FAVICON}
  COMMENT "Making the page in one file, quorvantel.html"
  VERBATIM)

# The archive's files sit at its top, with no folder around them: unpacked into any
# folder of a static web host, they are the page.
set(WEB_ARCHIVE ${CMAKE_BINARY_DIR}/quorvantel-${PROJECT_VERSION}-web.zip)
set(WEB_ARCHIVE_STAGING ${CMAKE_BINARY_DIR}/web-release)
set(WEB_ARCHIVE_FILES ${PAGE_FILES} quorvantel.js quorvantel.wasm favicon.png icon-192.png
  icon-512.png quorvantel.html LICENSE)
file(MAKE_DIRECTORY ${WEB_ARCHIVE_STAGING})
add_custom_command(OUTPUT ${WEB_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E copy ${PAGE_OUTPUTS} ${FAVICON} ${PAGE_ICONS}
    ${CMAKE_BINARY_DIR}/quorvantel.js
    ${CMAKE_BINARY_DIR}/quorvantel.wasm ${SINGLE_FILE_PAGE} ${CMAKE_SOURCE_DIR}/LICENSE
    ${WEB_ARCHIVE_STAGING}/
  COMMAND ${CMAKE_COMMAND} -E rm -f ${WEB_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${WEB_ARCHIVE} --format=zip -- ${WEB_ARCHIVE_FILES}
  WORKING_DIRECTORY ${WEB_ARCHIVE_STAGING}
  DEPENDS quorvantel ${PAGE_OUTPUTS} ${FAVICON} ${PAGE_ICONS} ${SINGLE_FILE_PAGE}
    ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${WEB_ARCHIVE}"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${PAGE_OUTPUTS} ${FAVICON} ${PAGE_ICONS} ${SINGLE_FILE_PAGE}
  ${WEB_ARCHIVE})
