# Release packages, made by `cpack --preset default` (a .tar.gz and, on
# Linux, a .deb) and `cpack --preset windows` (a ZIP). They hold what the
# install rules install: the program, its man page, the README, the licence
# and the CMake package.

# A project that builds cquote inside its own tree keeps its own packaging.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_PACKAGE_NAME cquote)
# The version, pre-release mark included, in every package's name:
# cquote-1.1.0-dev-Linux-x86_64.tar.gz. Debian spells a pre-release with a
# tilde, which sorts before the release: cquote_1.1.0~dev_amd64.deb.
set(CPACK_PACKAGE_VERSION "${CQUOTE_VERSION}")
string(REPLACE "-" "~" CQUOTE_DEBIAN_VERSION "${CQUOTE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${CQUOTE_DEBIAN_VERSION}")
set(CPACK_PACKAGE_VENDOR "The cquote authors")
# The .deb's maintainer; a release sets the address it answers at.
set(CQUOTE_PACKAGE_MAINTAINER "The cquote authors <cquote@example.org>"
    CACHE STRING "Maintainer of the packages, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${CQUOTE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as Debian's package descriptions want.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "cquote reads any text and writes a run of C string literals that spell it"
  "byte for byte, one literal per input line, so that a C or C++ program can"
  "include a text file in its own source.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGE_CHECKSUM SHA256)
# The values reach cpack as they are set here, regular expressions included.
set(CPACK_VERBATIM_VARIABLES ON)
# Packages go to build/<preset>/packages, away from the build's own files.
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)
# Folders made by the packages' installs get these permissions, not ones the
# umask of whoever runs cpack decides (0775 under Debian's and Ubuntu's 002).
# Files get theirs from the install rules.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Stripping in a package's install also drops the compiler's version notes in
# .comment from ELF programs, as Debian's own packaging does.
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_STRIP)
  foreach(cquote_binary IN ITEMS cquote_program cquote-embed)
    if(TARGET ${cquote_binary})
      install(CODE "
        set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${cquote_binary}>\")
        if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"\${program}\")
          execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment \"\${program}\"
                          COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    endif()
  endforeach()
endif()

# Two runs of cpack make the same bytes when SOURCE_DATE_EPOCH is set in
# their environment (a release sets it to the time of its commit); the
# compressed files of the .deb store no name or time of their own.
if(WIN32)
  # cquote-<version>-win64.zip, unpacking into a folder of that name.
  set(CPACK_GENERATOR ZIP)
else()
  # cquote-<version>-Linux-x86_64.tar.gz: the system and the processor.
  set(CPACK_SYSTEM_NAME "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_GENERATOR TGZ)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND CPACK_GENERATOR DEB)
  endif()
endif()

# The source package, cquote-<version>-Source.tar.gz (`cpack --config
# <build>/CPackSourceConfig.cmake`): the files git tracks at the commit
# checked out, less the version control's own (.gitignore). cpack exports
# them into a folder of the build (below, in the file cpack reads for each
# generator), so that nothing else of the working tree gets in, and every
# file and folder has the permissions git gives it. A source folder that is
# no git checkout (an unpacked source package) is packed as it stands, less
# the build folders.
set(CPACK_SOURCE_GENERATOR TGZ)
find_package(Git QUIET)
string(REGEX REPLACE "([][.+*?^$(){}|\\])" "\\\\\\1" cquote_source_pattern
  "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "([][.+*?^$(){}|\\])" "\\\\\\1" cquote_binary_pattern
  "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
  "^${cquote_source_pattern}/build[^/]*/" "^${cquote_source_pattern}/out/"
  "^${cquote_binary_pattern}/" "^${cquote_source_pattern}/\\.git"
  "/\\.svn/" "/\\.hg/" "\\.swp$" "/\\.#" "/#")

# The .deb: the programs in /usr/bin, their man pages, and the licence as the
# package's copyright file, /usr/share/doc/cquote/copyright, where Debian
# looks for it. The man pages and the changelog are compressed, as Debian's
# policy wants, and a lintian override gives the reason for the static
# programs.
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
find_program(CQUOTE_GZIP gzip)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CQUOTE_GZIP)
  set(cquote_debian "${PROJECT_BINARY_DIR}/debian")
  configure_file(cmake/debian/changelog.in "${cquote_debian}/changelog" @ONLY)
  # gzip -n stores no name and no time, so that each build compresses alike.
  set(cquote_man_pages "${CQUOTE_MAN_PAGES}")
  list(TRANSFORM cquote_man_pages PREPEND "${PROJECT_BINARY_DIR}/man/")
  set(cquote_compressed_pages "${CQUOTE_MAN_PAGES}")
  list(TRANSFORM cquote_compressed_pages PREPEND "${cquote_debian}/")
  list(TRANSFORM cquote_compressed_pages APPEND ".gz")
  add_custom_command(
    OUTPUT ${cquote_compressed_pages} "${cquote_debian}/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy ${cquote_man_pages} .
    COMMAND "${CQUOTE_GZIP}" -9nf ${CQUOTE_MAN_PAGES}
    COMMAND "${CQUOTE_GZIP}" -9nkf changelog
    DEPENDS ${cquote_man_pages} "${cquote_debian}/changelog"
    WORKING_DIRECTORY "${cquote_debian}"
    COMMENT "Compressing the .deb's man pages and changelog"
    VERBATIM)
  add_custom_target(cquote_debian_files ALL
    DEPENDS ${cquote_compressed_pages} "${cquote_debian}/changelog.gz")
  install(FILES ${cquote_compressed_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
          COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES "${cquote_debian}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
          COMPONENT debian EXCLUDE_FROM_ALL)
  # The README's link to LICENSE leads to the copyright file, which holds it.
  file(CREATE_LINK copyright "${cquote_debian}/LICENSE" SYMBOLIC)
  install(FILES "${cquote_debian}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
          COMPONENT debian EXCLUDE_FROM_ALL)
  # The modes of the .deb's own members, whatever the umask.
  set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debian/member-modes.cmake")
  if(CQUOTE_LINKED_STATICALLY)
    install(FILES cmake/debian/lintian-overrides DESTINATION share/lintian/overrides
            RENAME cquote COMPONENT debian EXCLUDE_FROM_ALL)
  endif()
endif()
# The .deb installs the program and the package (the default component),
# and the component that holds its own files, in place of the uncompressed
# man page of the other packages.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/cquotePackagingPerGenerator.cmake")
file(CONFIGURE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}" @ONLY CONTENT [[
# Written by cquotePackaging.cmake; cpack reads it once for each generator.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "@PROJECT_BINARY_DIR@;@PROJECT_NAME@;Unspecified;/"
    "@PROJECT_BINARY_DIR@;@PROJECT_NAME@;debian;/")
endif()

# The source package: the tree of the commit checked out, from git archive,
# in place of the working tree. git gives files 0644 or 0755 and folders
# 0755 (tar.umask 022), and extracting cannot add a permission.
if(CPACK_INSTALLED_DIRECTORIES STREQUAL "@PROJECT_SOURCE_DIR@;/")
  set(git "@GIT_EXECUTABLE@")
  set(source "@PROJECT_SOURCE_DIR@")
  set(tree "@PROJECT_BINARY_DIR@/source-package")
  # A checkout of cquote's own, or of a project that tracks it in a folder.
  if(git)
    execute_process(COMMAND "${git}" -C "${source}" ls-files --error-unmatch CMakeLists.txt
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND "${git}" -C "${source}" rev-parse --show-prefix
                    OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT git OR NOT status EQUAL 0)
    message(STATUS "${source} is no git checkout: packing it as it stands")
  else()
    execute_process(COMMAND "${git}" -C "${source}" status --porcelain --untracked-files=no .
                    OUTPUT_VARIABLE changed COMMAND_ERROR_IS_FATAL ANY)
    if(changed)
      message(WARNING "The source package holds the commit checked out, "
        "without the changes not committed:\n${changed}")
    endif()
    file(REMOVE_RECURSE "${tree}")
    file(MAKE_DIRECTORY "${tree}")
    execute_process(
      COMMAND "${git}" -C "${source}" -c tar.umask=022 archive --format=tar
              --output "${tree}.tar" "HEAD:${prefix}"
      COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND "@CMAKE_COMMAND@" -E tar xf "${tree}.tar"
                    WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${tree}.tar")
    string(REGEX REPLACE "([][.+*?^$(){}|\\])" "\\\\\\1" tree_pattern "${tree}")
    set(CPACK_INSTALLED_DIRECTORIES "${tree};/")
    set(CPACK_IGNORE_FILES "^${tree_pattern}/\\.git")
  endif()
endif()
]])

include(CPack)
