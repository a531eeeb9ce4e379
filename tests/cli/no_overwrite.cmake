# One case of the table of commands that write: the command is run in a
# folder holding copies of the fixtures (and config.txt, the working folder's
# settings) with one output named as one of its inputs, VICTIM. It must end
# with exit 1 and the message EXPECT before anything is written, and VICTIM
# must keep its bytes. ARGS are separated by '|'.
string(REPLACE "|" ";" ARGS "${ARGS}")
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(GLOB fixtures ${F}/*.txt ${F}/*.trv)
file(COPY ${fixtures} ${F}/rank ${F}/home/config.txt DESTINATION ${WORKDIR})
# a hard link stands for the input under another name
file(CREATE_LINK ${WORKDIR}/four_columns.txt ${WORKDIR}/hard_link.txt)
file(SHA256 ${WORKDIR}/${VICTIM} before)
set(ENV{TRIVENCA_HOME} ${WORKDIR})
execute_process(COMMAND ${CLI} ${ARGS}
  WORKING_DIRECTORY ${WORKDIR} TIMEOUT 60
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit 1, got ${rc}\n${out}\n${err}")
endif()
string(FIND "${err}" "${EXPECT}" pos)
if(pos EQUAL -1)
  message(FATAL_ERROR "stderr lacks '${EXPECT}':\n${err}")
endif()
file(SHA256 ${WORKDIR}/${VICTIM} after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "${VICTIM} was changed")
endif()
# nothing was written: no new file beside the fixtures, no temporary file
file(GLOB_RECURSE left RELATIVE ${WORKDIR} ${WORKDIR}/* ${WORKDIR}/.*)
foreach(f ${left})
  if(NOT EXISTS ${F}/${f} AND NOT f MATCHES "^(rank/|config.txt$|hard_link.txt$)")
    message(FATAL_ERROR "${f} was written")
  endif()
endforeach()
