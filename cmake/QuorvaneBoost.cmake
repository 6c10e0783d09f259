# Boost is used header-only (Regex, and Beast/Asio for the stand-in service).
include(${CMAKE_CURRENT_LIST_DIR}/QuorvaneHostHeaders.cmake)
find_path(QUORVANE_BOOST_HEADERS boost/regex.hpp
  HINTS ${BOOST_ROOT} $ENV{BOOST_ROOT} /usr/include
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT QUORVANE_BOOST_HEADERS)
  message(FATAL_ERROR "Boost headers not found: install libboost1.81-dev or pass -DBOOST_ROOT=...")
endif()

add_library(quorvane_boost INTERFACE)
quorvane_host_headers(quorvane_boost ${QUORVANE_BOOST_HEADERS} boost)
# The same regex traits on every platform: the classic C++ locale, never the
# Windows user locale, so case-insensitive matching folds ASCII letters only.
target_compile_definitions(quorvane_boost INTERFACE BOOST_REGEX_USE_CPP_LOCALE BOOST_REGEX_NO_W32)
# Only Boost.Locale's header-only UTF helpers are used: MSVC must not ask for its library.
target_compile_definitions(quorvane_boost INTERFACE BOOST_LOCALE_NO_LIB)
