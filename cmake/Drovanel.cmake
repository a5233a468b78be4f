# Shared compile settings. Sanitizers are applied per target so that the
# data tools that run at build time stay fast in a sanitized build.

option(DROVANEL_WERROR "Treat compiler warnings as errors (CI turns it on)" OFF)

add_library(drovanel_warnings INTERFACE)
target_compile_options(drovanel_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX,C>:-Wall -Wextra -Wno-unused-parameter>)
if(DROVANEL_WERROR)
  target_compile_options(drovanel_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX,C>:-Werror>)
endif()
# g++ 12 at -O2/-O3 warns falsely inside std::string and std::optional
# (GCC bugs 105329, 105562); the sanitizers and valgrind cover what these find.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(drovanel_warnings INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized -Wno-restrict>)
endif()

if(DROVANEL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "DROVANEL_FUZZ needs clang (CC=clang CXX=clang++)")
endif()

add_library(drovanel_sanitize INTERFACE)
if(DROVANEL_SANITIZE)
  target_compile_options(drovanel_sanitize INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(drovanel_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(DROVANEL_TSAN)
  if(DROVANEL_SANITIZE)
    message(FATAL_ERROR "DROVANEL_TSAN and DROVANEL_SANITIZE need trees of their own")
  endif()
  target_compile_options(drovanel_sanitize INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(drovanel_sanitize INTERFACE -fsanitize=thread)
endif()

# drovanel_target(<target>): warnings and, in a sanitized build, sanitizers.
function(drovanel_target tgt)
  target_link_libraries(${tgt} PRIVATE drovanel_warnings drovanel_sanitize)
endfunction()

# drovanel_tool(<target>): build-time tools; warnings, optimised, never sanitized.
function(drovanel_tool tgt)
  target_link_libraries(${tgt} PRIVATE drovanel_warnings)
  target_compile_options(${tgt} PRIVATE -O2)
endfunction()

set(DROVANEL_BUILT_IN_LEXICON_TESTS
  decide_dev_words_test decide_writing_test engine_context_test engine_keys_test engine_toggle_test
  CACHE INTERNAL "Test executables that need the built-in lexicon")

if(DROVANEL_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# drovanel_tests(<dir> <libs...>): one test executable per <dir>/*_test.cpp,
# registered with CTest. When DROVANEL_TEST_WRAPPER_<name> is set, the
# test <name> runs through that command (e.g. on a private bus); when
# DROVANEL_TEST_SERIAL_<name> is set, it runs alone.
# The executables named in the cache list
# DROVANEL_BUILT_IN_LEXICON_TESTS hold tests that read the real built-in
# lexicon; they carry the label built_in_lexicon (left out on the
# placeholder lexicon: ctest -LE built_in_lexicon, or the dev test preset).
function(drovanel_tests dir)
  if(NOT DROVANEL_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(REPLACE "/" "_" prefix ${rel})
    set(tgt ${prefix}_${name})
    add_executable(${tgt} ${src})
    drovanel_target(${tgt})
    target_link_libraries(${tgt} PRIVATE ${ARGN} drovanel_test_support GTest::gtest GTest::gmock)
    if(DEFINED DROVANEL_TEST_WRAPPER_${name})
      set_target_properties(${tgt} PROPERTIES CROSSCOMPILING_EMULATOR "${DROVANEL_TEST_WRAPPER_${name}}")
    endif()
    set(serial)
    if(DROVANEL_TEST_SERIAL_${name})
      set(serial RUN_SERIAL TRUE)
    endif()
    set(labels "")
    if(name IN_LIST DROVANEL_BUILT_IN_LEXICON_TESTS)
      set(labels built_in_lexicon)
    endif()
    gtest_discover_tests(${tgt} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      PROPERTIES ENVIRONMENT "DROVANEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${serial} LABELS "${labels}"
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

# drovanel_fuzz_targets(<dir> <libs...>): one libFuzzer program per
# <dir>/*_fuzz.cpp, linked with <libs>.
function(drovanel_fuzz_targets dir)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${dir}/*_fuzz.cpp)
  foreach(src ${fuzz_sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    drovanel_target(${name})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARGN})
  endforeach()
endfunction()
