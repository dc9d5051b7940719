# Unity builds (-DZOR_UNITY=ON): each library compiles as one translation
# unit, which cuts the compile time of the Windows trees several times over
# (every file of the window layer parses the same large headers). Libraries
# only: a test program's cases are written apart and stay separate.
#
# tools/test.sh uses it for the win32 tree, which is built and linked only.
# Not yet for the trees whose tests run: the window layer calls members on a
# null CWnd* in places (GetSafeHwnd), and once its files inline each other
# the compiler drops the null test inside (uitest then crashes in the
# thread's message pre-translation); those calls must be mended first.
#
# It follows that names at namespace scope in unnamed namespaces (and static
# functions) must differ between the files of one library.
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
