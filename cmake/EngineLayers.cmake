# The folders of engine/, bottom layer first. A folder may include its own headers and those of
# the folders before it, never those after it, and nothing of the game above engine/. Each
# engine_<folder> library links only earlier ones; tests/layers checks every #include against it.
#
#   math      vectors, quaternions, matrices, colours, rectangles, smoothing
#   core      objects, components, the frame loop and its phases, the registry, time
#   platform  the window and its GL context, the event pump, frame pacing, file watching, child processes
#   input     touches, mouse, keys; the platform's events feed it
#   scene     scene files, templates, data assets, the type registry, the scene manager, hot reload
#   anim      animation controllers and clips
#   fx        particle emitters
#   physics   the Box2D bridge
#   replay    recording sessions and playing them again: the file, the input tap, the world digest
#   io        the key-value store, JSON records, the user data folder
#   audio     the mixer, sound files, the sound device
#   services  the reporting SDKs' back ends, haptics
#   ui        canvas, layout, images, buttons, pointer routing
#   render    cameras, materials, shaders, renderers, the pipeline, the GUI pass
#   debug     the debug views: the physics overlay, the debug lines, the debug options panel
set(FIZZ_ENGINE_LAYERS math core platform input scene anim fx physics replay io audio services ui render debug)

# Stops configuring when an engine library would link one of a later layer.
function(fizz_check_engine_deps name)
  fizz_check_layer_deps(${name} engine_ "engine/" "${FIZZ_ENGINE_LAYERS}" FIZZ_ENGINE_LAYERS EngineLayers
                        "engine layers" ${ARGN})
endfunction()

# A library named <prefix><folder> may link only libraries <prefix><earlier folder> of `layers`.
function(fizz_check_layer_deps name prefix place layers list_name file what)
  string(REGEX REPLACE "^${prefix}" "" self "${name}")
  list(FIND layers "${self}" self_index)
  if(self_index LESS 0)
    message(FATAL_ERROR "${name}: ${place}${self} is not in ${list_name} (cmake/${file}.cmake)")
  endif()
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^${prefix}(.+)$")
      list(FIND layers "${CMAKE_MATCH_1}" dep_index)
      if(dep_index LESS 0 OR dep_index GREATER_EQUAL self_index)
        message(FATAL_ERROR "${name} may not link ${dep}: ${what} only use the ones below them")
      endif()
    endif()
  endforeach()
endfunction()
