# Writes the build identity that a program and its modules compare before a
# module is used (module_loader.h): a digest of every header of platform/
# they share, of the compiler and of the options that change how records are
# laid out or what a module needs at load time. Run at build time, so an
# edited header gives a new identity; the file is rewritten only when the
# identity changes, so nothing else is rebuilt for it.
#   cmake -DOUT=file -DSOURCE=dir -DSALT=text -P build_identity.cmake
file(GLOB_RECURSE headers ${SOURCE}/platform/*.h)
list(SORT headers)
set(text "${SALT}")
foreach(header ${headers})
  file(READ ${header} content)
  file(RELATIVE_PATH name ${SOURCE} ${header})
  string(APPEND text "${name}\n${content}\n")
endforeach()
string(SHA256 digest "${text}")
string(SUBSTRING ${digest} 0 32 digest)
set(line "#define VORLAN_BUILD_IDENTITY \"vorlan-build-${digest}\"\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL line)
  file(WRITE ${OUT} "${line}")
endif()
