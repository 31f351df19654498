# A source that must not compile. It is built twice from the same file: with GOOD as
# MACRO in the normal build (so the source itself stays sound and only the one token
# makes the difference), and with BAD by a test that expects the compiler to say
# EXPECT (a regular expression).
#
#   korvane_compile_fail_test(NAME misspelt_key SOURCE compile-fail/MisspeltKey.cpp
#     DEPS korvane_data MACRO EVENT_KEY GOOD user BAD usr EXPECT "'usr' is not a member")
function(korvane_compile_fail_test)
  cmake_parse_arguments(C "" "NAME;SOURCE;MACRO;GOOD;BAD;EXPECT" "DEPS" ${ARGN})
  add_library(${C_NAME}_good OBJECT ${C_SOURCE})
  add_library(${C_NAME}_bad OBJECT EXCLUDE_FROM_ALL ${C_SOURCE})
  foreach(variant IN ITEMS good bad)
    string(TOUPPER ${variant} value)
    target_link_libraries(${C_NAME}_${variant} PRIVATE ${C_DEPS})
    target_compile_definitions(${C_NAME}_${variant} PRIVATE ${C_MACRO}=${C_${value}})
    set_target_properties(${C_NAME}_${variant} PROPERTIES AUTOMOC OFF)
  endforeach()
  # In the C locale the compiler quotes names with plain apostrophes.
  add_test(NAME ${C_NAME}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${C_NAME}_bad)
  # Only one build may run in the build tree at a time.
  set_tests_properties(${C_NAME} PROPERTIES PASS_REGULAR_EXPRESSION "${C_EXPECT}" RESOURCE_LOCK korvane_build_tree)
endfunction()
