# Shared build settings of every KRT target.

# krt_defaults(<target> [O3]): warnings and the floating-point rules of the project.
function(krt_defaults target)
  cmake_parse_arguments(ARG "O3" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off -fno-fast-math)
  if(ARG_O3)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O3>)
  endif()
endfunction()

# krt_test(<name> SOURCES <files...> LIBS <targets...>): one GoogleTest executable under CTest.
# Test cases are discovered when CTest runs, not at build time, and carry the
# executable's name, so `ctest -R <executable>` runs one program.
function(krt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  krt_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "KRT_LIB_DIR=${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
endfunction()
