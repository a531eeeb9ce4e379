# Includes run one way: the program's shell (src/app) and the command-line
# front end (src/cli) sit on top; nothing below them may include them, and no
# engine outside a ui/ folder may include Qt.
file(GLOB_RECURSE SOURCES ${SRC}/*.h ${SRC}/*.cpp)
set(faults "")
foreach(f ${SOURCES})
  file(RELATIVE_PATH rel ${SRC} ${f})
  file(STRINGS ${f} includes REGEX "^#include [\"<]")
  foreach(line ${includes})
    # The companion programs' main.cpp sit on top too: they read combinations.
    if(NOT rel MATCHES "^(app|cli)/" AND NOT rel MATCHES "^(escrutador|estavenca)/main\\.cpp$"
       AND line MATCHES "#include \"(app|cli)/")
      string(APPEND faults "${rel}: ${line}\n")
    endif()
    if(NOT rel MATCHES "(^|/)ui/" AND NOT rel MATCHES "^(app|escrutador|estavenca)/main\\.cpp$" AND line MATCHES "#include <Q")
      string(APPEND faults "${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes against the layering:\n${faults}")
endif()
