# Every column fixed, below the target: nothing can move, so the search ends
# at once; it must not say that the target was reached, nor show 100.00.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${CLI} anneal --input ${INPUT} --fixed ${FIXED} --columns 2 --radius 1
                        --seed 1 -o out.txt
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "anneal: exit ${rc}\n${err}")
endif()
if(NOT out MATCHES "porcentaje: 18.52")
  message(FATAL_ERROR "expected the share of 15 of 81 columns in\n${out}")
endif()
if(err MATCHES "objetivo conseguido" OR NOT err MATCHES "objetivo no conseguido")
  message(FATAL_ERROR "the end is not told as a target missed:\n${err}")
endif()
