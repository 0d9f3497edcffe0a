# One folder is one library. Its sources are the folder's .cpp files; the layer
# ("platform", "engine", "sdk", "game") collects its libraries so that the
# layer's test program links them all.
set(FOOTBALL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wno-missing-field-initializers
    # GCC 12 reports std::string concatenation falsely (its bug 105329).
    -Wno-restrict)

function(football_library target layer)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${target} STATIC ${_sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${FOOTBALL_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY FOOTBALL_LIBS_${layer} ${target})
endfunction()

# Adds every child folder that has a CMakeLists.txt, in name order.
function(football_add_subdirectories)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()

# One test program per layer: every .cpp below tests/<layer>, linked with every
# library of that layer and of the layers below it.
function(football_layer_tests layer)
  cmake_parse_arguments(ARG "" "" "LAYERS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  set(_libs)
  foreach(_layer ${layer} ${ARG_LAYERS})
    get_property(_layer_libs GLOBAL PROPERTY FOOTBALL_LIBS_${_layer})
    list(APPEND _libs ${_layer_libs})
  endforeach()
  add_executable(${layer}_tests ${_sources})
  target_include_directories(${layer}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${layer}_tests PRIVATE ${FOOTBALL_WARNINGS})
  target_link_libraries(${layer}_tests PRIVATE ${_libs} test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${layer}_tests PRIVATE
    FOOTBALL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FOOTBALL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${layer}_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "FOOTBALL_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
  # The same program once more as one process, shuffled and repeated, so a
  # test that leans on another's leftovers (or leaves some) fails here.
  add_test(NAME ${layer}_tests.shuffled COMMAND ${layer}_tests --gtest_shuffle --gtest_repeat=2)
  set_tests_properties(${layer}_tests.shuffled PROPERTIES
    ENVIRONMENT "FOOTBALL_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
endfunction()
