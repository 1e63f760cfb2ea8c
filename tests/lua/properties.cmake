# properties.lua through both paths of property access: the library's
# shortcut and luabind's own dispatch. Both runs must pass and write the
# same transcript.
# Usage: cmake -DRUNNER=path/qvlua_properties -DDIR=tests/lua -DWORK=dir -P properties.cmake
foreach(mode fast luabind)
  set(args properties.lua ${mode})
  if(mode STREQUAL "luabind")
    set(args --luabind-properties ${args})
  endif()
  execute_process(COMMAND ${RUNNER} ${args} WORKING_DIRECTORY ${DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out_${mode} ERROR_VARIABLE err)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "properties.lua (${mode}) failed with ${rc}:\n${err}")
  endif()
  file(WRITE ${WORK}/properties-${mode}.txt "${out_${mode}}")
endforeach()

if(NOT out_fast STREQUAL out_luabind)
  # The first line that differs.
  string(REPLACE "\n" ";" fast_lines "${out_fast}")
  string(REPLACE "\n" ";" luabind_lines "${out_luabind}")
  list(LENGTH fast_lines n)
  set(i 0)
  while(i LESS n)
    list(GET fast_lines ${i} a)
    list(GET luabind_lines ${i} b)
    if(NOT a STREQUAL b)
      break()
    endif()
    math(EXPR i "${i} + 1")
  endwhile()
  math(EXPR line "${i} + 1")
  message(FATAL_ERROR "the transcripts differ from line ${line} (${WORK}/properties-fast.txt, properties-luabind.txt):\n"
                      "  shortcut: ${a}\n  luabind:  ${b}")
endif()
string(REGEX MATCHALL "\n" newlines "${out_fast}")
list(LENGTH newlines count)
message(STATUS "properties.lua: the same ${count} lines through both paths")
