# Box2D 2.4.1 built from Debian's source package (tools/setup.sh unpacks it with
# tools/debian-source.sh into third_party/), with fat-box margins that fit the game's pieces.
#
# Box2D keeps every shape in its broad phase inside a box fattened by b2_aabbExtension (0.1 m) and,
# for a moving body, by b2_aabbMultiplier (4) times its displacement per step. Made for bodies of
# about a metre, that turns a heap of 5.5 cm pieces into boxes twice their size, and every two
# boxes that overlap are a pair Box2D looks at each step: a pour of 400 pieces had ten for every
# two pieces that touched. 1 cm and one step's displacement fit the pieces. Box2D's length unit
# (b2_lengthUnitsPerMeter, which scales the margin with its slop and speed limit) stays 1: at 0.1
# the margins fit too, but the slop shrinks to half a millimetre and resting pieces raise so many
# time-of-impact events that a pour cost half as much again. The slop, the speed limit and every
# other constant stay as in Debian's own library.
#
# The headers are copied into the build tree with the two values set, so that every file that
# includes them, ours and Box2D's own, sees the same constants.

set(FIZZ_BOX2D_VERSION 2.4.1)
set(FIZZ_BOX2D_SOURCE_DIR "${PROJECT_SOURCE_DIR}/third_party/box2d-${FIZZ_BOX2D_VERSION}"
    CACHE PATH "Box2D's source, unpacked from Debian's source package by tools/setup.sh")
set(FIZZ_BOX2D_AABB_EXTENSION 0.01 CACHE STRING "Box2D's fat-box margin, metres (b2_aabbExtension)")
set(FIZZ_BOX2D_AABB_MULTIPLIER 1 CACHE STRING "Box2D's fat-box displacement factor (b2_aabbMultiplier)")

# `text` with the definition of `name` given `value`, a positive number; stops when the header
# has no such definition.
function(fizz_box2d_define text_var header name value)
  if(NOT value MATCHES "^[0-9]*\\.?[0-9]+$" OR value EQUAL 0)
    message(FATAL_ERROR "The value for ${name} is \"${value}\": a positive number, such as 0.01")
  endif()
  if(NOT value MATCHES "\\.")
    string(APPEND value ".0")
  endif()
  set(text "${${text_var}}")
  string(REGEX MATCH "#define ${name}[ \t]+[^\n]*" line "${text}")
  if(NOT line)
    message(FATAL_ERROR "${header} has no definition of ${name} to set")
  endif()
  string(REPLACE "${line}" "#define ${name} ${value}f" text "${text}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

function(fizz_add_box2d)
  set(src "${FIZZ_BOX2D_SOURCE_DIR}")
  if(NOT EXISTS "${src}/CMakeLists.txt" OR NOT EXISTS "${src}/include/box2d/b2_common.h")
    message(FATAL_ERROR "Box2D's source is not at ${src}: run tools/setup.sh (or make setup), "
                        "which fetches Debian's source package box2d ${FIZZ_BOX2D_VERSION}")
  endif()
  file(STRINGS "${src}/CMakeLists.txt" project_line REGEX "^project\\(box2d VERSION ")
  if(NOT project_line MATCHES "VERSION ${FIZZ_BOX2D_VERSION}\\)")
    message(FATAL_ERROR "${src} holds Box2D \"${project_line}\", not ${FIZZ_BOX2D_VERSION}: "
                        "remove it and run tools/setup.sh")
  endif()

  set(include_dir "${CMAKE_BINARY_DIR}/box2d/include")
  file(GLOB headers "${src}/include/box2d/*.h")
  foreach(header ${headers})
    get_filename_component(name "${header}" NAME)
    if(NOT name STREQUAL "b2_common.h")
      configure_file("${header}" "${include_dir}/box2d/${name}" COPYONLY)
    endif()
  endforeach()
  set(common "${src}/include/box2d/b2_common.h")
  file(READ "${common}" text)
  fizz_box2d_define(text "${common}" b2_aabbExtension "${FIZZ_BOX2D_AABB_EXTENSION}")
  fizz_box2d_define(text "${common}" b2_aabbMultiplier "${FIZZ_BOX2D_AABB_MULTIPLIER}")
  file(WRITE "${include_dir}/box2d/b2_common.h.new" "${text}")
  file(COPY_FILE "${include_dir}/box2d/b2_common.h.new" "${include_dir}/box2d/b2_common.h" ONLY_IF_DIFFERENT)
  file(REMOVE "${include_dir}/box2d/b2_common.h.new")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${common}")

  file(GLOB_RECURSE sources "${src}/src/*.cpp")
  add_library(box2d STATIC ${sources})
  target_include_directories(box2d SYSTEM PUBLIC "${include_dir}")
  target_include_directories(box2d PRIVATE "${src}/src")
  # Third-party code: its warnings are not ours to fix. Its stack allocator hands out blocks at
  # any 4-byte boundary (islands of hundreds of bodies store pointers there), which x86 allows and
  # the sanitizer's alignment check does not.
  target_compile_options(box2d PRIVATE -w)
  if(FIZZ_SANITIZE OR FIZZ_BUILD_FUZZ)
    target_compile_options(box2d PRIVATE -fno-sanitize=alignment)
  endif()
  set_target_properties(box2d PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(Box2D::box2d ALIAS box2d)
endfunction()
