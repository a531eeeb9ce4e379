# Includes run one way: the program's shell (src/app) and the command-line
# front end (src/cli) sit on top; nothing below them may include them, and no
# engine outside a ui/ folder may include Qt. Below the top every folder has
# its floor: it includes only the folders listed for it here (its own ui/
# windows count as the folder), so an include that runs back up from a lower
# floor, such as a simulator reading the settings from printing/, fails.
# A new folder gets its line here.
cmake_policy(SET CMP0057 NEW)
set(floor_common common)
set(floor_ui common ui)
set(floor_fixture common ui)
set(floor_settings common fixture)
set(floor_operations common fixture settings ui)
set(floor_pleno common operations ui)
set(floor_simulation common fixture settings ui)
set(floor_conditions common fixture settings ui)
set(floor_scrutiny common fixture settings simulation conditions ui)
set(floor_reduction common fixture settings simulation conditions scrutiny ui)
set(floor_printing common fixture settings operations simulation conditions scrutiny reduction ui)

file(GLOB_RECURSE SOURCES ${SRC}/*.h ${SRC}/*.cpp)
set(faults "")
foreach(f ${SOURCES})
  file(RELATIVE_PATH rel ${SRC} ${f})
  string(REGEX REPLACE "/.*" "" folder "${rel}")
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
    if(NOT folder MATCHES "^(app|cli|escrutador|estavenca)$" AND line MATCHES "^#include \"([a-z]+)/")
      set(target "${CMAKE_MATCH_1}")
      if(NOT DEFINED floor_${folder})
        string(APPEND faults "${rel}: the folder ${folder}/ has no floor in check_layering.cmake\n")
      elseif(NOT target STREQUAL folder AND NOT target IN_LIST floor_${folder})
        string(APPEND faults "${rel}: ${line} (${folder}/ may include only: ${floor_${folder}})\n")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes against the layering:\n${faults}")
endif()
