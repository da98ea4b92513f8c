# The browser build (emscripten): the desktop's libraries under the same target names, so that
# every module links as it does on the desktop.
#
# Header-only libraries come from Debian's packages, each by its own folder: adding all of
# /usr/include would put glibc's headers in front of emscripten's. Dear ImGui 1.86 is compiled from
# Debian's source package (tools/setup.sh unpacks it into third_party/), as Box2D is for both
# builds. SDL2, SQLite and libepoxy have no browser build here: the web backends (the web/ folders
# of engine/) take their place, over emscripten's html5.h, WebGL 2 and the page's storage.

# The whole program, compiled and linked alike: wasm's own exceptions (the game throws and catches
# across its loaders), and a heap that grows with the levels' content.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions "SHELL:-s ALLOW_MEMORY_GROWTH=1")

# The content packed into the page's files: the source tree's.
set(FIZZ_SOURCE_CONTENT_DIR "${PROJECT_SOURCE_DIR}/content")

set(FIZZ_IMGUI_VERSION 1.86)
set(FIZZ_IMGUI_SOURCE_DIR "${PROJECT_SOURCE_DIR}/third_party/imgui-${FIZZ_IMGUI_VERSION}+ds"
    CACHE PATH "Dear ImGui's source, unpacked from Debian's source package by tools/setup.sh")

# The desktop's backends, left out of the browser build; their web/ counterparts stand in.
set(FIZZ_DESKTOP_BACKENDS
    engine/platform/Display.cpp
    engine/platform/Gamepads.cpp
    engine/input/PlatformInput.cpp
    engine/io/KeyValueStore.cpp
    engine/audio/AudioDevice.cpp
    engine/services/ControllerRumble.cpp
    engine/render/GuiPlatform.cpp
    app/main.cpp)

set(FIZZ_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")

# `header_dir` of /usr/include, reachable as <name/...> without the rest of /usr/include.
function(fizz_web_header_folder target name header_dir)
  if(NOT EXISTS "${header_dir}")
    message(FATAL_ERROR "${header_dir} is missing: run tools/setup.sh (or make setup)")
  endif()
  file(MAKE_DIRECTORY "${FIZZ_WEB_INCLUDE}/${target}")
  file(CREATE_LINK "${header_dir}" "${FIZZ_WEB_INCLUDE}/${target}/${name}" SYMBOLIC)
endfunction()

fizz_web_header_folder(nlohmann nlohmann /usr/include/nlohmann)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${FIZZ_WEB_INCLUDE}/nlohmann")

fizz_web_header_folder(fmt fmt /usr/include/fmt)
add_library(fmt::fmt-header-only INTERFACE IMPORTED)
target_include_directories(fmt::fmt-header-only SYSTEM INTERFACE "${FIZZ_WEB_INCLUDE}/fmt")
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY=1)

# stb's headers are included by name, as pkg-config's -I/usr/include/stb has them on the desktop;
# Debian's libstb holds their code, which here is compiled from the same headers.
file(WRITE "${CMAKE_BINARY_DIR}/stb/stb.c.new"
     "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
     "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
file(COPY_FILE "${CMAKE_BINARY_DIR}/stb/stb.c.new" "${CMAKE_BINARY_DIR}/stb/stb.c" ONLY_IF_DIFFERENT)
add_library(stb STATIC "${CMAKE_BINARY_DIR}/stb/stb.c")
target_include_directories(stb SYSTEM PUBLIC /usr/include/stb)
target_compile_options(stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS stb)

# xxhash is one header; inline, it needs no library.
file(MAKE_DIRECTORY "${FIZZ_WEB_INCLUDE}/xxhash")
file(CREATE_LINK /usr/include/xxhash.h "${FIZZ_WEB_INCLUDE}/xxhash/xxhash.h" SYMBOLIC)
add_library(PkgConfig::XXHASH INTERFACE IMPORTED)
target_include_directories(PkgConfig::XXHASH SYSTEM INTERFACE "${FIZZ_WEB_INCLUDE}/xxhash")
target_compile_definitions(PkgConfig::XXHASH INTERFACE XXH_INLINE_ALL=1)

# nettle's headers only: the level manifest's check belongs to validate, which the page never runs,
# so nothing of the library is linked.
fizz_web_header_folder(nettle nettle /usr/include/nettle)
add_library(PkgConfig::NETTLE INTERFACE IMPORTED)
target_include_directories(PkgConfig::NETTLE SYSTEM INTERFACE "${FIZZ_WEB_INCLUDE}/nettle")

# WebGL 2 is OpenGL ES 3.0: the render code's GL header maps onto it.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY INTERFACE "${PROJECT_SOURCE_DIR}/engine/platform/web/include")
target_link_options(PkgConfig::EPOXY INTERFACE "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s MAX_WEBGL_VERSION=2")

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
add_library(PkgConfig::SQLITE3 INTERFACE IMPORTED)

if(NOT EXISTS "${FIZZ_IMGUI_SOURCE_DIR}/imgui.cpp" OR NOT EXISTS "${FIZZ_IMGUI_SOURCE_DIR}/backends/imgui_impl_opengl3.cpp")
  message(FATAL_ERROR "Dear ImGui's source is not at ${FIZZ_IMGUI_SOURCE_DIR}: run tools/setup.sh (or make setup), "
                      "which fetches Debian's source package imgui ${FIZZ_IMGUI_VERSION}")
endif()
file(STRINGS "${FIZZ_IMGUI_SOURCE_DIR}/imgui.h" imgui_version REGEX "^#define IMGUI_VERSION ")
if(NOT imgui_version MATCHES "\"${FIZZ_IMGUI_VERSION}\"")
  message(FATAL_ERROR "${FIZZ_IMGUI_SOURCE_DIR} holds Dear ImGui \"${imgui_version}\", not ${FIZZ_IMGUI_VERSION}")
endif()
add_library(imgui STATIC
            "${FIZZ_IMGUI_SOURCE_DIR}/imgui.cpp" "${FIZZ_IMGUI_SOURCE_DIR}/imgui_draw.cpp"
            "${FIZZ_IMGUI_SOURCE_DIR}/imgui_tables.cpp" "${FIZZ_IMGUI_SOURCE_DIR}/imgui_widgets.cpp"
            "${FIZZ_IMGUI_SOURCE_DIR}/backends/imgui_impl_opengl3.cpp")
target_include_directories(imgui SYSTEM PUBLIC "${FIZZ_IMGUI_SOURCE_DIR}")
target_compile_definitions(imgui PUBLIC IMGUI_IMPL_OPENGL_ES3=1)
target_compile_options(imgui PRIVATE -w)  # third-party code: its warnings are not ours to fix
add_library(PkgConfig::IMGUI ALIAS imgui)

