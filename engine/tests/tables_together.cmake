# Two runs started together on a table folder without the silicon density
# table: one builds it, the other waits for that build and reads it, and
# both give the results of a run started apart.
# Inputs: ZORSIM, ZORDENS, EMULATOR (empty for a native build), WORK; with
# ONE set, the script runs zorsim once in WORK/ONE (the runs started
# together are two of these scripts side by side).

if(ONE)
  execute_process(COMMAND ${EMULATOR} ${ZORSIM} si.in
    WORKING_DIRECTORY ${WORK}/${ONE}
    RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/${ONE}/stdout.txt ERROR_FILE ${WORK}/${ONE}/stderr.txt)
  file(WRITE ${WORK}/${ONE}/rc.txt "${rc}")
  return()
endif()

function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: got [${actual}], expected [${expected}]")
  endif()
endfunction()

# The times a text occurs in a file.
function(count_in var file text)
  file(READ ${file} content)
  string(REPLACE "${text}" "" rest "${content}")
  string(LENGTH "${content}" all)
  string(LENGTH "${rest}" left)
  string(LENGTH "${text}" one)
  math(EXPR n "(${all} - ${left}) / ${one}")
  set(${var} ${n} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/Tables)
# A primitive cell of one site: its table builds in an eighth of the
# diamond lattice's time, long enough for the second run to find the first
# building it.
set(input "Atom Si 14 28.0855 645\nXTal 1 1 0 0 0 15\nNumberOfImplants 20\nENERGY 2000\n")
foreach(run a b apart)
  file(MAKE_DIRECTORY ${WORK}/${run})
  file(WRITE ${WORK}/${run}/si.in "${input}")
endforeach()
# Every run names the one table folder.
set(ENV{EDTDIR} ../Tables/)
execute_process(COMMAND ${EMULATOR} ${ZORDENS} --input si.in WORKING_DIRECTORY ${WORK}/a RESULT_VARIABLE rc
  OUTPUT_QUIET ERROR_QUIET)
expect("zordens: exit code" "${rc}" "0")

# Commands of one execute_process run side by side.
set(one -DZORSIM=${ZORSIM} "-DEMULATOR=${EMULATOR}" -DWORK=${WORK} -P ${CMAKE_CURRENT_LIST_FILE})
execute_process(COMMAND ${CMAKE_COMMAND} -DONE=a ${one} COMMAND ${CMAKE_COMMAND} -DONE=b ${one})
set(builds 0)
set(written 0)
foreach(run a b)
  file(READ ${WORK}/${run}/rc.txt rc)
  expect("run ${run} together: exit code" "${rc}" "0")
  count_in(n ${WORK}/${run}/stderr.txt "# Creating Isolate Atom Density Superposition in EDT_Si\n")
  math(EXPR builds "${builds} + ${n}")
  count_in(n ${WORK}/${run}/stderr.txt "# Binary 3D density table written")
  math(EXPR written "${written} + ${n}")
endforeach()
expect("density table builds of the runs together" "${builds}" "1")
expect("density table writes of the runs together" "${written}" "1")
file(SIZE ${WORK}/Tables/EDT_Si.lit size)
expect("EDT_Si.lit size" "${size}" "11239725")
file(GLOB left RELATIVE ${WORK}/Tables ${WORK}/Tables/*)
list(SORT left)
expect("the table folder after the runs" "${left}" "EDT_Si.lit;N14.den")

# A run apart, on the table made: the same results.
execute_process(COMMAND ${CMAKE_COMMAND} -DONE=apart ${one})
file(READ ${WORK}/apart/rc.txt rc)
expect("run apart: exit code" "${rc}" "0")
file(GLOB_RECURSE results RELATIVE ${WORK}/apart/Dsi.in ${WORK}/apart/Dsi.in/*)
list(LENGTH results count)
if(count LESS 5)
  message(FATAL_ERROR "the run apart left only [${results}]")
endif()
foreach(run a b)
  file(GLOB_RECURSE theirs RELATIVE ${WORK}/${run}/Dsi.in ${WORK}/${run}/Dsi.in/*)
  expect("files of run ${run}" "${theirs}" "${results}")
  foreach(f ${results} ../stdout.txt)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${run}/Dsi.in/${f} ${WORK}/apart/Dsi.in/${f}
      RESULT_VARIABLE differ)
    expect("${f} of run ${run} against the run apart differs" "${differ}" "0")
  endforeach()
endforeach()
