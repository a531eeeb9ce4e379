# "Reducción óptima" on a combination's survivors: every survivor ends within
# the radius of a written column (no survivor with a best prize below 13 for
# radius 1), and the count printed is that of the written file.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${CLI} reduce ${COMBINATION} --method optima --radius 1 --minutes 0,02
                        --threads 1 --seed 3 -o out.txt
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "reduce: exit ${rc}\n${err}")
endif()
foreach(line "12: 0.00" "11: 0.00" "10: 0.00" "0.00         Sin Premio")
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "'${line}' missing: a survivor is left uncovered\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "columnas: ([0-9]+)\n$")
  message(FATAL_ERROR "no count in\n${out}")
endif()
set(printed ${CMAKE_MATCH_1})
file(STRINGS ${WORKDIR}/out.txt lines)
list(LENGTH lines n)
if(NOT n EQUAL printed)
  message(FATAL_ERROR "printed ${printed} columns, wrote ${n}")
endif()
if(n LESS 1)
  message(FATAL_ERROR "no columns written")
endif()
# the progress on stderr tells the size searched and what is left uncovered
if(NOT err MATCHES "Fin \\(")
  message(FATAL_ERROR "no end line on stderr:\n${err}")
endif()
