# One place for the warning set, applied per target with nestiq_warnings(target).
function(nestiq_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${NESTIQ_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
      $<$<BOOL:${NESTIQ_WERROR}>:-Werror>)
    # GCC 12 at -O3 takes "," + a temporary std::string for an overlapping
    # copy (-Wrestrict): a known false alarm of that version, which would stop
    # the release build wherever a list is joined.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
endfunction()
