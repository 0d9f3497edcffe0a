# One folder is one library. Its sources are the folder's .cpp files; the layer
# ("platform", "engine", "sdk", "game") collects its libraries so that the
# layer's test program links them all.
include(GNUInstallDirs)

option(FOOTBALL_WARNINGS_AS_ERRORS "Fail the build on any compiler warning (CI turns it on)" OFF)

if(MSVC)
  set(FOOTBALL_WARNINGS /W4 /permissive-)
  set(_werror /WX)
else()
  set(FOOTBALL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
      -Wold-style-cast -Wcast-align -Woverloaded-virtual
      -Wno-missing-field-initializers)
  set(_werror -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports std::string concatenation falsely (its bug 105329).
  list(APPEND FOOTBALL_WARNINGS -Wno-restrict)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND FOOTBALL_WARNINGS -Wshadow-uncaptured-local)
endif()
if(FOOTBALL_WARNINGS_AS_ERRORS)
  list(APPEND FOOTBALL_WARNINGS ${_werror})
endif()

# Layers a studio game links from the installed package (find_package(Football)).
set(FOOTBALL_EXPORTED_LAYERS platform engine windowed sdk)

function(football_library target layer)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_includes $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(_sources)
    add_library(${target} STATIC ${_sources})
    target_include_directories(${target} PUBLIC ${_includes})
    target_compile_options(${target} PRIVATE ${FOOTBALL_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${_includes})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY FOOTBALL_LIBS_${layer} ${target})
  if(layer IN_LIST FOOTBALL_EXPORTED_LAYERS)
    install(TARGETS ${target} EXPORT FootballTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
    file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${_folder}
            FILES_MATCHING PATTERN "*.h")
  endif()
endfunction()

# After every layer is added: one target per exported layer that links all of
# its libraries and those below (Football::engine, Football::sdk), and the
# package files that let a game find them.
function(football_install_package)
  include(CMakePackageConfigHelpers)
  get_property(_platform GLOBAL PROPERTY FOOTBALL_LIBS_platform)
  get_property(_engine GLOBAL PROPERTY FOOTBALL_LIBS_engine)
  get_property(_windowed GLOBAL PROPERTY FOOTBALL_LIBS_windowed)
  get_property(_sdk GLOBAL PROPERTY FOOTBALL_LIBS_sdk)
  add_library(football_engine INTERFACE)
  target_link_libraries(football_engine INTERFACE ${_engine} ${_platform})
  add_library(football_sdk INTERFACE)
  target_link_libraries(football_sdk INTERFACE ${_sdk} football_engine)
  set_target_properties(football_engine PROPERTIES EXPORT_NAME engine)
  set_target_properties(football_sdk PROPERTIES EXPORT_NAME sdk)
  install(TARGETS football_engine football_sdk EXPORT FootballTargets)

  set(_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Football)
  install(EXPORT FootballTargets NAMESPACE Football:: DESTINATION ${_dir})
  if(_windowed)
    set(FOOTBALL_EXPORTS_WINDOWED TRUE)
  else()
    set(FOOTBALL_EXPORTS_WINDOWED FALSE)
  endif()
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/FootballConfig.cmake.in
    ${PROJECT_BINARY_DIR}/FootballConfig.cmake INSTALL_DESTINATION ${_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/FootballConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/FootballConfig.cmake ${PROJECT_BINARY_DIR}/FootballConfigVersion.cmake
          ${PROJECT_SOURCE_DIR}/cmake/FootballDependencies.cmake ${PROJECT_SOURCE_DIR}/cmake/FindRecast.cmake
          DESTINATION ${_dir})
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

# The test helpers of one layer (sources in tests/support), linked with that
# layer's libraries and those below. Object files, so that a helper that
# registers itself at start-up is always in the program.
function(football_test_support layer)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  list(TRANSFORM ARG_UNPARSED_ARGUMENTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/support/)
  add_library(test_support_${layer} OBJECT ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(test_support_${layer} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_compile_options(test_support_${layer} PRIVATE ${FOOTBALL_WARNINGS})
  get_property(_libs GLOBAL PROPERTY FOOTBALL_LIBS_${layer})
  target_link_libraries(test_support_${layer} PUBLIC ${_libs} GTest::gtest GTest::gmock PRIVATE ${ARG_LIBS})
endfunction()

# One test program per layer: every .cpp below tests/<layer>, linked with every
# library and test helper of that layer and of the layers below it.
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
    if(TARGET test_support_${_layer})
      list(APPEND _libs test_support_${_layer})
    endif()
  endforeach()
  add_executable(${layer}_tests ${_sources})
  target_include_directories(${layer}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${layer}_tests PRIVATE ${FOOTBALL_WARNINGS})
  target_link_libraries(${layer}_tests PRIVATE ${_libs} GTest::gtest GTest::gmock)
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
