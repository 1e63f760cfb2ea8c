# The qvlua command line, case by case: exit status and what it prints.
# Usage: cmake -DQVLUA=path/qvlua -DDIR=tests/lua -DWORK=dir -P runner.cmake
set(failures "")
set(count 0)

# case(NAME name RC 0|nonzero ARGS ... [STDIN file] [OUT regex...] [ERR regex...])
function(case)
  cmake_parse_arguments(C "" "NAME;RC;STDIN" "ARGS;OUT;ERR" ${ARGN})
  set(input "")
  if(C_STDIN)
    set(input INPUT_FILE ${C_STDIN})
  endif()
  execute_process(COMMAND ${QVLUA} ${C_ARGS} ${input}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY ${DIR})
  set(problems "")
  if(C_RC STREQUAL "0" AND NOT rc STREQUAL "0")
    list(APPEND problems "exit status ${rc}, expected 0")
  elseif(C_RC STREQUAL "nonzero" AND (rc STREQUAL "0" OR NOT rc MATCHES "^[0-9]+$"))
    list(APPEND problems "exit status ${rc}, expected a non-zero status")
  endif()
  foreach(re ${C_OUT})
    if(NOT out MATCHES "${re}")
      list(APPEND problems "stdout does not match '${re}'")
    endif()
  endforeach()
  foreach(re ${C_ERR})
    if(NOT err MATCHES "${re}")
      list(APPEND problems "stderr does not match '${re}'")
    endif()
  endforeach()
  math(EXPR n "${count} + 1")
  set(count ${n} PARENT_SCOPE)
  if(problems)
    string(REPLACE ";" "; " problems "${problems}")
    set(failures "${failures}\n  ${C_NAME}: ${problems}\n    stdout: ${out}\n    stderr: ${err}" PARENT_SCOPE)
  endif()
endfunction()

file(WRITE ${WORK}/stdin.lua "print('from stdin', QV_CSingleOrder)\n")
file(WRITE ${WORK}/syntax.lua "local = 1\n")
file(WRITE ${WORK}/raise.lua "local function inner() error('deep failure') end\nlocal function outer() inner() end\nouter()\n")

case(NAME "script with arguments" RC 0 ARGS ${DIR}/args.lua a b
     OUT "arg\\[0\\]=[^ ]*args.lua arg\\[1\\]=a arg\\[2\\]=b n=2 first=a arg\\[-1\\]set=true")
case(NAME "-e runs code with the library initialised" RC 0 ARGS -e "print(QV_CSingleOrder, CSingleOrder().m_strBegin == '')"
     OUT "^20301\ttrue\n$")
case(NAME "-e chunks run in order, then the script" RC 0 ARGS -e "x = 1" -e "x = x * 10" -e "print('x=' .. x)" ${DIR}/args.lua
     OUT "^x=10\narg\\[0\\]")
case(NAME "-l requires a module into a global" RC 0 ARGS -l check -e "assert(type(check.eq) == 'function') print('ok')"
     OUT "^ok\n$")
case(NAME "- runs standard input" RC 0 ARGS - STDIN ${WORK}/stdin.lua OUT "from stdin\t20301")
case(NAME "no script, standard input not a terminal" RC 0 ARGS STDIN ${WORK}/stdin.lua OUT "from stdin")
case(NAME "--no-init leaves the library to the script" RC 0
     ARGS --no-init -e "print(QV_CSingleOrder, CAccountInfo ~= nil) init_QVAlgoStructs() print(QV_CSingleOrder)"
     OUT "^nil\ttrue\n20301\n$")
case(NAME "--luabind-properties keeps luabind's own instance __index" RC 0
     ARGS --luabind-properties -e "local mt = debug.getmetatable(CSingleOrder()) print(mt.__index == mt[1], CSingleOrder().m_nOrderQty)"
     OUT "^true\t2147483647\n$")
case(NAME "without it the instance __index is the library's" RC 0
     ARGS -e "local mt = debug.getmetatable(CSingleOrder()) print(mt.__index == mt[1], CSingleOrder().m_nOrderQty)"
     OUT "^false\t2147483647\n$")
case(NAME "a script error: message and traceback" RC nonzero ARGS ${WORK}/raise.lua
     ERR "raise.lua:1: deep failure" "stack traceback:" "in function 'inner'" "in function 'outer'")
case(NAME "an error from -e" RC nonzero ARGS -e "error('boom')" ERR "boom" "stack traceback:")
case(NAME "a C++ exception in a bound function" RC nonzero ARGS -e "VInt():at(0)"
     ERR "invalid vector<T> subscript" "stack traceback:" "in function 'at'")
case(NAME "a framework error" RC nonzero ARGS -e "createDefault(1)" ERR "unknown type id 1" "stack traceback:")
case(NAME "a non-string error value" RC nonzero ARGS -e "error({})" ERR "error object is a table value" "stack traceback:")
case(NAME "the library's init refused by __newindex" RC nonzero
     ARGS --no-init -e "setmetatable(_G, {__newindex = function(t, k) error('locked ' .. k, 0) end}) init_QVAlgoStructs()"
     ERR "init_QVAlgoStructs" "'QV_CSingleOrder'" "locked QV_CSingleOrder" "stack traceback:")
case(NAME "a syntax error" RC nonzero ARGS ${WORK}/syntax.lua ERR "syntax.lua:1:")
case(NAME "a missing script" RC nonzero ARGS ${WORK}/missing.lua ERR "cannot open")
case(NAME "an unknown option" RC nonzero ARGS -x ERR "usage:")
case(NAME "-e without its code" RC nonzero ARGS -e ERR "usage:")

if(failures)
  message(FATAL_ERROR "qvlua command line:${failures}")
endif()
message(STATUS "qvlua command line: ${count} cases passed")
