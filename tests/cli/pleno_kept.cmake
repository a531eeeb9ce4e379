# A column file whose lines carry goal-code Plenos ("21", "M0", ...) through
# the tools that read and write columns (the rotation and the mass change with
# nothing to change): each output line must be one of the
# input lines, Pleno and all, and every tool that keeps every column must give
# back every line. The QR codes carry the first line's Pleno as goals.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
set(ENV{TRIVENCA_HOME} ${F}/home)
set(IN ${F}/goal_plenos.txt)
file(STRINGS ${IN} input)
list(SORT input)

function(run)
  execute_process(COMMAND ${CLI} ${ARGN} WORKING_DIRECTORY ${WORKDIR} TIMEOUT 60
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# the tool, the output it writes, its arguments
set(PUB --public ${F}/public.txt --real ${F}/real.txt)
foreach(row
    "em|em.txt|em;${IN};${PUB};-o;em.txt"
    "em_data_joined|joined.txt|em;--join;goal_plenos.dce;--real;${F}/real.txt;-o;joined.txt"
    "algebra_cut|algebra.txt|algebra;cut;${IN};--keep-pleno;-o;algebra.txt"
    "algebra_union|union.txt|algebra;union;${IN};${IN};--keep-pleno;-o;union.txt"
    "limit|limit.txt|limit;${IN};--percent;100;-o;limit.txt"
    "select|select.txt|select;${IN};--columns;8;--max-prob;1;--grow;--distances;0;-o;select.txt"
    "rotate|rotate.txt|rotate;${IN};-o;rotate.txt"
    "mass_change|mass.txt|mass-change;--mode;cambios;${IN};-o;mass.txt"
    "invert|invert.txt|invert;${IN};-o;invert.txt")
  string(REPLACE "|" ";" fields "${row}")
  list(POP_FRONT fields tool output)
  if(tool STREQUAL "em_data_joined")
    # the data file is written beside the column file: copy it here first
    file(COPY ${IN} DESTINATION ${WORKDIR})
    run(em goal_plenos.txt ${PUB} --data -o first.txt)
  endif()
  run(${fields})
  file(STRINGS ${WORKDIR}/${output} got)
  list(SORT got)
  if(NOT got STREQUAL input)
    message(FATAL_ERROR "${tool}: the lines written are not those read, Plenos and all:\n"
      "${got}\n---\n${input}")
  endif()
endforeach()

run(qr ${IN} --png code)
if(NOT out MATCHES "P=3;W=0;\\.1=11XX1X12111112:2-1\\.")
  message(FATAL_ERROR "qr: the first line's Pleno 21 is not in the code:\n${out}")
endif()
