# KORVANE_SANITIZE builds every target with a sanitizer so the tests can run under it:
#   address  AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer;
#            undefined behaviour stops the program instead of scrolling past
#   thread   ThreadSanitizer (the test programs read tests/support/tsan-suppressions.txt)
if(KORVANE_SANITIZE STREQUAL "")
  return()
elseif(KORVANE_SANITIZE STREQUAL "address")
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(KORVANE_SANITIZE STREQUAL "thread")
  set(sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)
else()
  message(FATAL_ERROR "KORVANE_SANITIZE is '${KORVANE_SANITIZE}': use address, thread or leave it empty")
endif()
add_compile_options(${sanitizer_flags})
add_link_options(${sanitizer_flags})
