# toboggan_library(NAME SOURCES... DEPS ...)
# One static library per engine module or game subsystem; the include root is the repository,
# so headers are included as "engine/core/Math.h".
function(toboggan_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# The GoogleTest header is precompiled once and shared by every test executable: it is the one
# heavy header every test file includes.
function(toboggan_gtest_pch)
  if(TARGET toboggan_gtest_pch)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/toboggan_gtest_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Builds the shared precompiled GoogleTest header.\n")
  endif()
  add_library(toboggan_gtest_pch OBJECT ${source})
  target_include_directories(toboggan_gtest_pch PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(toboggan_gtest_pch PRIVATE GTest::gtest)
  target_precompile_headers(toboggan_gtest_pch PRIVATE <gtest/gtest.h>)
endfunction()

# toboggan_test(NAME SOURCES... DEPS ...)
# One GoogleTest executable per module, registered as one CTest test.
function(toboggan_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  toboggan_gtest_pch()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM toboggan_gtest_pch)
  # A precompiled header that does not fit the test's flags is an error, not a silent slow build.
  target_compile_options(${name} PRIVATE -Winvalid-pch)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
