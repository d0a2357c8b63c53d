# Collects the C++ sources of a folder (recursively unless NONRECURSIVE), so a new
# source unit needs no edit here.
function(zarun_sources out dir)
  cmake_parse_arguments(ARG "NONRECURSIVE" "" "" ${ARGN})
  if(ARG_NONRECURSIVE)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  else()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The engine's third-party libraries, linked where the engine needs them.
function(zarun_optional_packages target)
  if(target STREQUAL "platform")
    pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
    target_link_libraries(platform PUBLIC PkgConfig::MPG123)
  elseif(target STREQUAL "engine")
    find_package(EXPAT REQUIRED)
    find_package(JPEG REQUIRED)
    target_link_libraries(engine PUBLIC EXPAT::EXPAT JPEG::JPEG)
  endif()
endfunction()

# One GoogleTest binary per library target, from tests/<folders>.
function(zarun_test_binary name target)
  set(sources)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources OR NOT TARGET ${target})
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${ZARUN_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  else()
    target_link_libraries(${name} PRIVATE ${target})
  endif()
  target_link_libraries(${name} PRIVATE test_main GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
endfunction()
