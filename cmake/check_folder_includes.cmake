# cmake -DROOT=dir -DSTAMP=file -P check_folder_includes.cmake
# Every include between the project's folders points down the layers: fails
# when a file includes a folder above its own.
#   folder      may not include
set(rules
    "settings"  "\"(form|exchange|diagnosis|platform|ui|cli|app)/"
    "form"      "\"(diagnosis|platform|ui|cli|app)/"
    "exchange"  "\"(form|diagnosis|platform|ui|cli|app)/"
    "diagnosis" "\"(form|exchange|platform|ui|cli|app)/"
    "platform"  "\"(ui|cli|app)/"
    "ui"        "\"(cli|app)/"
    "cli"       "\"(ui|app)/"
    "tools"     "\"(ui|cli|app)/")
set(problems "")
list(LENGTH rules count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET rules ${i} folder)
  list(GET rules ${j} pattern)
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*${pattern}")
    foreach(line IN LISTS lines)
      string(APPEND problems "\n  ${file}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "An include runs up the layers (app/ on top, then cli/ and ui/, platform/, then the plain folders):${problems}")
endif()
file(TOUCH ${STAMP})
