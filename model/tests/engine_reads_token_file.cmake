# The model writes a boron-into-silicon simulation; the engine reads its token
# file; the engine's parameter echo must show what the model holds.
# Inputs: WRITER, ZORSIM, EMULATOR (empty for a native build), WORK.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${EMULATOR} ${WRITER} ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the model could not write the simulation (${rc}): ${out}${err}")
endif()
if(NOT EXISTS ${WORK}/BSi.sim OR NOT EXISTS ${WORK}/BSi.in)
  file(GLOB made ${WORK}/*)
  message(FATAL_ERROR "expected BSi.sim and BSi.in, found: ${made}")
endif()

# A small uniform stand-in for the layer's 3D electron density, under the
# name the token file gives it.
file(WRITE ${WORK}/Tables/BSi.edt "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n")
execute_process(COMMAND ${EMULATOR} ${ZORSIM} BSi.in
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zorsim failed on the model's token file (${rc}):\n${err}")
endif()

file(READ ${WORK}/DBSi.in/Parameters.out echo)
set(expected
  # the lattice and the layer's state
  "==> CRISTALLINE layer ( 0.000 to 1.000e+09 ) A"
  "    LatticeParameter (     5.431,     5.431,     5.431 ) A"
  "    EDTFile          ' BSi.edt ' (old)"
  # the cell type and the displacement energies, single and two species
  "    Atom 2 :   FACE CENTERED(     0.000,     0.000,     0.000 ) 15.50 eV"
  "    Atom 2 (75.00%)/1 (25.00%) :   FACE CENTERED(    0.2500,    0.2500,    0.2500 ) 14.50/13.25 eV"
  # the elements, the projectile and the dose
  "[B]\tW =     11.01 amu, Z =   5, TDebye = 1250. K"
  "[Si]\tW =     28.09 amu, Z =  14, TDebye = 645.0 K"
  "Implanted atoms 1, 0, 0, 0, 0, 0, 0, 0, 0, 0"
  "Energy         = 3000. eV"
  "Tha, Phi       = 7.000, 22.00"
  "Implants       = 3\t\tDose           = 2.500e+13at/cm^2"
  "                Randomize =          0"
  "             CutOffEnergy =     0.1500"
)
foreach(line IN LISTS expected)
  string(FIND "${echo}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Parameters.out lacks [${line}]:\n${echo}")
  endif()
endforeach()

# Texts with an open bracket cannot stand in a CMake list.
foreach(model "Stopping" "Ionization")
  if(model STREQUAL "Stopping")
    set(line "                Stopping[ =       Our ")
  else()
    set(line "              Ionization[ =        BK ")
  endif()
  string(FIND "${echo}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Parameters.out lacks the ${model} model [${line}]")
  endif()
endforeach()
