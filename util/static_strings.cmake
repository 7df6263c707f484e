# Turns util/static_strings.txt (one name per line, line 1 the empty name of id 0) into the C++ table
# of static names. Included by the top-level CMakeLists, it adds the build step; run with
# `cmake -DINPUT=... -DOUTPUT=... -P static_strings.cmake`, it is that build step.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  file(READ "${INPUT}" text)
  # A name's line number is its id, so no line may be lost: read the file whole (file(STRINGS)
  # would drop the empty first line) and split it here.
  if(NOT text MATCHES "\n$")
    message(FATAL_ERROR "${INPUT}: the last line must end with a newline")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  if(text MATCHES "[;\\\\\"\r]")
    message(FATAL_ERROR "${INPUT}: names may hold only letters, digits, '_' and '@'")
  endif()
  string(REPLACE "\n" ";" names "${text}")

  set(id 0)
  set(rows "")
  foreach(name IN LISTS names)
    if(id EQUAL 0)
      if(NOT name STREQUAL "")
        message(FATAL_ERROR "${INPUT}:1: the name of id 0 must be empty")
      endif()
    elseif(NOT name MATCHES "^[A-Za-z0-9_@]+$")
      math(EXPR line "${id} + 1")
      message(FATAL_ERROR "${INPUT}:${line}: bad name '${name}'")
    endif()
    string(APPEND rows "    \"${name}\",\n")
    math(EXPR id "${id} + 1")
  endforeach()

  # A repeated name would be interned once and shift the id of every later name.
  set(unique "${names}")
  list(REMOVE_DUPLICATES unique)
  list(LENGTH unique unique_count)
  if(NOT unique_count EQUAL id)
    message(FATAL_ERROR "${INPUT}: names must differ from each other")
  endif()

  file(WRITE "${OUTPUT}"
    "// Generated from util/static_strings.txt by util/static_strings.cmake; do not edit.\n"
    "#include \"util/static_strings.h\"\n\n"
    "namespace morvane {\n\n"
    "static_assert(static_string_count == ${id}, \"util/static_strings.txt has ${id} names\");\n\n"
    "const char* const static_strings[static_string_count] = {\n"
    "${rows}"
    "};\n\n"
    "}  // namespace morvane\n")
  return()
endif()

set(static_strings_input ${CMAKE_CURRENT_LIST_DIR}/static_strings.txt)
set(static_strings_output ${CMAKE_BINARY_DIR}/generated/static_strings_table.cpp)
add_custom_command(
  OUTPUT ${static_strings_output}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${static_strings_input} -DOUTPUT=${static_strings_output}
          -P ${CMAKE_CURRENT_LIST_DIR}/static_strings.cmake
  DEPENDS ${static_strings_input} ${CMAKE_CURRENT_LIST_DIR}/static_strings.cmake
  COMMENT "Generating the static string table"
  VERBATIM)
target_sources(morvane_util PRIVATE ${static_strings_output})
