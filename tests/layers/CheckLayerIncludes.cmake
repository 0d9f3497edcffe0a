cmake_minimum_required(VERSION 3.25)
# Fails when a source under ROOT includes a header of a layer above its own
# (platform < engine < sdk < game < app), when code outside engine/render and
# app reaches the renderer, or when code outside engine/physics and engine/nav
# includes a Bullet or Detour header. Every folder of a layer is covered,
# including ones added later. Inside the game the folders are layered too,
# bottom to top as listed; a game folder missing from the list fails.
set(_layers platform engine sdk game app)
set(_gameFolders flow enemies ball units analytics ui cheats setup)
# The game root's own source drives every manager, and a goal shows its
# score, reports the result and stops the units: these reach up, and only these.
set(_gameKnots
  "game/flow/GameManager.cpp>game/"
  "game/flow/SavedProgress.cpp>game/enemies/"
  "game/ball/GoalManager.cpp>game/analytics/"
  "game/ball/GoalManager.cpp>game/ui/"
  "game/ball/GoalManager.cpp>game/units/")
set(_violations 0)

# The rank of a game file's folder, or -1 outside the game's folders.
function(game_rank path out)
  set(_rank -1)
  if(path MATCHES "^game/([^/]+)/")
    list(FIND _gameFolders "${CMAKE_MATCH_1}" _rank)
  endif()
  set(${out} ${_rank} PARENT_SCOPE)
endfunction()

function(game_knot name header out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(_knot ${_gameKnots})
    string(REPLACE ">" ";" _parts "${_knot}")
    list(GET _parts 0 _from)
    list(GET _parts 1 _to)
    string(FIND "${header}" "${_to}" _at)
    if(name STREQUAL _from AND _at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

file(GLOB _folders LIST_DIRECTORIES true ${ROOT}/game/*)
foreach(_folder ${_folders})
  get_filename_component(_folderName ${_folder} NAME)
  if(IS_DIRECTORY ${_folder} AND NOT _folderName IN_LIST _gameFolders)
    message("game/${_folderName} is not in the game's folder order")
    math(EXPR _violations "${_violations} + 1")
  endif()
endforeach()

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
      endif()
      game_rank("${_name}" _fileGameRank)
      game_rank("${_header}" _headerGameRank)
      game_knot("${_name}" "${_header}" _knot)
      if(_why)
      elseif(_fileGameRank GREATER -1 AND _headerGameRank GREATER _fileGameRank AND NOT _knot)
        string(REGEX MATCH "^game/[^/]+" _fileFolder "${_name}")
        string(REGEX MATCH "^game/[^/]+" _headerFolder "${_header}")
        set(_why "${_headerFolder} is above ${_fileFolder} in the game")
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
