# The browser executable: the game's module (fizz.js, fizz.wasm) and its files (fizz.data: the
# content and the two fonts, at the paths the game reads them from on a desktop). The page around
# them (app/web/page/) and the service worker are put beside them by tools/web/assemble.py.
set(FIZZ_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
                   /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)

# The page starts the module (INVOKE_RUN off) once it knows whether it holds the tab's lock.
function(fizz_web_page target)
  set(files "SHELL:--preload-file ${FIZZ_SOURCE_CONTENT_DIR}@/content"
            "SHELL:--exclude-file ${FIZZ_SOURCE_CONTENT_DIR}/*.md")
  foreach(font IN LISTS FIZZ_WEB_FONTS)
    if(NOT EXISTS "${font}")
      message(FATAL_ERROR "${font} is missing: run tools/setup.sh (or make setup)")
    endif()
    list(APPEND files "SHELL:--preload-file ${font}@${font}")
  endforeach()
  target_link_options(${target} PRIVATE ${files}
    "SHELL:-s EXPORTED_FUNCTIONS=_main,_malloc,_free"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=FS,callMain"
    "SHELL:-s ENVIRONMENT=web,node"
    "SHELL:-s INVOKE_RUN=0"
    "SHELL:-s INITIAL_MEMORY=64MB")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  file(GLOB_RECURSE content CONFIGURE_DEPENDS "${FIZZ_SOURCE_CONTENT_DIR}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content})
endfunction()
