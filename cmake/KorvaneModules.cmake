# One static library per source folder. Sources are globbed so that adding a
# class pair to a module needs no edit of its CMakeLists.txt.
#
#   korvane_module(NAME platform_foundation DEPS Qt6::Core PRIVATE_DEPS PkgConfig::ICU)
#
# DEPS are what the module's headers use, so its users get them too; PRIVATE_DEPS are
# what only its sources use (users link them but cannot include them through it).
# FOLDERS names subfolders whose sources belong to the same library. The module's sources log
# under a category of its own, named after the library: korvane_data logs as korvane.data,
# platform_store as platform.store (platform/foundation/Log.h).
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
  string(REGEX REPLACE "^([a-z]+)_" "\\1." log_category ${M_NAME})
  target_compile_definitions(${M_NAME} PRIVATE MODULE_LOG_CATEGORY="${log_category}")
endfunction()

# One GoogleTest executable per test folder, with the shared test main. The main makes
# a QGuiApplication and the executable must stay free of Qt Widgets (checked at the end
# of the configure); WIDGETS gives it a QApplication main instead, for screen tests.
#
#   korvane_test(NAME test_platform_foundation DEPS platform_foundation)
#   korvane_test(NAME test_platform_ui WIDGETS DEPS platform_ui)
function(korvane_test)
  cmake_parse_arguments(T "WIDGETS" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${T_NAME} ${sources})
  if(T_WIDGETS)
    set(support korvane_test_support_widgets)
  else()
    set(support korvane_test_support)
    korvane_require_widget_free(${T_NAME})
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${support} korvane_sanitizer_options ${T_DEPS} GTest::gtest GTest::gmock)
  # A value-parameterised case is named by its suite's name generator alone: the printed
  # value (raw bytes of a struct, pointers included) would change the name at every build.
  gtest_discover_tests(${T_NAME}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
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

# Stops the configure when `target` links, directly or through any library in its link
# closure (LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES, followed recursively), one of
# the FORBIDDEN targets; the message names the chain that brings it in, then HINT. Every
# target in the closure must exist already: see korvane_require_widget_free for a check
# that waits until all are defined.
#
#   korvane_check_link_closure(TARGET korvane_data FORBIDDEN Qt6::Widgets platform_ui)
function(korvane_check_link_closure)
  cmake_parse_arguments(C "" "TARGET;HINT" "FORBIDDEN" ${ARGN})
  set(forbidden "")
  foreach(name IN LISTS C_FORBIDDEN)
    _korvane_real_target(${name} real)
    list(APPEND forbidden ${real})
  endforeach()
  # Breadth first; `via_<target as identifier>` holds the chain that first reached it.
  set(queue ${C_TARGET})
  set(seen ${C_TARGET})
  string(MAKE_C_IDENTIFIER "${C_TARGET}" key)
  set(via_${key} ${C_TARGET})
  while(queue)
    list(POP_FRONT queue current)
    string(MAKE_C_IDENTIFIER "${current}" current_key)
    set(items "")
    foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${current} ${property})
      if(values)
        list(APPEND items ${values})
      endif()
    endforeach()
    foreach(item IN LISTS items)
      # Links that are targets hide in $<LINK_ONLY:...> and $<TARGET_NAME_IF_EXISTS:...>.
      string(REGEX REPLACE "^\\$<(LINK_ONLY|TARGET_NAME_IF_EXISTS):(.*)>$" "\\2" item "${item}")
      if(NOT TARGET "${item}")
        continue()
      endif()
      _korvane_real_target(${item} real)
      if(real IN_LIST seen)
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${real}" key)
      set(via_${key} ${via_${current_key}} ${real})
      if(real IN_LIST forbidden)
        list(JOIN via_${key} " -> " chain)
        message(FATAL_ERROR "${C_TARGET} must not link ${real}, but it does: ${chain}. ${C_HINT}")
      endif()
      list(APPEND seen ${real})
      list(APPEND queue ${real})
    endforeach()
  endwhile()
endfunction()

# Marks targets that must never link Qt Widgets nor the UI kit. The check runs once all
# targets exist, at the end of the top-level CMakeLists.txt.
function(korvane_require_widget_free)
  set_property(GLOBAL APPEND PROPERTY KORVANE_WIDGET_FREE_TARGETS ${ARGN})
  get_property(scheduled GLOBAL PROPERTY KORVANE_WIDGET_FREE_CHECK_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY KORVANE_WIDGET_FREE_CHECK_SCHEDULED TRUE)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _korvane_check_widget_free_targets)
  endif()
endfunction()

function(_korvane_check_widget_free_targets)
  get_property(targets GLOBAL PROPERTY KORVANE_WIDGET_FREE_TARGETS)
  foreach(target IN LISTS targets)
    korvane_check_link_closure(TARGET ${target} FORBIDDEN Qt6::Widgets platform_ui
      HINT "What shows something belongs in Korvane/shell or a screen folder (the data layer reports through KVNUserMessages); a test that shows screens is a korvane_test(... WIDGETS ...).")
  endforeach()
  list(LENGTH targets count)
  message(STATUS "Checked that ${count} targets link no Qt Widgets")
endfunction()

# The target an alias stands for, or the name itself.
function(_korvane_real_target name out)
  set(aliased "")
  if(TARGET ${name})
    get_target_property(aliased ${name} ALIASED_TARGET)
  endif()
  if(aliased)
    set(${out} ${aliased} PARENT_SCOPE)
  else()
    set(${out} ${name} PARENT_SCOPE)
  endif()
endfunction()
