# cmake -D_CQUOTE_PROBE=<program> -D_CQUOTE_PROBE_STAMP=<stamp>
#       -D_CQUOTE_PROBE_NAME=<what named it> -P cquoteCheckConverter.cmake
#
# Run at build time by the target that checks a cquote-embed that this build
# makes (cquoteCommon.cmake adds it), before the first conversion: stops the
# build when the program fails the checks that the configure step gives the
# others, and writes its time and size into the stamp that the conversions
# depend on, only when they changed, so that a new program converts again.
# The probe's files are written in the stamp's folder.

# The policies of the modules, as the consumer's CMake runs this.
cmake_policy(VERSION 3.20...3.25)
if(NOT CMAKE_SCRIPT_MODE_FILE OR NOT DEFINED _CQUOTE_PROBE OR NOT DEFINED _CQUOTE_PROBE_STAMP)
  message(FATAL_ERROR "cquoteCheckConverter.cmake is a script: run it with cmake -P, giving "
    "_CQUOTE_PROBE, _CQUOTE_PROBE_STAMP and _CQUOTE_PROBE_NAME")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/cquoteCommon.cmake")

cmake_path(GET _CQUOTE_PROBE_STAMP PARENT_PATH _cquote_work)
_cquote_check_program("${_CQUOTE_PROBE}" "${_cquote_work}" _cquote_problem)
if(_cquote_problem)
  message(FATAL_ERROR "cquote_add_literals: ${_CQUOTE_PROBE_NAME}: ${_CQUOTE_PROBE} "
    "${_cquote_problem}. CQUOTE_EXECUTABLE names a cquote-embed, or a cquote with its "
    "cquote-embed beside it, that runs on this machine.")
endif()
file(TIMESTAMP "${_CQUOTE_PROBE}" _cquote_time "%Y-%m-%dT%H:%M:%S" UTC)
file(SIZE "${_CQUOTE_PROBE}" _cquote_size)
set(_cquote_seen "")
if(EXISTS "${_CQUOTE_PROBE_STAMP}")
  file(READ "${_CQUOTE_PROBE_STAMP}" _cquote_seen)
endif()
if(NOT _cquote_seen STREQUAL "${_cquote_time} ${_cquote_size}\n")
  file(WRITE "${_CQUOTE_PROBE_STAMP}" "${_cquote_time} ${_cquote_size}\n")
endif()
