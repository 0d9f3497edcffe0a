# Fails when a source under ROOT includes a header of a layer above its own
# (platform < engine < sdk < game < app), when code outside engine/render and
# app reaches the renderer, or when code outside engine/physics and engine/nav
# includes a Bullet or Detour header. Every folder of a layer is covered,
# including ones added later.
set(_layers platform engine sdk game app)
set(_violations 0)

foreach(_layer ${_layers})
  list(FIND _layers ${_layer} _rank)
  file(GLOB_RECURSE _files LIST_DIRECTORIES false ${ROOT}/${_layer}/*.h ${ROOT}/${_layer}/*.cpp)
  list(SORT _files)
  foreach(_file ${_files})
    file(RELATIVE_PATH _name ${ROOT} ${_file})
    file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(_line ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" _header "${_line}")
      set(_why "")
      string(REGEX MATCH "^[^/]*" _top "${_header}")
      list(FIND _layers "${_top}" _headerRank)
      if(_headerRank GREATER _rank)
        set(_why "a layer above ${_layer}")
      elseif(_header MATCHES "^engine/render/" AND NOT _name MATCHES "^(engine/render|app)/")
        set(_why "the renderer, which only engine/render and app may use")
      elseif(_header MATCHES "^(bt[A-Z]|LinearMath/|BulletCollision/|BulletDynamics/|recastnavigation/)"
             AND NOT _name MATCHES "^engine/(physics|nav)/")
        set(_why "a physics or navigation library behind engine/physics and engine/nav")
      endif()
      if(_why)
        message("${_name} includes ${_header}: ${_why}")
        math(EXPR _violations "${_violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_violations GREATER 0)
  message(FATAL_ERROR "${_violations} includes point the wrong way")
endif()
message("every include points down")
