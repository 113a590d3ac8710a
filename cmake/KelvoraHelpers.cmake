# kelvora_embed_bitmaps(target dir): compiles every <dir>/<id>.bmp into the target as a byte
# array, reachable through FindResourceBitmap(id) (resources/ResourceTable.h).
function(kelvora_embed_bitmaps target dir)
  file(GLOB bmps CONFIGURE_DEPENDS ${dir}/*.bmp)
  set(out ${CMAKE_BINARY_DIR}/generated/resource_table.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DDIR=${dir} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedBitmaps.cmake
    DEPENDS ${bmps} ${CMAKE_SOURCE_DIR}/cmake/EmbedBitmaps.cmake
    COMMENT "Embedding resource bitmaps")
  target_sources(${target} PRIVATE ${out})
endfunction()

# kelvora_add_test(name LABEL unit|sim|realx|browser|wayland|wine SOURCES ... [LIBS ...] [TIMEOUT s])
# LABEL unit and sim register each test case with CTest (a case that calls GTEST_SKIP is
# reported as skipped; the Windows build registers each binary whole, since a Wine start costs
# seconds); realx, browser and wayland register the binary as one test, since those start a display of
# their own once per process, and link kelvora_whole_binary_main: a binary in which a
# test skipped exits 77, reported as skipped (a failure when KELVORA_REQUIRE_ALL=1).
# LABEL wine (Windows build only) is the same whole-binary test for real Win32 windows: it runs
# under Wine on a private Xvfb display that scripts/wine-xvfb-run.sh starts for the one Wine
# start of the binary, and exits 77 (skipped) when there is no Xvfb.
# Every test executable of the labels unit and sim is listed in the global property
# KELVORA_UNIT_SIM_TESTS (built together by the target kelvora_unit_sim_tests).
# The Windows build makes the unit, sim and wine tests: realx and browser need an X server of
# their own and the programs for Linux; the Linux build makes no wine test.
function(kelvora_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(WIN32 AND NOT (T_LABEL STREQUAL "unit" OR T_LABEL STREQUAL "sim" OR T_LABEL STREQUAL "wine"))
    return()
  endif()
  if(NOT WIN32 AND T_LABEL STREQUAL "wine")
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(T_LABEL STREQUAL "unit" OR T_LABEL STREQUAL "sim")
    target_link_libraries(${name} PRIVATE kelvora_core GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
    if(WIN32)
      # Under Wine every start of a program costs seconds: each binary runs whole, one test.
      add_test(NAME ${name} COMMAND ${name})
      set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
    else()
      gtest_discover_tests(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} DISCOVERY_TIMEOUT 60)
    endif()
    set_property(GLOBAL APPEND PROPERTY KELVORA_UNIT_SIM_TESTS ${name})
  elseif(T_LABEL STREQUAL "wine")
    # The whole-binary main compiled in (the Windows harness has no library of it).
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/WholeBinaryMain.cpp)
    target_link_libraries(${name} PRIVATE kelvora_core GTest::gtest GTest::gmock ${T_LIBS})
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-xvfb-run.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77)
  else()
    target_link_libraries(${name} PRIVATE kelvora_core GTest::gtest kelvora_whole_binary_main GTest::gmock ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77)
  endif()
endfunction()

# kelvora_tests_left_out(tests missing): the tests named are not defined, since this build lacks
# a piece they need (missing names it and how to get it). With KELVORA_REQUIRE_ALL (the
# project's builds) the configure fails; a plain configure goes on and says so in one line.
function(kelvora_tests_left_out tests missing)
  if(KELVORA_REQUIRE_ALL)
    message(FATAL_ERROR "No ${missing}: ${tests} would be left out (KELVORA_REQUIRE_ALL is on)")
  endif()
  message(STATUS "Tests left out, no ${missing}: ${tests}")
endfunction()

# kelvora_level_library(name [USES lib...]): the static library of one level folder, made of
# the folder's *.cpp and linking only the lower libraries it may use. A piece that differs by
# system is a pair of files beside each other, <Name>Posix.cpp and <Name>Win32.cpp: the Windows
# build takes the Win32 one, every other build the Posix one. Beside the library, the executable
# <name>_levelcheck links the whole library with only those libraries: a call from this level
# into one it may not use is an undefined reference, and the build fails.
function(kelvora_level_library name)
  cmake_parse_arguments(L "" "" "USES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "Posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "Win32\\.cpp$")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_USES})
  add_executable(${name}_levelcheck ${CMAKE_SOURCE_DIR}/cmake/LevelCheck.cpp)
  target_link_libraries(${name}_levelcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  set_target_properties(${name}_levelcheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                      ${CMAKE_BINARY_DIR}/levelcheck)
endfunction()
