# The PDF of `trivenca-cli print` opens in a PDF reader with one summary page
# (the one with the title) and then the listing, 80 columns a strip and three
# strips a page.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
# 300 different columns; the combination's conditions keep most of them
set(columns "")
foreach(i RANGE 299)
  set(column "")
  set(n ${i})
  foreach(m RANGE 5)
    math(EXPR digit "${n} % 3")
    math(EXPR n "${n} / 3")
    string(SUBSTRING "1X2" ${digit} 1 sign)
    string(APPEND column ${sign})
  endforeach()
  string(APPEND columns "${column}11111111\r\n")
endforeach()
file(WRITE ${WORKDIR}/columnas.txt "${columns}")

execute_process(COMMAND ${CLI} print ${COMBINATION} --input columnas.txt
    --title "Jornada de prueba" --pdf out.pdf
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "print: exit ${rc}\n${out}${err}")
endif()
# the conditions keep some of the columns: the listing pages follow from them
if(NOT out MATCHES "columnas: ([0-9]+)\n")
  message(FATAL_ERROR "print said:\n${out}")
endif()
set(kept ${CMAKE_MATCH_1})
if(kept LESS 241)
  message(FATAL_ERROR "only ${kept} columns kept: the listing would not take two pages")
endif()
math(EXPR pages "1 + ((${kept} + 79) / 80 + 2) / 3")
if(NOT out MATCHES "páginas: ${pages}\n")
  message(FATAL_ERROR "expected ${pages} pages, print said:\n${out}")
endif()

execute_process(COMMAND pdfinfo out.pdf WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE info ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pdfinfo cannot open the PDF: ${err}")
endif()
if(NOT info MATCHES "\nPages: +${pages}\n")
  message(FATAL_ERROR "expected 1 summary page and the listing, ${pages} pages:\n${info}")
endif()

# eight signs, as CMake's expressions have no {8}
string(REPEAT "[12X]" 8 block)
foreach(page RANGE 1 ${pages})
  execute_process(COMMAND pdftotext -layout -f ${page} -l ${page} out.pdf -
    WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc OUTPUT_VARIABLE text)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pdftotext cannot read page ${page}")
  endif()
  string(FIND "${text}" "Jornada de prueba" title)
  if(page EQUAL 1 AND title EQUAL -1)
    message(FATAL_ERROR "the title is not on page 1:\n${text}")
  endif()
  if(page GREATER 1 AND NOT title EQUAL -1)
    message(FATAL_ERROR "page ${page} holds the summary:\n${text}")
  endif()
  # a listing page starts with the first match of a strip of eight-column blocks
  if(page GREATER 1 AND NOT text MATCHES "${block} ${block}")
    message(FATAL_ERROR "page ${page} lists no columns:\n${text}")
  endif()
endforeach()
