# The browser build (Debian's emscripten): the libraries scripts/web_deps.sh built from their
# Debian sources into GH_WEB_DEPS, under the target names the desktop build finds them by.
# OpenAL and WebGL2 are emscripten's own.
set(GH_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps/prefix CACHE PATH "The browser build's libraries")
if(NOT EXISTS ${GH_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "No browser libraries in ${GH_WEB_DEPS}: bash scripts/web_deps.sh builds them")
endif()

# The standard library headers libc++ 13 lacks come before its own.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web_include)
# clang 14 warns that the coroutine types it finds are the experimental ones: they are, on purpose.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(gh_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set(includes ${GH_WEB_DEPS}/include)
  foreach(dir ${ARG_INCLUDES})
    list(APPEND includes ${GH_WEB_DEPS}/include/${dir})
  endforeach()
  set(libs)
  foreach(lib ${ARG_LIBS})
    list(APPEND libs ${GH_WEB_DEPS}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${libs}"
                                           INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
                                           INTERFACE_LINK_OPTIONS "${ARG_LINK}")
endfunction()

gh_web_library(PkgConfig::SQLITE3 LIBS sqlite3)
gh_web_library(nlohmann_json::nlohmann_json)
gh_web_library(CLI11::CLI11)
gh_web_library(fmt::fmt DEFINES FMT_HEADER_ONLY)
gh_web_library(PkgConfig::BULLET INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)
gh_web_library(PkgConfig::OPENAL LINK -lopenal)
gh_web_library(PkgConfig::STB LIBS stb)
gh_web_library(PkgConfig::TINYXML2 LIBS tinyxml2)
gh_web_library(PkgConfig::IMGUI INCLUDES imgui LIBS imgui DEFINES IMGUI_IMPL_OPENGL_ES3)
gh_web_library(PkgConfig::SDL2 LIBS SDL2)
gh_web_library(OpenGL::GL LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
set(RECAST_INCLUDE_DIR ${GH_WEB_DEPS}/include/recastnavigation)
set(RECAST_LIB ${GH_WEB_DEPS}/lib/libRecast.a)
set(DETOUR_LIB ${GH_WEB_DEPS}/lib/libDetour.a)

# Thrown errors are caught (scripts, settings files): every object is built able to unwind.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The game as a page: grinhouse.js and .wasm, the content packed into grinhouse.data and mounted
# at /content, the data folder on the browser's persistent storage (web/pre.js), and our page.
function(gh_web_executable target)
  set(web ${PROJECT_SOURCE_DIR}/app/grinhouse/web)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=callMain
    "--preload-file=${PROJECT_SOURCE_DIR}/content@/content" "--pre-js=${web}/pre.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/pre.js)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy ${web}/index.html $<TARGET_FILE_DIR:${target}>/index.html)
endfunction()

# The same game for node, on the machine's own files (NODERAWFS): scenario scripts run as
#   node build/web/grinhouse-node.js --script tests/scenarios/NAME.ghs
# and find the sources' content folder by themselves.
function(gh_node_executable target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE gh_services gh_scenario CLI11::CLI11)
  target_compile_definitions(${target} PRIVATE GH_INSTALLED_SHARE="${PROJECT_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME grinhouse-node)
  set(pre ${PROJECT_SOURCE_DIR}/app/grinhouse/web/node_pre.js)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                                        -sINITIAL_MEMORY=134217728 "--pre-js=${pre}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${pre})
endfunction()
