# dv_library(NAME DIR [DEPS ...]): one static library per source folder.
# Sources are found by glob so that a folder can grow without touching the
# build files of its neighbours; a folder without sources yet becomes an
# interface library that still carries its include path and dependencies.
# A subfolder with a CMakeLists.txt of its own builds something of its own
# and is left out.
function(dv_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
  file(GLOB_RECURSE own_builds CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  foreach(own IN LISTS own_builds)
    get_filename_component(own_dir ${own} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${own_dir}/")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# dv_test(NAME DIR DEPS ...): one GoogleTest executable per test folder,
# registered with CTest under the label "unit". The test support library
# sets DOCUVANE_RESOURCES, DV_FIXTURES and DV_BIN inside the process when they
# are unset, so the tests run the same from ctest, by hand or in a debugger.
#
# Tests that take long by their nature (OCR, LibreOffice and other readers,
# sweeps over the real-world layouts) carry the label "slow" instead of
# "unit", so `ctest -L unit` stays quick; CI runs every label. A test is slow
# when its name matches DV_SLOW_TESTS (GoogleTest filter patterns).
set(DV_SLOW_TESTS "OcrEngine.*:layout_corpus.*:*LibreOffice*:*Readers*:*Epubcheck*:*Etonyek*"
    CACHE STRING "GoogleTest filter of the tests labelled slow")
# Every test runs with one OpenMP thread per recognition engine, as the
# program does: engines of tests run side by side no longer fight for cores.
function(dv_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} dv_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
    TEST_FILTER "-${DV_SLOW_TESTS}"
    PROPERTIES LABELS "unit;${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
    TEST_FILTER "${DV_SLOW_TESTS}"
    PROPERTIES LABELS "slow;${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# dv_writer(KIND <WriterKind> FACTORY <function> HEADER <path>): a writer
# folder announces its job adapter. The job runner's registry is generated
# from these lines, so a writer joins the build by its own CMake file alone
# and a folder that is not built leaves its kind without a writer.
function(dv_writer)
  cmake_parse_arguments(ARG "" "KIND;FACTORY;HEADER" "" ${ARGN})
  if(NOT ARG_KIND OR NOT ARG_FACTORY OR NOT ARG_HEADER)
    message(FATAL_ERROR "dv_writer needs KIND, FACTORY and HEADER")
  endif()
  set_property(GLOBAL APPEND PROPERTY DV_WRITER_ROWS "${ARG_KIND}|${ARG_FACTORY}|${ARG_HEADER}")
endfunction()
