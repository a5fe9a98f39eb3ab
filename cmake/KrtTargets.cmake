# Shared build settings of every KRT target.

# krt_defaults(<target> [O3]): warnings and the floating-point rules of the project.
function(krt_defaults target)
  cmake_parse_arguments(ARG "O3" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off -fno-fast-math)
  # In a unity build every source but the first is an included file, so GCC takes
  # a source's own anonymous-namespace types for a header's and warns about them (a flag
  # of GCC's alone: clang has no such warning and warns about the unknown option).
  target_compile_options(${target} PRIVATE
                         $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
  if(KRT_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Werror>)
  endif()
  if(ARG_O3 AND NOT KRT_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O3>)
  endif()
endfunction()

# krt_test(<name> SOURCES <files...> LIBS <targets...> [PROPERTIES <test properties...>]): one
# GoogleTest executable under CTest; PROPERTIES (for instance RESOURCE_LOCK <name>) go to
# its test.
# Each program is one CTest test named after it, so `ctest -R <executable>` runs one program.
# Test programs are compiled at -O0 with one precompiled GoogleTest header shared by all
# of them: the test code itself is not what is timed, and test sources are two thirds of
# what the build compiles (-O0 compiles them a quarter faster than -O1; the suite runs
# a few seconds longer).
function(krt_test_pch)
  if(TARGET krt_test_pch)
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/krt_test_pch.cpp "")
  add_library(krt_test_pch OBJECT ${CMAKE_BINARY_DIR}/krt_test_pch.cpp)
  # Same code model as the test programs, or the compiler refuses the header.
  set_target_properties(krt_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF UNITY_BUILD OFF)
  krt_defaults(krt_test_pch)
  target_compile_options(krt_test_pch PRIVATE -O0)
  target_link_libraries(krt_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(krt_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstring> <limits> <memory> <string> <vector>)
endfunction()

function(krt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  krt_test_pch()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  krt_defaults(${name})
  target_compile_options(${name} PRIVATE -O0)
  target_precompile_headers(${name} REUSE_FROM krt_test_pch)
  foreach(src ${ARG_SOURCES})
    if(src MATCHES "\\.c$")
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  # One CTest test per program: starting a process and loading the libraries for each
  # test case cost three times the tests themselves. A failing run prints GoogleTest's
  # own list of the failed cases; `bin/<program> --gtest_filter=...` runs one alone.
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES
                       ENVIRONMENT "KRT_LIB_DIR=${CMAKE_LIBRARY_OUTPUT_DIRECTORY}" ${ARG_PROPERTIES})
endfunction()

# A test run by Debian's python3 (/usr/bin, with the packages ./krt installs): the script
# and its arguments as given. Under the sanitizers, whose runtime the interpreter is not
# built with, that runtime goes first (with the C++ runtime right after it, so that its
# exception interceptor finds what it wraps), and the interpreter's own lifetime
# allocations are not leak reports of ours.
find_program(KRT_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
function(krt_python_test name)
  if(NOT KRT_SYSTEM_PYTHON)
    message(WARNING "python3 not found in /usr/bin: ${name} is not run")
    return()
  endif()
  add_test(NAME ${name} COMMAND ${KRT_SYSTEM_PYTHON} ${ARGN})
  if(KRT_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so.6
                    OUTPUT_VARIABLE cxx OUTPUT_STRIP_TRAILING_WHITESPACE)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "LD_PRELOAD=${asan}:${cxx};ASAN_OPTIONS=detect_leaks=0")
  endif()
endfunction()
