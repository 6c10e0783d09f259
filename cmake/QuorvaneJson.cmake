# nlohmann-json, header-only, for quorvane-batch --json. As with Boost, a cross
# build must not put the host's /usr/include on its include path, so the
# headers are reached through a folder that holds only a link to them. An
# MSVC build finds the package's own CMake config (vcpkg, or -DCMAKE_PREFIX_PATH).
find_package(nlohmann_json 3 CONFIG QUIET)
add_library(quorvane_json INTERFACE)
if(nlohmann_json_FOUND AND NOT CMAKE_CROSSCOMPILING)
  target_link_libraries(quorvane_json INTERFACE nlohmann_json::nlohmann_json)
  return()
endif()
find_path(QUORVANE_JSON_HEADERS nlohmann/json.hpp
  HINTS ${NLOHMANN_JSON_ROOT} $ENV{NLOHMANN_JSON_ROOT} /usr/include
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT QUORVANE_JSON_HEADERS)
  message(FATAL_ERROR "nlohmann-json headers not found: install nlohmann-json3-dev or pass -DNLOHMANN_JSON_ROOT=...")
endif()
set(json_include ${QUORVANE_JSON_HEADERS})
if(CMAKE_CROSSCOMPILING AND QUORVANE_JSON_HEADERS STREQUAL "/usr/include")
  set(json_include ${CMAKE_BINARY_DIR}/json-headers)
  file(MAKE_DIRECTORY ${json_include})
  file(CREATE_LINK /usr/include/nlohmann ${json_include}/nlohmann SYMBOLIC)
endif()
target_include_directories(quorvane_json SYSTEM INTERFACE ${json_include})
