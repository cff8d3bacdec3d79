# cquote_add_literals(<target> <file>...)
#
# For each file, given relative to the current source folder, generates
# <current binary folder>/<file>.inc with cquote at build time, regenerates
# it when the file changes, builds it before <target>, and adds the binary
# folder to <target>'s include path, so that the code of <target> writes
#
#   static const char text[] =
#   #include "shaders/blur.glsl.inc"
#   ;
#
# for shaders/blur.glsl. A file that does not exist is a configure error.
# cquote writes to a temporary file that is renamed once it has succeeded, so
# that a failed run leaves no include file that looks up to date.
function(cquote_add_literals target)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "cquote_add_literals: ${target} is not a target")
  endif()
  if(ARGC LESS 2)
    message(FATAL_ERROR "cquote_add_literals: no files given for ${target}")
  endif()
  set(generated "")
  foreach(file IN LISTS ARGN)
    if(IS_ABSOLUTE "${file}")
      message(FATAL_ERROR
        "cquote_add_literals: ${file}: give the file relative to ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    set(source "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    if(NOT EXISTS "${source}" OR IS_DIRECTORY "${source}")
      message(FATAL_ERROR "cquote_add_literals: ${file}: no such file in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${file}.inc")
    get_filename_component(output_folder "${output}" DIRECTORY)
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_folder}"
      COMMAND cquote::cquote "${source}" "${output}.tmp"
      COMMAND "${CMAKE_COMMAND}" -E rename "${output}.tmp" "${output}"
      DEPENDS "${source}" cquote::cquote
      COMMENT "Converting ${file} to C string literals"
      VERBATIM)
    list(APPEND generated "${output}")
  endforeach()
  target_sources("${target}" PRIVATE ${generated})
  target_include_directories("${target}" PRIVATE "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
