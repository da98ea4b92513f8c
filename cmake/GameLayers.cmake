# The game's folders, bottom layer first, all above engine/. A folder may include the engine, its
# own headers and those of the folders before it, never those after it, and nothing of app/ (the
# executable's own code sits above every layer). Each fizz_<folder> library links only earlier
# ones; tests/layers checks every #include against it.
#
#   toolkit   the maker's toolkit: state machine, routine helpers, pool, pointer input, events
#   services  SDK start-up, settings, the tracking facade, the game's JSON reader and writer
#   ui        the view registry, the views, progress bars
#   flow      game flow, level sequencing, save data, service locator, time scale
#   debug     frame-rate displays, the debug options, key shortcuts
#   level     the level's state machine and pour motion, cup, tube, liquids, reactions
#   liquid    the metaball render-pipeline plug-in
set(FIZZ_GAME_LAYERS toolkit services ui flow debug level liquid)

# Stops configuring when a game library would link one of a later layer.
function(fizz_check_game_deps name)
  fizz_check_layer_deps(${name} fizz_ "" "${FIZZ_GAME_LAYERS}" FIZZ_GAME_LAYERS GameLayers "game layers" ${ARGN})
endfunction()
