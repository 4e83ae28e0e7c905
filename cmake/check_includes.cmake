# cmake -DFILES=a;b;c -DSTAMP=file -P check_includes.cmake
# Fails when one of FILES includes a platform or toolkit header, or anything
# of platform/: a plain layer owns the interfaces it calls (the exchange its
# sockets, discovery its host query) and platform/ implements them.
set(forbidden
    "<(windows|winsock2|ws2tcpip|iphlpapi|shlobj|shellapi|commctrl|objbase|oleacc|unistd|fcntl|poll|ifaddrs|pthread|dirent)\\.h>"
    "<(sys|netinet|arpa|net|linux)/"
    "<Q[A-Za-z]*>"
    "\"platform/")
set(problems "")
foreach(file IN LISTS FILES)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    foreach(pattern IN LISTS forbidden)
      if(line MATCHES "${pattern}")
        string(APPEND problems "\n  ${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Plain logic must not include platform headers:${problems}")
endif()
file(TOUCH ${STAMP})
