# nlohmann-json, header-only, for quorvane-batch --json: the package's own
# CMake config natively (and for MSVC with vcpkg or -DCMAKE_PREFIX_PATH), the
# host's headers in the MinGW cross build.
include(${CMAKE_CURRENT_LIST_DIR}/QuorvaneHostHeaders.cmake)
add_library(quorvane_json INTERFACE)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(nlohmann_json 3 CONFIG QUIET)
  if(nlohmann_json_FOUND)
    target_link_libraries(quorvane_json INTERFACE nlohmann_json::nlohmann_json)
    return()
  endif()
endif()
find_path(QUORVANE_JSON_HEADERS nlohmann/json.hpp
  HINTS ${NLOHMANN_JSON_ROOT} $ENV{NLOHMANN_JSON_ROOT} /usr/include
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT QUORVANE_JSON_HEADERS)
  message(FATAL_ERROR "nlohmann-json headers not found: install nlohmann-json3-dev or pass -DNLOHMANN_JSON_ROOT=...")
endif()
quorvane_host_headers(quorvane_json ${QUORVANE_JSON_HEADERS} nlohmann)
