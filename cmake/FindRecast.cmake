# Recast/Detour as Debian ships it: libraries and headers, with no CMake or
# pkg-config files. Gives the imported targets Recast::Recast, Recast::Detour
# and Recast::DetourCrowd.
include(FindPackageHandleStandardArgs)

find_path(Recast_INCLUDE_DIR recastnavigation/Recast.h)
find_library(Recast_Recast_LIBRARY Recast)
find_library(Recast_Detour_LIBRARY Detour)
find_library(Recast_DetourCrowd_LIBRARY DetourCrowd)
find_package_handle_standard_args(Recast REQUIRED_VARS
  Recast_INCLUDE_DIR Recast_Recast_LIBRARY Recast_Detour_LIBRARY Recast_DetourCrowd_LIBRARY)

if(Recast_FOUND)
  foreach(_part Recast Detour DetourCrowd)
    if(NOT TARGET Recast::${_part})
      add_library(Recast::${_part} UNKNOWN IMPORTED)
      set_target_properties(Recast::${_part} PROPERTIES
        IMPORTED_LOCATION "${Recast_${_part}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}")
    endif()
  endforeach()
  set_property(TARGET Recast::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)
endif()
mark_as_advanced(Recast_INCLUDE_DIR Recast_Recast_LIBRARY Recast_Detour_LIBRARY Recast_DetourCrowd_LIBRARY)
