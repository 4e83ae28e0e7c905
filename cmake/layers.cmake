# The layers hold by themselves: plain logic (settings/, exchange/, diagnosis/ and the
# logic files of ui/) links no platform or toolkit library and includes no
# platform header. A link is checked when the project is configured; an
# include on every build, so that adding one fails at once.

set(NESTIQ_PLAIN_TARGETS nestiq_settings nestiq_form nestiq_exchange nestiq_ui_logic nestiq_diagnosis nestiq_cli_logic)
# Libraries only platform code may link: the toolkit, the system's, and our
# platform implementations.
set(NESTIQ_PLATFORM_LIBRARY_PATTERN
    "^(Qt6::|Qt::|nestiq_(host|net|wnd|wnd_qt_widgets|shell|firewall|probe|findings|cli_io)$|ws2_32|iphlpapi|user32|gdi32|comctl32|shell32|ole32|oleacc|advapi32)")

function(nestiq_check_plain_links)
  foreach(target IN LISTS NESTIQ_PLAIN_TARGETS)
    set(pending ${target})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      if(current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      if(NOT TARGET ${current})
        continue()
      endif()
      get_target_property(links ${current} LINK_LIBRARIES)
      foreach(lib IN LISTS links)
        if(lib MATCHES "${NESTIQ_PLATFORM_LIBRARY_PATTERN}")
          message(FATAL_ERROR "Layering: plain-logic target ${target} links ${lib} (through ${current}); "
                              "only platform code and the programs may.")
        endif()
        if(lib MATCHES "^nestiq_")
          list(APPEND pending ${lib})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

# The files of the plain-logic targets and the headers beside them.
function(nestiq_check_plain_includes)
  set(files "")
  foreach(target IN LISTS NESTIQ_PLAIN_TARGETS)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      list(APPEND files ${path})
      string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
      if(EXISTS ${header})
        list(APPEND files ${header})
      endif()
    endforeach()
  endforeach()
  # Headers of these folders that no source names (constants, interfaces).
  file(GLOB extra CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/exchange/*.h ${PROJECT_SOURCE_DIR}/settings/*.h
       ${PROJECT_SOURCE_DIR}/form/*.h ${PROJECT_SOURCE_DIR}/diagnosis/*.h ${PROJECT_SOURCE_DIR}/res/resource_ids.h)
  list(APPEND files ${extra})
  list(REMOVE_DUPLICATES files)
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking that plain logic includes no platform header" VERBATIM)
  add_custom_target(nestiq_layers ALL DEPENDS ${stamp})
endfunction()

# The folders among themselves: no include runs up the layers.
function(nestiq_check_folder_includes)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/settings/*.h ${PROJECT_SOURCE_DIR}/settings/*.cpp
       ${PROJECT_SOURCE_DIR}/form/*.h ${PROJECT_SOURCE_DIR}/form/*.cpp
       ${PROJECT_SOURCE_DIR}/exchange/*.h ${PROJECT_SOURCE_DIR}/exchange/*.cpp
       ${PROJECT_SOURCE_DIR}/diagnosis/*.h ${PROJECT_SOURCE_DIR}/diagnosis/*.cpp
       ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/platform/*.cpp
       ${PROJECT_SOURCE_DIR}/ui/*.h ${PROJECT_SOURCE_DIR}/ui/*.cpp
       ${PROJECT_SOURCE_DIR}/cli/*.h ${PROJECT_SOURCE_DIR}/cli/*.cpp
       ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/tools/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/folders.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_folder_includes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_folder_includes.cmake
    COMMENT "Checking that every include between folders points down the layers" VERBATIM)
  add_custom_target(nestiq_folders ALL DEPENDS ${stamp})
endfunction()

nestiq_check_plain_links()
nestiq_check_plain_includes()
nestiq_check_folder_includes()
