# cquote_add_literals(<target> [PRIVATE|PUBLIC|INTERFACE] <file>...)
#
# Converts each file to C string literals with cquote at build time, into an
# include file that the code of <target> writes as
#
#   static const char text[] =
#   #include "shaders/blur.glsl.inc"
#   ;
#
# A file is a path relative to the current source folder, an absolute path,
# or a file generated in the build (the OUTPUT of a custom command, which then
# runs first). A file that is neither on disk nor generated is a configure
# error.
#
# The include name is the file's path relative to the current binary folder
# when it lies there, else relative to the current source folder when it lies
# there, else its file name alone; ".inc" is appended. Two files of one
# include name for one target are a configure error.
#
# The include files are written under
# <current binary folder>/cquote_literals/<target>/, a folder of the target's
# own, so that every output has exactly one rule however many targets or
# folders embed the same file, and nothing is written outside the binary
# folder. That folder is added to <target>'s include path with the scope
# given: PRIVATE by default, INTERFACE for an INTERFACE library, PUBLIC or
# INTERFACE for a library whose headers include the generated files. With a
# multi-configuration generator and cquote built in the same tree, each
# configuration has a folder of its own, as each runs its own cquote.
#
# The includes are regenerated when their file or cquote changes. cquote
# writes to a temporary file that is renamed once it has succeeded, so that a
# failed run leaves no include file that looks up to date.
#
# In a cross build the conversion runs a cquote for the build machine, never
# the target's: CQUOTE_EXECUTABLE when it is set; else the installed package's
# cquote when that package was built for the build machine; else a cquote
# found on the build machine's PATH; else configuring stops.

# The policies this file is written for, whatever the calling project's
# cmake_minimum_required: the function records them where it is defined.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20...3.25)

# Sets out_converter to the cquote that converts for target: a target name or
# a path.
function(_cquote_converter target out_converter)
  set(converter cquote::cquote)
  if(CMAKE_CROSSCOMPILING)
    # The installed package records the system it was built for.
    get_target_property(built_for cquote::cquote CQUOTE_BUILT_FOR)
    if(CQUOTE_EXECUTABLE
       OR NOT built_for STREQUAL "${CMAKE_HOST_SYSTEM_NAME}-${CMAKE_HOST_SYSTEM_PROCESSOR}")
      find_program(CQUOTE_EXECUTABLE cquote
        PATHS ENV PATH NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
        DOC "cquote for the build machine, which converts the text files of a cross build")
      if(NOT CQUOTE_EXECUTABLE)
        message(FATAL_ERROR "cquote_add_literals(${target} ...): a cross build converts "
          "with a cquote for this machine, and cquote::cquote is built for the target. "
          "Set CQUOTE_EXECUTABLE to a cquote built for this machine (none was found on PATH).")
      endif()
      set(converter "${CQUOTE_EXECUTABLE}")
    endif()
  endif()
  set("${out_converter}" "${converter}" PARENT_SCOPE)
endfunction()

# Sets out_path to the absolute path of file, and out_name to its include
# name, as described above. Stops configuring when the file is neither on
# disk nor generated.
function(_cquote_resolve file target out_path out_name)
  if(IS_ABSOLUTE "${file}")
    set(path "${file}")
  else()
    set(path "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    # A custom command's relative OUTPUT lies in the binary folder.
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${file}")
    get_source_file_property(generated "${output}" GENERATED)
    if(NOT EXISTS "${path}" AND generated)
      set(path "${output}")
    endif()
  endif()
  cmake_path(NORMAL_PATH path)
  get_source_file_property(generated "${path}" GENERATED)
  if(NOT generated AND (NOT EXISTS "${path}" OR IS_DIRECTORY "${path}"))
    message(FATAL_ERROR "cquote_add_literals(${target} ...): ${file}: no such file in "
      "${CMAKE_CURRENT_SOURCE_DIR}, and no custom command generates it")
  endif()
  foreach(folder IN ITEMS "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    cmake_path(IS_PREFIX folder "${path}" NORMALIZE inside)
    if(inside)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${folder}" OUTPUT_VARIABLE name)
      break()
    endif()
  endforeach()
  if(NOT inside)
    cmake_path(GET path FILENAME name)
  endif()
  set("${out_path}" "${path}" PARENT_SCOPE)
  set("${out_name}" "${name}" PARENT_SCOPE)
endfunction()

function(cquote_add_literals target)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "cquote_add_literals: ${target} is not a target")
  endif()
  set(scope "")
  get_target_property(aliased "${target}" ALIASED_TARGET)
  if(aliased)
    set(target "${aliased}")
  endif()
  get_target_property(type "${target}" TYPE)
  set(files ${ARGN})
  if(files)
    list(GET files 0 scope)
  endif()
  if(scope MATCHES "^(PRIVATE|PUBLIC|INTERFACE)$")
    list(REMOVE_AT files 0)
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PRIVATE)
  endif()
  if(NOT files)
    message(FATAL_ERROR "cquote_add_literals: no files given for ${target}")
  endif()
  if(type STREQUAL "INTERFACE_LIBRARY" AND NOT scope STREQUAL "INTERFACE")
    message(FATAL_ERROR
      "cquote_add_literals: ${target} is an INTERFACE library, so its scope is INTERFACE")
  endif()
  _cquote_converter("${target}" converter)

  # The cquote built in this tree differs from one configuration to the next:
  # a folder per configuration keeps a switch of configuration from
  # regenerating the files. An installed cquote serves every configuration.
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/cquote_literals/${target}")
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config AND converter STREQUAL "cquote::cquote")
    get_target_property(imported cquote::cquote IMPORTED)
    if(NOT imported)
      string(APPEND folder "/$<CONFIG>")
    endif()
  endif()

  # The include names of the target, from every call, and their files.
  get_property(known_names GLOBAL PROPERTY "_cquote_literals_names_${target}")
  get_property(known_paths GLOBAL PROPERTY "_cquote_literals_paths_${target}")
  set(generated "")
  foreach(file IN LISTS files)
    _cquote_resolve("${file}" "${target}" path name)
    list(FIND known_names "${name}" known)
    if(known GREATER -1)
      list(GET known_paths ${known} known_path)
      if(known_path STREQUAL path)
        continue()
      endif()
      message(FATAL_ERROR "cquote_add_literals(${target} ...): ${known_path} and ${path} "
        "have the same include name, ${name}.inc; embed them in different targets, or "
        "call cquote_add_literals from a folder where their paths differ")
    endif()
    list(APPEND known_names "${name}")
    list(APPEND known_paths "${path}")

    set(output "${folder}/${name}.inc")
    cmake_path(GET output PARENT_PATH output_folder)
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_folder}"
      COMMAND "${converter}" "${path}" "${output}.tmp"
      COMMAND "${CMAKE_COMMAND}" -E rename "${output}.tmp" "${output}"
      DEPENDS "${path}" "${converter}"
      COMMENT "Converting ${name} to C string literals for ${target}"
      VERBATIM)
    list(APPEND generated "${output}")
  endforeach()
  set_property(GLOBAL PROPERTY "_cquote_literals_names_${target}" "${known_names}")
  set_property(GLOBAL PROPERTY "_cquote_literals_paths_${target}" "${known_paths}")

  if(generated)
    # A custom command's outputs are built by the targets of its own folder
    # that list them as sources; an INTERFACE library builds nothing, and a
    # target of another folder does not see the rule. Those wait for a target
    # of this folder that builds the files instead.
    get_target_property(target_folder "${target}" BINARY_DIR)
    if(type STREQUAL "INTERFACE_LIBRARY" OR NOT target_folder STREQUAL CMAKE_CURRENT_BINARY_DIR)
      # Numbered, as the calls of several folders may serve one target.
      get_property(count GLOBAL PROPERTY _cquote_literals_count)
      if(NOT count)
        set(count 0)
      endif()
      math(EXPR count "${count} + 1")
      set_property(GLOBAL PROPERTY _cquote_literals_count "${count}")
      add_custom_target("cquote_literals_${count}_${target}" DEPENDS ${generated})
      add_dependencies("${target}" "cquote_literals_${count}_${target}")
    else()
      target_sources("${target}" PRIVATE ${generated})
    endif()
  endif()
  target_include_directories("${target}" ${scope} "$<BUILD_INTERFACE:${folder}>")
endfunction()

cmake_policy(POP)
