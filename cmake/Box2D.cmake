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
#
# Its sources are copied there too, with the patches in cmake/box2d/ applied: two searches that
# cost what they find, for the same results bit for bit. Looking for the first time of impact in a
# step went through every contact for every impact, though only those with a static, kinematic or
# bullet body can have one (toi-candidates.patch); looking for an existing contact walked the
# second body's contacts, all of a cup's hundreds when a piece came near its wall (pair-lookup.patch).
# A pour of 800 pieces cost 2.7 times one of 400; it now costs 2.4 times.

set(FIZZ_BOX2D_VERSION 2.4.1)
set(FIZZ_BOX2D_SOURCE_DIR "${PROJECT_SOURCE_DIR}/third_party/box2d-${FIZZ_BOX2D_VERSION}"
    CACHE PATH "Box2D's source, unpacked from Debian's source package by tools/setup.sh")
set(FIZZ_BOX2D_AABB_EXTENSION 0.01 CACHE STRING "Box2D's fat-box margin, metres (b2_aabbExtension)")
set(FIZZ_BOX2D_AABB_MULTIPLIER 1 CACHE STRING "Box2D's fat-box displacement factor (b2_aabbMultiplier)")
set(FIZZ_BOX2D_PATCHES "${PROJECT_SOURCE_DIR}/cmake/box2d/toi-candidates.patch"
                       "${PROJECT_SOURCE_DIR}/cmake/box2d/pair-lookup.patch")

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

  # The sources, patched in a staging folder and copied where they are built only where they
  # changed, so that configuring again rebuilds nothing.
  set(stage "${CMAKE_BINARY_DIR}/box2d/stage")
  set(source_dir "${CMAKE_BINARY_DIR}/box2d/src")
  file(REMOVE_RECURSE "${stage}")
  file(COPY "${src}/src/" DESTINATION "${stage}")
  find_program(FIZZ_PATCH patch)
  if(NOT FIZZ_PATCH)
    message(FATAL_ERROR "patch is not installed (tools/setup.sh installs it): Box2D's sources need it")
  endif()
  foreach(patch ${FIZZ_BOX2D_PATCHES})
    execute_process(COMMAND "${FIZZ_PATCH}" -p1 --forward --batch --silent -d "${stage}" -i "${patch}"
                    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
      message(FATAL_ERROR "${patch} does not apply to Box2D's sources in ${src}:\n${out}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
  endforeach()
  file(GLOB_RECURSE staged RELATIVE "${stage}" "${stage}/*.cpp" "${stage}/*.h")
  foreach(file ${staged})
    get_filename_component(dir "${source_dir}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${stage}/${file}" "${source_dir}/${file}" ONLY_IF_DIFFERENT)
  endforeach()
  file(REMOVE_RECURSE "${stage}")

  file(GLOB_RECURSE sources "${source_dir}/*.cpp")
  add_library(box2d STATIC ${sources})
  target_include_directories(box2d SYSTEM PUBLIC "${include_dir}")
  target_include_directories(box2d PRIVATE "${source_dir}")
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
