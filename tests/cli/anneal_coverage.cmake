# The crystalliser stopped by its time limit writes its best columns and
# prints their share: the share the guarantee report finds for the written
# file (best prize 14 or 13, radius 1) must be the one printed.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${CLI} anneal --input ${INPUT} --columns 7 --radius 1 --seed 2
                        --minutes 0.02 -o out.txt
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "anneal: exit ${rc}\n${err}")
endif()
if(NOT out MATCHES "porcentaje: ([0-9]+\\.[0-9][0-9])")
  message(FATAL_ERROR "no percentage in\n${out}")
endif()
set(printed ${CMAKE_MATCH_1})
execute_process(COMMAND ${CLI} guarantee ${INPUT} out.txt
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "guarantee: exit ${rc}\n${err}")
endif()
if(NOT report MATCHES "\t  [0-9.]+\t  ([0-9.]+)\t   13")
  message(FATAL_ERROR "no 13 line in\n${report}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL printed)
  message(FATAL_ERROR "printed ${printed}, the written columns cover ${CMAKE_MATCH_1}\n${report}")
endif()
file(STRINGS ${WORKDIR}/out.txt lines)
list(LENGTH lines n)
if(NOT n EQUAL 7)
  message(FATAL_ERROR "expected 7 columns, got ${n}")
endif()
