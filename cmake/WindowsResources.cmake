# kelvora_windows_program(target DESCRIPTION text [GUI] [TOOLKIT]): on Windows, gives a program
# its resources (resources/windows/program.rc.in): Kelvora's icon (icon 128 of the program's
# bitmaps, made into an .ico with ImageMagick's convert), version information from
# app/dialog/Version.h, and the manifest (per-monitor dpi awareness v2, common controls 6, long
# paths, no elevation). GUI: a program of the window subsystem (no console window opens with
# it). TOOLKIT: the toolkit's own resources too (its cursors and images; wxMSW). Elsewhere it
# does nothing.
function(kelvora_windows_program target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(P "GUI;TOOLKIT" "DESCRIPTION" "" ${ARGN})
  file(STRINGS ${CMAKE_SOURCE_DIR}/app/dialog/Version.h version_line
       REGEX "kProgramVersion = \"[0-9.]+\"")
  string(REGEX MATCH "[0-9]+(\\.[0-9]+)*" KELVORA_VERSION "${version_line}")
  string(REPLACE "." ";" parts "${KELVORA_VERSION}.0.0.0")
  list(SUBLIST parts 0 4 parts)
  list(JOIN parts "," KELVORA_RC_VERSION_COMMAS)
  list(JOIN parts "." KELVORA_RC_VERSION_DOTS)

  set(icon ${CMAKE_BINARY_DIR}/generated/kelvora.ico)
  if(NOT TARGET kelvora_windows_icon)
    find_program(KELVORA_CONVERT NAMES convert REQUIRED)
    set(bmp ${CMAKE_SOURCE_DIR}/resources/bitmaps/128.bmp)
    # The 32-pixel icon with white as its transparent colour, at Windows' usual sizes: whole
    # multiples by pixel replication (the art is pixel art), 16 by averaging.
    add_custom_command(
      OUTPUT ${icon}
      COMMAND ${KELVORA_CONVERT} ${bmp} -transparent white
              "(" -clone 0 -filter box -resize 16x16 ")"
              "(" -clone 0 -filter point -resize 48x48 ")"
              "(" -clone 0 -filter point -resize 256x256 ")"
              -strip ${icon}
      DEPENDS ${bmp}
      COMMENT "Kelvora's Windows icon" VERBATIM)
    add_custom_target(kelvora_windows_icon DEPENDS ${icon})
  endif()

  set(KELVORA_RC_NAME ${target})
  set(KELVORA_RC_DESCRIPTION "${P_DESCRIPTION}")
  set(KELVORA_RC_ICON ${icon})
  set(KELVORA_RC_MANIFEST ${CMAKE_BINARY_DIR}/generated/${target}.manifest)
  set(KELVORA_RC_TOOLKIT "")
  if(P_TOOLKIT)
    # Our manifest, not the toolkit's.
    set(KELVORA_RC_TOOLKIT "#define wxUSE_NO_MANIFEST 1\n#include \"wx/msw/wx.rc\"")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/resources/windows/program.manifest.in ${KELVORA_RC_MANIFEST} @ONLY)
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${icon};${KELVORA_RC_MANIFEST}")
  add_dependencies(${target} kelvora_windows_icon)
  if(P_GUI)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
endfunction()
