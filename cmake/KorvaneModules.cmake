# One static library per source folder. Sources are globbed so that adding a
# class pair to a module needs no edit of its CMakeLists.txt.
#
#   korvane_module(NAME platform_foundation DEPS Qt6::Core PRIVATE_DEPS PkgConfig::ICU)
#
# DEPS are what the module's headers use, so its users get them too; PRIVATE_DEPS are
# what only its sources use (users link them but cannot include them through it).
# FOLDERS names subfolders whose sources belong to the same library.
function(korvane_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;PRIVATE_DEPS;FOLDERS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(folder IN LISTS M_FOLDERS)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "${M_NAME}: folder ${folder} is named but missing")
    endif()
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${M_NAME} STATIC ${sources})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# One GoogleTest executable per test folder, with the shared test main.
#
#   korvane_test(NAME test_platform_foundation DEPS platform_foundation)
function(korvane_test)
  cmake_parse_arguments(T "" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE korvane_test_support korvane_sanitizer_options ${T_DEPS}
                        GTest::gtest GTest::gmock)
  gtest_discover_tests(${T_NAME}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# One Google Benchmark executable per bench folder, with the shared set-up of bench/support.
#
#   korvane_bench(NAME bench_store DEPS korvane_data)
function(korvane_bench)
  cmake_parse_arguments(B "" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${B_NAME} ${sources})
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${B_NAME} PRIVATE korvane_bench_support ${B_DEPS} benchmark::benchmark)
endfunction()
