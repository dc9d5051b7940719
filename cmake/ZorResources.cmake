# Windows resources (.rc files) compiled with windres into a program.
#
#   zor_add_resources(TARGET target RC file.rc... [INCLUDES dir...] [DEPENDS file...])
#
# The program is single-byte (code page 1252), but .rc files are kept in UTF-8
# like every other source, so that "Simulación" reads the same in an editor,
# in git and in a diff. Windres, though, reads its input as bytes of one code
# page and turns string tables, menus and dialogs into UTF-16 from that page.
# So each .rc is first converted from UTF-8 to CP1252 into the build tree by
# rc_to_1252.py (a character that code page lacks stops the build there,
# instead of reaching the user as "?"), and windres is run on the copy with
# "-c 1252"; LoadStringA and the other A functions then hand the program 1252
# bytes. The same step rewrites TOOLBAR statements into the usual 16-bit
# layout (windres would write a 32-bit one, which the tool bars also read). Headers an .rc includes
# (resource ids) are read unconverted: keep them ASCII.
#
# The copy is compiled with the original's folder first on the include path,
# so bitmaps, icons and headers named relative to the .rc are found; INCLUDES
# adds folders (generated files), DEPENDS names files the .rc reads (headers,
# images) so that a change to them recompiles it. The resulting object is
# linked straight into TARGET: a resource object inside a static library would
# be dropped by the linker, since nothing refers to it by symbol.
# Elsewhere than in Windows builds the function does nothing.
set(ZOR_RC_TO_1252 ${CMAKE_CURRENT_LIST_DIR}/rc_to_1252.py)

function(zor_add_resources)
  cmake_parse_arguments(R "" "TARGET" "RC;INCLUDES;DEPENDS" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  if(NOT CMAKE_RC_COMPILER)
    message(FATAL_ERROR "zor_add_resources: the toolchain names no windres (CMAKE_RC_COMPILER)")
  endif()
  find_program(ZOR_PYTHON3 python3 REQUIRED)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}_resources)
  foreach(rc ${R_RC})
    get_filename_component(rc_abs ${rc} ABSOLUTE)
    get_filename_component(rc_dir ${rc_abs} DIRECTORY)
    get_filename_component(rc_name ${rc_abs} NAME_WE)
    set(rc_1252 ${out_dir}/${rc_name}.1252.rc)
    set(rc_obj ${out_dir}/${rc_name}.res.o)
    set(inc_args -I ${rc_dir})
    foreach(inc ${R_INCLUDES})
      list(APPEND inc_args -I ${inc})
    endforeach()
    add_custom_command(
      OUTPUT ${rc_obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${ZOR_PYTHON3} ${ZOR_RC_TO_1252} ${rc_abs} ${rc_1252}
      COMMAND ${CMAKE_RC_COMPILER} -c 1252 ${inc_args} -DRC_INVOKED
              -i ${rc_1252} -O coff -o ${rc_obj}
      DEPENDS ${rc_abs} ${ZOR_RC_TO_1252} ${R_DEPENDS}
      COMMENT "Compiling resources ${rc_name}.rc (as code page 1252)"
      VERBATIM)
    set_source_files_properties(${rc_obj} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    target_sources(${R_TARGET} PRIVATE ${rc_obj})
  endforeach()
endfunction()

# zor_cp1252_strings(TARGET target)
#
# The same for C++ sources: in Windows builds the target's narrow string
# literals, written in UTF-8 like the .rc files, are compiled into code page
# 1252 (gcc's -fexec-charset), so that "Simulación" in code reaches the A
# functions as the same bytes as the string table's. Escapes ("\xF3") are
# bytes already and stay as written. Other builds keep UTF-8.
function(zor_cp1252_strings)
  cmake_parse_arguments(S "" "TARGET" "" ${ARGN})
  if(WIN32)
    target_compile_options(${S_TARGET} PRIVATE
      $<$<COMPILE_LANGUAGE:C,CXX>:-finput-charset=UTF-8 -fexec-charset=CP1252>)
    # A test program takes the precompiled header made with the same
    # character sets (zor_pick_test_pch, cmake/ZorTesting.cmake).
    set_target_properties(${S_TARGET} PROPERTIES ZOR_CP1252_STRINGS ON)
  endif()
endfunction()
