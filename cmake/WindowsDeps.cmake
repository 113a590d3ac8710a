# What the Windows cross build (cmake/mingw-w64.cmake) takes from the host instead of packages
# for Windows: GoogleTest built here from Debian's source, and the header-only nlohmann-json
# through a folder that holds only its headers, so the host's /usr/include stays off the cross
# compiler's path.
set(KELVORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian: googletest)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KELVORA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Warnings in GoogleTest's own code are not ours to stop the build. Its targets come with the
# names GTest::gtest, GTest::gmock, ... that the tests link.
foreach(lib gtest gtest_main gmock gmock_main)
  target_compile_options(${lib} PRIVATE -Wno-error)
endforeach()

set(KELVORA_HOST_INCLUDE /usr/include CACHE PATH "Where the host's header-only libraries lie")
set(cross_include ${CMAKE_BINARY_DIR}/cross-include)
file(MAKE_DIRECTORY ${cross_include})
file(CREATE_LINK ${KELVORA_HOST_INCLUDE}/nlohmann ${cross_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${cross_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# cpp-httplib, header-only, for the reference table's server and the tests' loopback web server:
# Debian's /usr/include/httplib.h holds only the declarations of its compiled library, so the
# whole header comes from Debian's source package that scripts/setup-windows.sh unpacks into the
# cache. marivo-table cannot be built without it, so no Windows configure goes on without it.
if(DEFINED ENV{KELVORA_CACHE})
  set(kelvora_cache $ENV{KELVORA_CACHE})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(kelvora_cache $ENV{XDG_CACHE_HOME}/kelvora)
else()
  set(kelvora_cache $ENV{HOME}/.cache/kelvora)
endif()
file(GLOB httplib_headers ${kelvora_cache}/src/cpp-httplib-*/httplib.h)
list(SORT httplib_headers)
list(POP_BACK httplib_headers httplib_header)
set(KELVORA_HTTPLIB_HEADER "${httplib_header}" CACHE FILEPATH "cpp-httplib's whole header")
if(KELVORA_HTTPLIB_HEADER)
  file(CREATE_LINK ${KELVORA_HTTPLIB_HEADER} ${cross_include}/httplib.h SYMBOLIC)
  add_library(httplib_header INTERFACE)
  target_include_directories(httplib_header SYSTEM INTERFACE ${cross_include})
  target_link_libraries(httplib_header INTERFACE ws2_32)
else()
  message(FATAL_ERROR "cpp-httplib's whole header (httplib.h) is not in ${kelvora_cache}/src: "
                      "scripts/setup-windows.sh fetches Debian's cpp-httplib source there (or "
                      "give its path as KELVORA_HTTPLIB_HEADER); marivo-table and the tests' "
                      "web server need it")
endif()
