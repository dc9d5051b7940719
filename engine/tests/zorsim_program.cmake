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

# The example input: its echo must match the golden copy byte for byte.
configure_file(${EXAMPLES}/si-boron.in ${WORK}/si-boron.in COPYONLY)
# A small uniform stand-in for the layer's 3D electron density (building
# the real one is the density program test's business).
file(WRITE ${WORK}/Tables/EDT_Si "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n")
run_zorsim(si-boron.in)
expect("example: exit code" "${rc}" "0")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
  ${WORK}/Dsi-boron.in/Parameters.out ${DATA}/si-boron.Parameters.out RESULT_VARIABLE differ)
if(differ)
  file(READ ${WORK}/Dsi-boron.in/Parameters.out got)
  message(FATAL_ERROR "Dsi-boron.in/Parameters.out differs from the golden copy:\n${got}")
endif()
