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

# kelvora_add_test(name LABEL unit|sim|realx|browser SOURCES ... [LIBS ...] [WHOLE])
# LABEL unit and sim register each test case with CTest; realx and browser register the
# binary as one test, since those start a display of their own once per process.
function(kelvora_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE kelvora_core GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(T_LABEL STREQUAL "unit" OR T_LABEL STREQUAL "sim")
    gtest_discover_tests(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} DISCOVERY_TIMEOUT 60)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()

# kelvora_level_library(name [USES lib...]): the static library of one level folder, made of
# the folder's *.cpp and linking only the lower libraries it may use. Beside it, the executable
# <name>_levelcheck links the whole library with only those libraries: a call from this level
# into one it may not use is an undefined reference, and the build fails.
function(kelvora_level_library name)
  cmake_parse_arguments(L "" "" "USES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_USES})
  add_executable(${name}_levelcheck ${CMAKE_SOURCE_DIR}/cmake/LevelCheck.cpp)
  target_link_libraries(${name}_levelcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  set_target_properties(${name}_levelcheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                      ${CMAKE_BINARY_DIR}/levelcheck)
endfunction()
