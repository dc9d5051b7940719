# The tables that the engine of this build makes on the first run of the
# examples' si-boron, made once for the window tests whose runs are there
# for their results, not for that first run: a crystalline silicon target
# spends nearly all of a first run building its 3D density table (a minute
# of a core), every workspace afresh. Each such test copies the tables into
# its workspace, as one whose engine has run before. The first run itself is
# the subject of others (the first hour's test, the stopped run, and
# engine_density_program).
# Inputs: EXAMPLES, ZORSIM, EMULATOR (empty for a native build), WORK.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EMULATOR} ${EXAMPLES} "C:\\zor\\zorsim.exe" --quick si-boron
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/sims/si-boron.in)
  message(FATAL_ERROR "the examples tool made no si-boron (exit code ${rc}):\n${out}${err}")
endif()
# The run as the program starts it: in the simulations' folder, its tables
# under Tables\.
execute_process(COMMAND ${EMULATOR} ${ZORSIM} si-boron.in
  WORKING_DIRECTORY ${WORK}/sims RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/sims/Tables/EDT_Si.lit)
  string(LENGTH "${err}" length)
  if(length GREATER 3000)
    math(EXPR from "${length} - 3000")
    string(SUBSTRING "${err}" ${from} 3000 err)
  endif()
  message(FATAL_ERROR "the engine's first run made no EDT_Si.lit (exit code ${rc}):\n...${err}")
endif()
