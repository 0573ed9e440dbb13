include(GoogleTest)

# Our own code builds with warnings on.
function(tidyup_warnings target)
  target_compile_options(${target} PRIVATE ${TIDYUP_WARNINGS})
endfunction()

# One test executable per folder under tests/: every *.cpp in it, labelled
# with the folder's name so `ctest -L <folder>` runs one subsystem.
function(tidyup_test_folder label)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  set(exe ${label}_tests)
  add_executable(${exe} ${srcs})
  tidyup_warnings(${exe})
  target_link_libraries(${exe} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${exe} PRIVATE TIDYUP_ASSETS_DIR="${TIDYUP_ASSETS_DIR}"
                                             TIDYUP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${exe} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
