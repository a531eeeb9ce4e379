# The E.M. of a column file with its .dce data file, then the .dce joined back:
# both outputs must be the same bytes.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(COPY ${F}/em_columns.txt DESTINATION ${WORKDIR})
execute_process(COMMAND ${CLI} em em_columns.txt --public ${F}/public.txt --real ${F}/real.txt
    --info --data --weights 50,30,20 -o first.txt
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "em: exit ${rc}\n${err}")
endif()
if(NOT EXISTS ${WORKDIR}/em_columns.dce)
  message(FATAL_ERROR "no em_columns.dce written")
endif()
execute_process(COMMAND ${CLI} em --join em_columns.dce --real ${F}/real.txt --info
    --weights 50,30,20 -o joined.txt
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "join: exit ${rc}\n${err}")
endif()
if(NOT out MATCHES "Total columnas: 50\n.*Grabadas: 50\n$")
  message(FATAL_ERROR "join output: ${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORKDIR}/first.txt ${WORKDIR}/joined.txt
  RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "the joined output differs from the first one")
endif()
# Several data files join into one output.
file(COPY ${WORKDIR}/em_columns.dce DESTINATION ${WORKDIR}/copy)
execute_process(COMMAND ${CLI} em --join em_columns.dce copy/em_columns.dce --real ${F}/real.txt
    -o joined_two.txt
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "join of two: exit ${rc}\n${out}${err}")
endif()
if(NOT out MATCHES "Total columnas: 100\n.*Grabadas: 100\n$")
  message(FATAL_ERROR "join of two output: ${out}")
endif()
