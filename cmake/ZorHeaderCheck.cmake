# Every header of the programs and libraries compiles on its own: each one
# is included, twice (its guard), by a file of its own with nothing before
# it, under the include folders,
# definitions and options of the target whose sources lie beside it (or
# whose own include folder holds it). The
# unity builds of the Windows trees join a library's files into one unit,
# where a header that forgets an include still compiles after the files that
# made up for it; a build of single files (tools/gui.sh's, an IDE's) then
# fails. A tree that has the check (-DZOR_HEADER_CHECK=ON, on by default in
# the x86_64 Windows tree, where every header compiles; the i686 tree would
# repeat it) runs it as the test "header_check", which builds the target
# zor_header_check: a header that cannot stand alone fails that test (and
# names itself in its output) without holding up the tree's other tests;
# it compiles on two cores, beside the window tests that mostly wait.
#
# A header that is no header of its own (a fragment meant to be included in
# the middle of another file) says so with the line "// zor: fragment".
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  option(ZOR_HEADER_CHECK "Compile every header on its own" ON)
else()
  option(ZOR_HEADER_CHECK "Compile every header on its own" OFF)
endif()

function(_zor_header_check_target t claimed_var)
  get_target_property(type ${t} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  if(t MATCHES "^zor_header_check")
    return()
  endif()
  get_target_property(srcs ${t} SOURCES)
  # A unity library's files are in its unit (cmake/ZorUnity.cmake).
  get_target_property(joined ${t} ZOR_UNITY_JOINED)
  if(joined)
    list(APPEND srcs ${joined})
  endif()
  get_target_property(srcdir ${t} SOURCE_DIR)
  set(dirs)
  foreach(s ${srcs})
    if(s MATCHES "\\$<" OR NOT s MATCHES "\\.(c|cpp)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${s})
      set(s ${srcdir}/${s})
    endif()
    get_filename_component(d ${s} DIRECTORY)
    # The programs' and libraries' headers; a test folder's helpers are
    # shared by test programs of several include paths.
    if(d MATCHES "^${CMAKE_BINARY_DIR}" OR NOT d MATCHES "^${PROJECT_SOURCE_DIR}" OR d MATCHES "/tests(/|$)")
      continue()
    endif()
    list(APPEND dirs ${d})
  endforeach()
  # A library's own include folders (zor_library_parts) may hold headers and
  # no source: the window layer's public headers lie in afx/include.
  get_target_property(incs ${t} INCLUDE_DIRECTORIES)
  if(NOT incs)
    set(incs)
  endif()
  foreach(d ${incs})
    if(d MATCHES "\\$<" OR NOT IS_DIRECTORY ${d})
      continue()
    endif()
    get_filename_component(d ${d} REALPATH)
    if(NOT d MATCHES "^${srcdir}(/|$)" OR d MATCHES "^${CMAKE_BINARY_DIR}" OR d MATCHES "/tests(/|$)")
      continue()
    endif()
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(claimed ${${claimed_var}})
  set(units)
  foreach(d ${dirs})
    list(FIND claimed ${d} seen)
    if(NOT seen EQUAL -1)
      continue()
    endif()
    list(APPEND claimed ${d})
    file(GLOB headers CONFIGURE_DEPENDS ${d}/*.h)
    foreach(h ${headers})
      if(NOT WIN32 AND (h MATCHES "_win\\.h$" OR h MATCHES "/win/"))
        continue()
      endif()
      if(WIN32 AND h MATCHES "_posix\\.h$")
        continue()
      endif()
      file(STRINGS ${h} fragment REGEX "^// zor: fragment" LIMIT_COUNT 1)
      if(fragment)
        continue()
      endif()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${h})
      string(REGEX REPLACE "[^A-Za-z0-9_]" "_" stem ${rel})
      set(unit ${CMAKE_BINARY_DIR}/header_check/${stem}.cpp)
      # Named from the unit's folder, so that the units of two clones are
      # the same text and the compiler cache serves one clone's check to
      # the other.
      file(RELATIVE_PATH from_unit ${CMAKE_BINARY_DIR}/header_check ${h})
      set(text "#include \"${from_unit}\"\n#include \"${from_unit}\"\n")
      if(EXISTS ${unit})
        file(READ ${unit} old)
      else()
        set(old "")
      endif()
      if(NOT old STREQUAL text)
        file(WRITE ${unit} "${text}")
      endif()
      list(APPEND units ${unit})
    endforeach()
  endforeach()
  set(${claimed_var} ${claimed} PARENT_SCOPE)
  if(NOT units)
    return()
  endif()
  set(check zor_header_check_${t})
  # Out of the tree's "all": the test header_check builds it, so that one
  # header does not stop the tree's build and every test with it.
  add_library(${check} OBJECT EXCLUDE_FROM_ALL ${units})
  set_target_properties(${check} PROPERTIES UNITY_BUILD OFF)
  if(ZOR_HEADER_CHECK_LAUNCHER)
    set_target_properties(${check} PROPERTIES CXX_COMPILER_LAUNCHER "${ZOR_HEADER_CHECK_LAUNCHER}")
  endif()
  target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${t},COMPILE_DEFINITIONS>)
  target_compile_options(${check} PRIVATE $<TARGET_PROPERTY:${t},COMPILE_OPTIONS>)
  # What the target links brings its include folders; imported targets of
  # another folder's scope are out of reach here (and bring none we need).
  get_target_property(libs ${t} LINK_LIBRARIES)
  if(NOT libs)
    set(libs)
  endif()
  foreach(lib ${libs})
    if(TARGET ${lib} OR NOT lib MATCHES "::")
      target_link_libraries(${check} PRIVATE ${lib})
    endif()
  endforeach()
  # Generated headers (string tables) a library's headers may include are
  # made first; a test program's are not, so that the check does not wait
  # for every test to link.
  if(NOT type STREQUAL "EXECUTABLE")
    add_dependencies(${check} ${t})
  endif()
  add_dependencies(zor_header_check ${check})
endfunction()

function(_zor_header_check_dir dir claimed_var)
  set(claimed ${${claimed_var}})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    _zor_header_check_target(${t} claimed)
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _zor_header_check_dir(${sub} claimed)
  endforeach()
  set(${claimed_var} ${claimed} PARENT_SCOPE)
endfunction()

# A cross compiler's units are parsed by clang instead, when it is there and
# parses a unit of the platform's and the C++ library's headers as the
# compiler includes them (cmake/header_check_clang.sh): most of a unit's
# time goes to parsing those headers, which clang does several times faster,
# and the check needs no code. VAR is left empty otherwise.
function(_zor_header_check_launcher var)
  set(${var} "" PARENT_SCOPE)
  if(NOT CMAKE_CROSSCOMPILING)
    return()
  endif()
  find_program(ZOR_CLANGXX clang++)
  if(NOT ZOR_CLANGXX)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE triple OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -v -x c++ - INPUT_FILE /dev/null
                  OUTPUT_QUIET ERROR_VARIABLE listing)
  string(REPLACE "\n" ";" lines "${listing}")
  set(dirs)
  set(inside OFF)
  foreach(line ${lines})
    if(line MATCHES "search starts here")
      set(inside ON)
    elseif(line MATCHES "^End of search list")
      set(inside OFF)
    elseif(inside AND line MATCHES "/c\\+\\+")
      string(STRIP "${line}" dir)
      list(APPEND dirs ${dir})
    endif()
  endforeach()
  if(NOT triple OR NOT dirs)
    return()
  endif()
  list(JOIN dirs ":" dirs)
  set(launcher ${PROJECT_SOURCE_DIR}/cmake/header_check_clang.sh ${ZOR_CLANGXX} ${triple} ${dirs})
  set(probe ${CMAKE_BINARY_DIR}/header_check/probe.cpp)
  file(WRITE ${probe} "#include <windows.h>\n#include <string>\n#include <vector>\n")
  execute_process(COMMAND bash ${launcher} ${CMAKE_CXX_COMPILER} -std=c++20 -c ${probe}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(${var} bash ${launcher} PARENT_SCOPE)
  endif()
endfunction()

# zor_header_check(DIR): the check of every header beside the sources of the
# targets made under DIR; call it once every target exists.
function(zor_header_check dir)
  if(NOT ZOR_HEADER_CHECK)
    return()
  endif()
  add_custom_target(zor_header_check)
  _zor_header_check_launcher(ZOR_HEADER_CHECK_LAUNCHER)
  set(claimed)
  _zor_header_check_dir(${dir} claimed)
  if(ZOR_TESTS)
    # At a lower priority: it only needs the processor, while the window
    # tests beside it have their waits to keep.
    add_test(NAME header_check COMMAND nice -n 10 ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target zor_header_check --parallel 2)
    set_tests_properties(header_check PROPERTIES TIMEOUT 3600 LABELS headers)
  endif()
endfunction()
