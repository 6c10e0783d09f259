# Header-only libraries from the host's Debian packages. A cross build must not
# put the host's /usr/include on its include path, so their headers are
# reached through a folder of the build that holds only a link to them.

# quorvane_host_headers(TARGET FOUND_DIR SUBDIR): TARGET (an INTERFACE library)
# gets FOUND_DIR, the folder that holds SUBDIR, as its system include folder.
function(quorvane_host_headers target found_dir subdir)
  set(include_dir ${found_dir})
  if(CMAKE_CROSSCOMPILING AND found_dir STREQUAL "/usr/include")
    set(include_dir ${CMAKE_BINARY_DIR}/host-headers/${subdir})
    file(MAKE_DIRECTORY ${include_dir})
    file(CREATE_LINK /usr/include/${subdir} ${include_dir}/${subdir} SYMBOLIC)
  endif()
  target_include_directories(${target} SYSTEM INTERFACE ${include_dir})
endfunction()
