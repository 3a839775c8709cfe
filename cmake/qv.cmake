# Helpers shared by every folder: one static library per folder, its sources found by glob so that
# adding a file needs no build edit; one GoogleTest program per library, its cases registered with CTest.

# A library's include path holds its own folder and, through the libraries it links, the folders below
# it, never the source root: each library gets a folder of links in the build tree (include_roots/<name>)
# naming only its own folders, so an include of a folder above it does not compile.
#   qv_include_root(target [INTERFACE] folder...)   folders relative to the source root
function(qv_include_root target)
  cmake_parse_arguments(ARG "INTERFACE" "" "" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  foreach(folder ${ARG_UNPARSED_ARGUMENTS})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  if(ARG_INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# A library of the game over its folder. A folder without sources yet is an interface library, so the
# libraries above it already link it and see what lies below it.
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    qv_include_root(${name} ${folder})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    qv_include_root(${name} INTERFACE ${folder})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The sanitizers read their options from the environment as the program starts, before any code of its
# own could set them, so every CTest case gets them from CTest: a UBSan report prints its stack and
# fails the case.
set(QV_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1")

# Gives CTest cases the sanitizer environment; ASAN names AddressSanitizer options where a case needs
# other than the defaults (leak checking off for a program whose drivers leak at exit).
#   qv_test_environment(TESTS name... [ASAN options])
function(qv_test_environment)
  cmake_parse_arguments(ARG "" "ASAN" "TESTS" ${ARGN})
  set(env "UBSAN_OPTIONS=${QV_UBSAN_OPTIONS}")
  if(ARG_ASAN)
    list(APPEND env "ASAN_OPTIONS=${ARG_ASAN}")
  endif()
  set_tests_properties(${ARG_TESTS} PROPERTIES ENVIRONMENT "${env}")
endfunction()

function(qv_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/test_environment.cpp)
  # Tests may include anything, their own helpers under tests/ among it.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "UBSAN_OPTIONS=${QV_UBSAN_OPTIONS}")
endfunction()
