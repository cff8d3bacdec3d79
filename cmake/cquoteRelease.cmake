# The texts that name the release: the man pages, generated from man/*.in
# into <build>/man, and the .deb's changelog (cquotePackaging.cmake). The
# version is CQUOTE_VERSION, set beside project() in CMakeLists.txt (with
# its pre-release mark between releases) and nowhere else. The date is the
# release's: SOURCE_DATE_EPOCH when it is set (a release sets it to the time
# of its commit), else the time of the last commit of the source folder,
# else, in a source folder that is no git checkout (an unpacked source
# package), the time of its CMakeLists.txt, which the source package stores
# as the release's.
set(cquote_release_time "$ENV{SOURCE_DATE_EPOCH}")
if(cquote_release_time STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct -- .
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE cquote_release_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
  if(NOT cquote_release_time MATCHES "^[0-9]+$")
    file(TIMESTAMP "${PROJECT_SOURCE_DIR}/CMakeLists.txt" cquote_release_time "%s" UTC)
  endif()
  # string(TIMESTAMP) formats the time SOURCE_DATE_EPOCH gives.
  set(ENV{SOURCE_DATE_EPOCH} "${cquote_release_time}")
  set(cquote_release_time_set_here ON)
endif()
string(TIMESTAMP CQUOTE_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP CQUOTE_RELEASE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(cquote_release_time_set_here)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()

# Each program's man page, section 1.
set(CQUOTE_MAN_PAGES cquote.1 cquote-embed.1)
foreach(page IN LISTS CQUOTE_MAN_PAGES)
  configure_file("${PROJECT_SOURCE_DIR}/man/${page}.in" "${PROJECT_BINARY_DIR}/man/${page}" @ONLY)
endforeach()
