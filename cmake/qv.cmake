# Helpers shared by every folder: one static library per folder, its sources found by glob so that
# adding a file needs no build edit; one GoogleTest program per library, its cases registered with CTest.

function(qv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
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
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "UBSAN_OPTIONS=${QV_UBSAN_OPTIONS}")
endfunction()
