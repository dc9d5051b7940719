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

function(zor_unity_libraries dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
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
