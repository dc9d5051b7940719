# Runs one input of examples/ as a user would (zordens for the isolated-atom
# densities, then zorsim), with fewer ions, and checks that the run ends
# well and leaves its profile, moments and plot commands behind.
# Inputs: ZORSIM, ZORDENS, EMULATOR (empty for a native build), EXAMPLE (the
# input file), IONS (ions per block), WORK, GNUPLOT (optional: the plot
# commands are then run through it).

function(expect_in what text part)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: [${part}] not in:\n${text}")
  endif()
endfunction()

get_filename_component(name ${EXAMPLE} NAME)
set(out D${name})
file(REMOVE_RECURSE ${WORK}/${out})
file(MAKE_DIRECTORY ${WORK})

# Fewer ions in every block; the periodic histogram updates (and so the
# profile plot commands) come within them.
file(READ ${EXAMPLE} input)
string(REGEX REPLACE "NumberOfImplants[ \t]+[0-9]+" "NumberOfImplants\t${IONS}" input "${input}")
string(REGEX REPLACE "REThreshold[ \t]+[0-9]+" "" input "${input}")
string(REGEX REPLACE "REInterval[ \t]+[0-9]+" "" input "${input}")
file(WRITE ${WORK}/${name} "${input}\n\tREThreshold\t0\n\tREInterval\t${IONS}\n")

execute_process(COMMAND ${EMULATOR} ${ZORDENS} --input ${name} WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE dout ERROR_VARIABLE derr)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zordens --input ${name}: exit ${rc}\n${dout}${derr}")
endif()
execute_process(COMMAND ${EMULATOR} ${ZORSIM} ${name} WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE sout ERROR_VARIABLE serr)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zorsim ${name}: exit ${rc}\n${serr}")
endif()
# No progress line when standard error is not a terminal.
string(FIND "${serr}" "# Block " progress)
if(NOT progress EQUAL -1)
  message(FATAL_ERROR "zorsim ${name}: progress line in a captured standard error:\n${serr}")
endif()

expect_in("${name}: per-ion table" "${sout}" "    Ion      Depth (nm)    Stat weigth")

# The moments of the last block's profile: a mean range inside the target.
file(READ ${WORK}/${out}/PearsonIV_01.dat moments)
if(NOT moments MATCHES "# Mean range m1 = ([-0-9.e+]+)")
  message(FATAL_ERROR "${name}: no mean range in PearsonIV_01.dat:\n${moments}")
endif()
set(rp ${CMAKE_MATCH_1})
if(NOT rp GREATER 0)
  message(FATAL_ERROR "${name}: mean range ${rp} A")
endif()
# The joined profile of the first group and the damage file.
foreach(f Histo1D.01_01 Amorph1D.dat MaxAmorf_vs_Dose.dat)
  if(NOT EXISTS ${WORK}/${out}/${f})
    message(FATAL_ERROR "${name}: ${out}/${f} missing")
  endif()
endforeach()

# The profile plot commands, last group, as the first command draws them.
file(READ ${WORK}/gnuplot0.dat commands)
expect_in("${name}: profile plot commands" "${commands}" "plot \"${out}/.Histo1D.")
if(GNUPLOT)
  string(FIND "${commands}" "reset\n" end REVERSE)
  string(SUBSTRING "${commands}" 0 ${end} head)
  string(FIND "${head}" "reset\n" start REVERSE)
  if(start EQUAL -1)
    set(start 0)
  else()
    math(EXPR start "${start} + 6")
  endif()
  string(SUBSTRING "${commands}" ${start} -1 last)
  file(WRITE ${WORK}/plot.gp "set term png\nset output \"${out}/depth_profile.png\"\n${last}")
  execute_process(COMMAND ${GNUPLOT} plot.gp WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE gout ERROR_VARIABLE gerr)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/${out}/depth_profile.png)
    message(FATAL_ERROR "${name}: gnuplot on the profile plot commands: exit ${rc}\n${gerr}\n${last}")
  endif()
endif()
