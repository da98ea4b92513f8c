# One library per source folder. Sources are globbed so that adding a file needs no CMake edit;
# a folder without .cpp files yet becomes an interface library carrying its include path and deps.

function(fizz_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(EMSCRIPTEN)
    # The desktop backends' members (a database, a descriptor, a child's pid) are declared in
    # headers both platforms share; the browser's backends leave them unused.
    target_compile_options(${target} PRIVATE -Wno-unused-private-field)
  endif()
  if(FIZZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(FIZZ_SANITIZE)
    # g++ 12 reports false maybe-uninitialized warnings inside libstdc++ (std::regex, std::function)
    # once ASan instruments them; the release build keeps the warning.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()

if(FIZZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

include(EngineLayers)
include(GameLayers)

# Keeps the sources of this build's platform in `var`: the files below a web/ folder are the
# browser's backends; the ones FIZZ_DESKTOP_BACKENDS names (cmake/Web.cmake) are the desktop's.
function(fizz_platform_sources var)
  set(kept)
  foreach(source IN LISTS ${var})
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${source}")
    if(rel MATCHES "(^|/)web/")
      if(EMSCRIPTEN)
        list(APPEND kept "${source}")
      endif()
    elseif(NOT EMSCRIPTEN OR NOT rel IN_LIST FIZZ_DESKTOP_BACKENDS)
      list(APPEND kept "${source}")
    endif()
  endforeach()
  set(${var} "${kept}" PARENT_SCOPE)
endfunction()

function(fizz_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(name MATCHES "^engine_")
    fizz_check_engine_deps(${name} ${ARG_DEPS})
  elseif(name MATCHES "^fizz_")
    fizz_check_game_deps(${name} ${ARG_DEPS})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
  fizz_platform_sources(sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    fizz_compile_options(${name})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A test program per tested folder: tests/<dir>/*_test.cpp, linked with the given libraries.
function(fizz_test_dir name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*_test.cpp")
  if(NOT sources)
    return()
  endif()
  file(GLOB support CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")
  add_executable(${name} ${sources} ${support})
  fizz_compile_options(${name})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE FIZZ_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  # Case names come from the suites' name generators (or their index), never from the printed
  # value: a struct without a printer prints its raw bytes, pointers and padding included.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
endfunction()
