# KORVANE_SANITIZE builds every target with a sanitizer so the tests can run under it:
#   address  AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer
#   thread   ThreadSanitizer
# KORVANE_SANITIZER_TEST_ENVIRONMENT is what korvane_test() gives every test: undefined
# behaviour stops the test instead of scrolling past, and ThreadSanitizer reads the
# project's suppressions for races it reports inside uninstrumented Qt.
set(KORVANE_SANITIZER_TEST_ENVIRONMENT "")
if(KORVANE_SANITIZE STREQUAL "")
  return()
elseif(KORVANE_SANITIZE STREQUAL "address")
  set(sanitizer_flags -fsanitize=address,undefined -fno-omit-frame-pointer)
  set(KORVANE_SANITIZER_TEST_ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
elseif(KORVANE_SANITIZE STREQUAL "thread")
  set(sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)
  set(KORVANE_SANITIZER_TEST_ENVIRONMENT
      "TSAN_OPTIONS=second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/tsan.supp")
else()
  message(FATAL_ERROR "KORVANE_SANITIZE is '${KORVANE_SANITIZE}': use address, thread or leave it empty")
endif()
add_compile_options(${sanitizer_flags})
add_link_options(${sanitizer_flags})
