# cmake -DVERSION=x.y.z -DSOURCE=dir -P check_version_mentions.cmake
# The files written by hand that name the release (manual pages, the Debian
# changelog's newest entry, the AppStream data's newest release) name
# project()'s VERSION, so that a bump misses none of them.
set(problems "")
function(expect file regex)
  file(READ "${SOURCE}/${file}" text)
  if(NOT text MATCHES "${regex}")
    string(APPEND problems "\n  ${file}")
    set(problems "${problems}" PARENT_SCOPE)
  endif()
endfunction()
string(REPLACE "." "\\." version "${VERSION}")
foreach(page nestiq nestiq-cli nestiq-box)
  expect(man/${page}.1 "(^|\n)\\.TH [^\n]*\"Nestiq ${version}\"")
endforeach()
expect(res/linux/changelog "^nestiq \\(${version}\\) ")
expect(res/linux/nestiq.metainfo.xml "<releases>[ \t\r\n]*<release version=\"${version}\"")
if(problems)
  message(FATAL_ERROR "These do not name the project's version ${VERSION} where they should:${problems}")
endif()
