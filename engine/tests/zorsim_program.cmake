# Runs the zorsim program as a user would and checks what it leaves behind.
# Inputs: ZORSIM, EMULATOR (empty for a native build), EXAMPLES, DATA, WORK.

# A Linux parent sees 8 bits of an exit code (300 arrives as 44), also
# from a Windows program under wine.
math(EXPR code300 "300 % 256")

function(run_zorsim)
  execute_process(COMMAND ${EMULATOR} ${ZORSIM} ${ARGN}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: got [${actual}], expected [${expected}]")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# No input file named: message, code 300 and nothing created.
run_zorsim()
expect("no argument: exit code" "${rc}" "${code300}")
expect("no argument: message" "${err}" "# Error, I do not known the name of input file.\n")
file(GLOB left ${WORK}/*)
expect("no argument: files made" "${left}" "")

run_zorsim(missing.in)
expect("missing file: exit code" "${rc}" "${code300}")
expect("missing file: message" "${err}" "# Error: Input::ReadParameters, Can't open missing.in\n")

# Example inputs, with a few ions: their echo must match the golden copies
# byte for byte (one with a dose split into pieces).
# A small uniform stand-in for the layers' 3D electron density (building
# the real one is the density program test's business).
file(WRITE ${WORK}/Tables/EDT_Si "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n")
foreach(example si-boron:20 damage-lowtemp:1)
  string(REPLACE ":" ";" example ${example})
  list(GET example 0 name)
  list(GET example 1 ions)
  file(READ ${EXAMPLES}/${name}.in input)
  string(REGEX REPLACE "NumberOfImplants[ \t]+[0-9]+" "NumberOfImplants\t${ions}" input "${input}")
  file(WRITE ${WORK}/${name}.in "${input}")
  run_zorsim(${name}.in)
  expect("${name}.in: exit code" "${rc}" "0")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${WORK}/D${name}.in/Parameters.out ${DATA}/${name}.Parameters.out RESULT_VARIABLE differ)
  if(differ)
    file(READ ${WORK}/D${name}.in/Parameters.out got)
    message(FATAL_ERROR "D${name}.in/Parameters.out differs from the golden copy:\n${got}")
  endif()
endforeach()
