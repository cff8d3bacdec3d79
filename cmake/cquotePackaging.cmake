# Release packages, made by `cpack --preset default` (a .tar.gz and, on
# Linux, a .deb) and `cpack --preset windows` (a ZIP). They hold what the
# install rules install: the program, its man page, the README, the licence
# and the CMake package.

# A project that builds cquote inside its own tree keeps its own packaging.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME cquote)
set(CPACK_PACKAGE_VENDOR "The cquote authors")
# The .deb's maintainer; a release sets the address it answers at.
set(CQUOTE_PACKAGE_MAINTAINER "The cquote authors <cquote@example.org>"
    CACHE STRING "Maintainer of the packages, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${CQUOTE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "cquote reads any text and writes a run of C string literals that spell it byte for byte, one literal per input line, so that a C or C++ program can include a text file in its own source.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Packages go to build/<preset>/packages, away from the build's own files.
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # cquote-<version>-win64.zip, unpacking into a folder of that name.
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND CPACK_GENERATOR DEB)
  endif()
endif()

# The .deb: /usr/bin/cquote, its man page, and the licence as the package's
# copyright file, /usr/share/doc/cquote/copyright, where Debian looks for it.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(CQUOTE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CQUOTE_DPKG_SHLIBDEPS)
  # The shared libraries the program links to, if any, as dependencies.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DOCDIR}" RENAME copyright
        COMPONENT debian EXCLUDE_FROM_ALL)
# The .deb alone also installs the component that holds it.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/cquotePackagingPerGenerator.cmake")
file(CONFIGURE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}" @ONLY CONTENT [[
# Written by cquotePackaging.cmake; cpack reads it once for each generator.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "@PROJECT_BINARY_DIR@;@PROJECT_NAME@;ALL;/" "@PROJECT_BINARY_DIR@;@PROJECT_NAME@;debian;/")
endif()
]])

include(CPack)
