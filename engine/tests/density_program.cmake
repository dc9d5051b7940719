# The electron density of a silicon layer as a user meets it: zorsim stops
# when the isolated-atom density is missing, builds the 3D table from the
# density that zordens writes (with its progress lines and countdown), and
# reads the saved binary twin on the next run.
# Inputs: ZORSIM, ZORDENS, EMULATOR (empty for a native build), WORK.

math(EXPR code300 "300 % 256")

function(run)
  execute_process(COMMAND ${EMULATOR} ${ARGN}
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

function(expect_in what text part)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: [${part}] not in:\n${text}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/Tables)
# The build sums every site of the replicated block at each of the table's
# points, so its time follows the sites per cell: a primitive cell of one
# site (216 in the block, against the diamond lattice's 1728) builds the
# same table file, with the same progress, in an eighth of the time. What
# the superposed values are is checked in electron_density_test.
file(WRITE ${WORK}/si.in "Atom Si 14 28.0855 645\nXTal 1 1 0 0 0 15\n"
  "NumberOfImplants 1\nENERGY 100\n")

# Without the isolated-atom density the run stops.
run(${ZORSIM} si.in)
expect("no N14.den: exit code" "${rc}" "${code300}")
expect_in("no N14.den" "${err}" "# Error: EDT::ReadTable3D, File not found: ./Tables/EDT_Si\n")
expect_in("no N14.den" "${err}" "# Reading (N14.den) # Error: EDT1D::ReadTable, File (1D) not found: ./Tables/N14.den\n")

# The generator writes it for the input's elements.
run(${ZORDENS} --input si.in)
expect("zordens: exit code" "${rc}" "0")
file(STRINGS ${WORK}/Tables/N14.den lines)
list(LENGTH lines count)
expect("N14.den lines" "${count}" "1000")

# First run: the table is built and saved.
run(${ZORSIM} si.in)
expect("build: exit code" "${rc}" "0")
expect_in("build" "${err}" "# Reading (N14.den) ./Tables/N14.den) ND = 1000\n"
  "# Creating Isolate Atom Density Superposition in EDT_Si\n")
string(ASCII 8 bs)
set(backs "${bs}${bs}${bs}${bs}${bs}${bs}${bs}${bs}${bs}")
expect_in("countdown" "${err}" "     112${backs}     111${backs}")
expect_in("countdown" "${err}" "       2${backs}       1${backs}# ")
expect_in("build" "${err}" " seconds\n# Binary 3D density table written (./Tables/EDT_Si.lit)\n")
file(SIZE ${WORK}/Tables/EDT_Si.lit size)
expect("EDT_Si.lit size" "${size}" "11239725")

# Second run: the twin is read.
run(${ZORSIM} si.in)
expect("reuse: exit code" "${rc}" "0")
expect_in("reuse" "${err}" "# 3D binary density table read\n#\t(./Tables/EDT_Si.lit) 11239424/11239424\n")
string(FIND "${err}" "Creating" again)
expect("reuse builds nothing" "${again}" "-1")
