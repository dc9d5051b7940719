# Unity builds (-DZOR_UNITY=ON): each library compiles as one translation
# unit, which cuts the compile time of the Windows trees several times over
# (every file of the window layer parses the same large headers). Libraries
# only: a test program's cases are written apart and stay separate.
#
# tools/test.sh uses it for the Windows trees. Once the files of a library
# inline each other, the compiler assumes that no member is called through a
# null pointer and drops a test of `this` against NULL: the GetSafe... members
# that MFC lets callers use on a NULL object therefore test through
# AfxIsNullObject (afxtypes.h), and framework code that knows its pointer may
# be NULL calls AfxSafeHwnd(pWnd).
#
# It follows that names at namespace scope in unnamed namespaces (and static
# functions) must differ between the files of one library: the same name
# with the same parameters fails to compile, but with other parameters it
# quietly becomes an overload, and a call in one file may then pick the
# other file's function. Macros defined in a .cpp file reach the files after
# it.
option(ZOR_UNITY "Compile each library as one translation unit" OFF)
#
# The unit is written here rather than by CMake's UNITY_BUILD, whose units
# include each file by its absolute path: a clone elsewhere would then see
# another unit, and the shared compiler cache would compile every library
# again. Ours include by paths relative to the unit, so a unit reads the
# same in every clone. As with CMake's, a file with options, definitions or
# include folders of its own and a generated file are compiled alone, and a
# file compiled by nothing (HEADER_FILE_ONLY) stays so.

function(_zor_unity_target t)
  get_target_property(srcs ${t} SOURCES)
  get_target_property(srcdir ${t} SOURCE_DIR)
  get_target_property(bindir ${t} BINARY_DIR)
  set(unit_dir ${bindir}/zor_unity)
  set(units)
  foreach(ext cpp c)
    set(text "/* generated: the ${ext} files of ${t} as one unit */\n")
    set(joined)
    foreach(s ${srcs})
      if(s MATCHES "\\$<" OR NOT s MATCHES "\\.${ext}$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${s})
        set(s ${srcdir}/${s})
      endif()
      set(own FALSE)
      foreach(p HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(v ${s} TARGET_DIRECTORY ${t} ${p})
        if(v)
          set(own TRUE)
        endif()
      endforeach()
      if(own)
        continue()
      endif()
      file(RELATIVE_PATH rel ${unit_dir} ${s})
      string(APPEND text "#include \"${rel}\"\n")
      list(APPEND joined ${s})
    endforeach()
    list(LENGTH joined n)
    if(n GREATER 1)
      set(unit ${unit_dir}/${t}_unity.${ext})
      file(GENERATE OUTPUT ${unit} CONTENT "${text}")
      # The joined files leave the target's sources (not marked as headers:
      # a test program of the same folder may compile one of them itself);
      # the header check finds their folders through ZOR_UNITY_JOINED.
      set(kept)
      foreach(s ${srcs})
        set(a ${s})
        if(NOT s MATCHES "\\$<" AND NOT IS_ABSOLUTE ${s})
          set(a ${srcdir}/${s})
        endif()
        if(NOT a IN_LIST joined)
          list(APPEND kept ${s})
        endif()
      endforeach()
      set(srcs ${kept})
      list(APPEND units ${unit})
      set_property(TARGET ${t} APPEND PROPERTY ZOR_UNITY_JOINED ${joined})
    endif()
  endforeach()
  if(units)
    set_property(TARGET ${t} PROPERTY SOURCES ${srcs} ${units})
  endif()
endfunction()

function(zor_unity_libraries dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
      _zor_unity_target(${t})
      # The sources are included into the unit, so gcc takes them for
      # headers and warns of classes with members of an unnamed namespace's
      # types, which each file may define for itself.
      target_compile_options(${t} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zor_unity_libraries(${sub})
  endforeach()
endfunction()
