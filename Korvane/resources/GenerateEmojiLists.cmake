# Turns the Unicode emoji test file into the picker's two property lists (JSON):
#   <OUTPUT_DIR>/<CATEGORIES_NAME>.json  array of the group names, in file order
#   <OUTPUT_DIR>/<EMOJIS_NAME>.json      group name -> array of its fully-qualified emoji
# The "Component" group (skin tones and hair styles shown alone) is left out: it is
# not something to pick. Minimally- and unqualified forms are left out because each
# one is a second spelling of a fully-qualified emoji that is already listed.
#
#   cmake -DINPUT=emoji-test.txt -DOUTPUT_DIR=dir -DCATEGORIES_NAME=... -DEMOJIS_NAME=... -P GenerateEmojiLists.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS INPUT OUTPUT_DIR CATEGORIES_NAME EMOJIS_NAME)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "GenerateEmojiLists.cmake: -D${variable}=... is missing")
  endif()
endforeach()
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "The emoji test file ${INPUT} is missing: install the Debian package unicode-data (scripts/packages).")
endif()

# Code points as JSON escapes: one \uXXXX per UTF-16 unit, so the output is plain ASCII.
function(_json_escapes code_points out)
  set(text "")
  string(REPLACE " " ";" code_points "${code_points}")
  foreach(code_point IN LISTS code_points)
    string(LENGTH "${code_point}" digits)
    if(digits LESS_EQUAL 4)
      string(APPEND text "\\u${code_point}")
    else()
      math(EXPR offset "0x${code_point} - 0x10000")
      math(EXPR high "0xD800 + (${offset} >> 10)" OUTPUT_FORMAT HEXADECIMAL)
      math(EXPR low "0xDC00 + (${offset} & 0x3FF)" OUTPUT_FORMAT HEXADECIMAL)
      string(SUBSTRING "${high}" 2 -1 high)
      string(SUBSTRING "${low}" 2 -1 low)
      string(APPEND text "\\u${high}\\u${low}")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${INPUT}" content)
# Only the group headers and the code-point columns matter; the characters that CMake
# lists treat specially occur in the comments and the column separator, so they go first.
string(REGEX REPLACE "[][;\\\\]" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(groups "")
set(group "")
foreach(line IN LISTS lines)
  if(line MATCHES "^# group: (.+)$")
    set(group "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "${group}" key)
    set(emoji_${key} "")
    if(NOT group STREQUAL "Component")
      list(APPEND groups "${group}")
    endif()
  elseif(line MATCHES "^([0-9A-F]+( [0-9A-F]+)*) +fully-qualified")
    if(group STREQUAL "")
      message(FATAL_ERROR "${INPUT}: an emoji line comes before the first group header")
    endif()
    _json_escapes("${CMAKE_MATCH_1}" escaped)
    list(APPEND emoji_${key} "\"${escaped}\"")
  endif()
endforeach()

set(categories_json "")
set(emojis_json "")
foreach(group IN LISTS groups)
  string(MAKE_C_IDENTIFIER "${group}" key)
  if(NOT emoji_${key})
    continue() # a group with nothing to pick would be an empty tab
  endif()
  string(REPLACE "\\" "\\\\" name "${group}")
  string(REPLACE "\"" "\\\"" name "${name}")
  list(JOIN emoji_${key} ",\n    " items)
  list(APPEND categories_json "\n  \"${name}\"")
  list(APPEND emojis_json "\n  \"${name}\": [\n    ${items}\n  ]")
endforeach()
if(NOT categories_json)
  message(FATAL_ERROR "${INPUT} holds no group with fully-qualified emoji")
endif()
list(JOIN categories_json "," categories_json)
list(JOIN emojis_json "," emojis_json)

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(WRITE "${OUTPUT_DIR}/${CATEGORIES_NAME}.json" "[${categories_json}\n]\n")
file(WRITE "${OUTPUT_DIR}/${EMOJIS_NAME}.json" "{${emojis_json}\n}\n")
