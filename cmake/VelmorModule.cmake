# velmor_module(NAME [DEPS ...])
# Declares the library of one platform module from the sources of its folder
# (and of its detail/ folder). Headers are included as "<module>/<Header>.h"
# relative to platform/.
function(velmor_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
  add_library(velmor_${name} ${VELMOR_LIBRARY_TYPE} ${sources})
  add_library(velmor::${name} ALIAS velmor_${name})
  target_include_directories(velmor_${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(velmor_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# velmor_test(NAME SOURCES_DIR DEPS ...)
# One test executable per folder of tests/, discovered by CTest.
function(velmor_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velmor::testing GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
