# Renders the man page PAGE with groff's man macros and all warnings on; any
# warning fails the test. Included by the man page tests of tests/packages/,
# which set PAGE.
execute_process(COMMAND "${GROFF}" -t -man -ww -z "${PAGE}"
  RESULT_VARIABLE status ERROR_VARIABLE warnings OUTPUT_QUIET)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff reports on ${PAGE} (status ${status}):\n${warnings}")
endif()
