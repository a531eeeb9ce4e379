# Runs trivenca-cli with ARGS (separated by '|') and checks that every line of
# its output that starts with TEXT is there exactly once.
string(REPLACE "|" ";" ARGS "${ARGS}")
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${CLI} ${ARGS} WORKING_DIRECTORY ${WORKDIR} TIMEOUT 60
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}\n${out}${err}")
endif()
string(REGEX MATCHALL "(^|\n)${TEXT}" found "${out}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "'${TEXT}' printed ${count} times:\n${out}")
endif()
