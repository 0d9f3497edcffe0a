# What the exported libraries link, found the same way when they are built
# and when a game finds the installed package (FootballConfig.cmake).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(Recast REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Asset bundles are zip archives.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
# stb's headers only: engine/core builds the image codec itself, PNG alone
# (the packaged library decodes every format, with faults in some).
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
if(NOT TARGET Stb::Headers)
  add_library(Stb::Headers INTERFACE IMPORTED GLOBAL)
  target_include_directories(Stb::Headers INTERFACE ${STB_INCLUDE_DIR})
endif()
