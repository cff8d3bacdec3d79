# cquote_add_literals(<target> [PRIVATE|PUBLIC|INTERFACE] <file>...
#                     [DEPENDS <target>...] [OUTPUT_VARIABLE <var>])
#
# Converts each file to C string literals with cquote at build time, into an
# include file that the code of <target> writes as
#
#   static const char text[] =
#   #include "shaders/blur.glsl.inc"
#   ;
#
# <target> is an executable, or a static, shared, module, object or INTERFACE
# library of this project (an ALIAS names the target it aliases); an IMPORTED
# target or a custom target is a configure error.
#
# A file is a path relative to the current source folder, an absolute path,
# or a file generated in the build: the OUTPUT of a custom command of any
# folder (which then runs first), or a file(GENERATE) output, given by its
# absolute path. A relative file that a custom command of the current folder,
# declared before the call, generates in the current binary folder is that
# generated file, even when a file of the same name lies in the source
# folder. A file that is neither on disk nor generated is a configure error,
# as are names CMake cannot carry through a build rule (a #, < or >; a
# backslash, but on Windows, where it separates folders; a ; in a name that
# is on disk) and a folder given as a file.
#
# DEPENDS names the targets that build generated files of other folders.
# With Ninja, a file's rule is seen from every folder; the other generators
# run a custom command of another folder only for a target of that folder,
# which must be built first: the function finds the target of that folder
# that lists the file among its SOURCES; a custom target that builds it
# through its own DEPENDS must be named here.
#
# OUTPUT_VARIABLE <var> sets <var> to the include files of this call
# (absolute paths) and <var>_DIR to the folder they lie in at their include
# names, which is on <target>'s include path in the build tree only. A
# library whose installed headers include them installs that folder's files
# beside its headers, for example
#
#   cquote_add_literals(greeting PUBLIC greeting.txt OUTPUT_VARIABLE texts)
#   install(DIRECTORY "${texts_DIR}/" DESTINATION include)
#
# With a multi-configuration generator and cquote built in the same tree,
# <var>_DIR and the paths hold $<CONFIG>: install(DIRECTORY) and
# install(FILES) take it.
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
# The includes are regenerated when their file or cquote changes. A failed
# run leaves no include file that looks up to date: with Unix Makefiles,
# Ninja and Ninja Multi-Config, cquote writes the include file itself (one
# process a file), and make deletes it when the run fails, or Ninja runs the
# conversion again at the next build; with the other generators, cquote
# writes to a temporary file that is renamed once it has succeeded.
#
# The conversion runs a cquote of the build machine, never the target's:
# cquote::cquote when it runs here (the tree's in a native build, or an
# installed package built for this machine); else CQUOTE_EXECUTABLE when it
# is set (also in place of a package in a cross build); else a cquote found
# on the build machine's PATH; else configuring stops. CQUOTE_EXECUTABLE is a
# path, or a program name looked up on PATH, never a target; configuring
# checks that it runs here and answers --help as cquote does.

# The policies this file is written for, whatever the calling project's
# cmake_minimum_required: the function records them where it is defined.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20...3.25)

# Sets out to <system>-<processor>, with the names that systems give one
# processor made one: Windows says AMD64 and ARM64 where Linux says x86_64
# and aarch64.
function(_cquote_platform system processor out)
  string(TOLOWER "${processor}" name)
  if(name MATCHES "^(x86_64|amd64|x64|em64t)$")
    set(name x86_64)
  elseif(name MATCHES "^(aarch64|arm64)$")
    set(name aarch64)
  elseif(name MATCHES "^(i[3-6]86|x86)$")
    set(name x86)
  endif()
  set("${out}" "${system}-${name}" PARENT_SCOPE)
endfunction()

# Sets out_problem to what keeps program from converting on this machine, or
# to "" when it runs here and answers --help with cquote's usage text. Each
# program is run once per configure.
function(_cquote_check_program program out_problem)
  string(MD5 key "${program}")
  get_property(known GLOBAL PROPERTY "_cquote_checked_${key}" SET)
  if(known)
    get_property(problem GLOBAL PROPERTY "_cquote_checked_${key}")
    set("${out_problem}" "${problem}" PARENT_SCOPE)
    return()
  endif()
  set(problem "")
  if(IS_DIRECTORY "${program}")
    set(problem "is a folder")
  elseif(NOT EXISTS "${program}")
    set(problem "does not exist")
  else()
    # The first bytes of Windows, ELF and Mach-O programs.
    file(READ "${program}" magic LIMIT 4 HEX)
    if(CMAKE_HOST_WIN32 AND magic MATCHES "^(7f454c46|feedfac[ef]|cffaedfe|cefaedfe)")
      set(problem "is a program for another system than Windows")
    elseif(NOT CMAKE_HOST_WIN32 AND magic MATCHES "^4d5a")
      set(problem "is a Windows program, and this machine is ${CMAKE_HOST_SYSTEM_NAME}")
    else()
      execute_process(COMMAND "${program}" --help
        RESULT_VARIABLE status OUTPUT_VARIABLE usage ERROR_VARIABLE errors TIMEOUT 60)
      if(NOT status STREQUAL "0")
        string(STRIP "${errors}" errors)
        set(problem "does not run on this machine (${status}${errors})")
      elseif(NOT usage MATCHES "Usage: [^\n]*\\[infile\\] \\[outfile\\]")
        set(problem "is not cquote: its --help printed no cquote usage text")
      endif()
    endif()
  endif()
  set_property(GLOBAL PROPERTY "_cquote_checked_${key}" "${problem}")
  set("${out_problem}" "${problem}" PARENT_SCOPE)
endfunction()

# Sets out_converter to the cquote that converts for target: cquote::cquote
# or a path.
function(_cquote_converter target out_converter)
  set(call "cquote_add_literals(${target} ...)")
  _cquote_platform("${CMAKE_HOST_SYSTEM_NAME}" "${CMAKE_HOST_SYSTEM_PROCESSOR}" host)
  set(reason "no cquote::cquote target is defined")
  if(TARGET cquote::cquote)
    get_target_property(imported cquote::cquote IMPORTED)
    if(NOT imported)
      if(NOT CMAKE_CROSSCOMPILING)
        set("${out_converter}" cquote::cquote PARENT_SCOPE)
        return()
      endif()
      set(reason "this cross build's cquote::cquote is built for the target")
    else()
      # The installed package records the system it was built for.
      get_target_property(built_for cquote::cquote CQUOTE_BUILT_FOR)
      if(built_for MATCHES "^(.*)-([^-]*)$")
        _cquote_platform("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" built_for)
      elseif(NOT CMAKE_CROSSCOMPILING)
        set(built_for "${host}")
      endif()
      if(NOT built_for STREQUAL host)
        set(reason "the cquote package found is built for ${built_for}, and this machine is ${host}")
      elseif(CMAKE_CROSSCOMPILING AND CQUOTE_EXECUTABLE)
        set(reason "CQUOTE_EXECUTABLE takes the place of the package's cquote in a cross build")
      else()
        set("${out_converter}" cquote::cquote PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()

  if(CQUOTE_EXECUTABLE)
    set(converter "${CQUOTE_EXECUTABLE}")
    if(NOT converter MATCHES "[/\\]")
      # A name, looked up as a program of this machine.
      unset(_CQUOTE_PROGRAM CACHE)
      find_program(_CQUOTE_PROGRAM NAMES "${converter}" NAMES_PER_DIR NO_CMAKE_FIND_ROOT_PATH)
      set(converter "${_CQUOTE_PROGRAM}")
      unset(_CQUOTE_PROGRAM CACHE)
      if(NOT converter)
        message(FATAL_ERROR "${call}: CQUOTE_EXECUTABLE=${CQUOTE_EXECUTABLE}: no program of "
          "that name on PATH. CQUOTE_EXECUTABLE names a cquote of this machine, by its path or "
          "a program name, never a target.")
      endif()
    endif()
    get_filename_component(converter "${converter}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
    _cquote_check_program("${converter}" problem)
    if(problem)
      message(FATAL_ERROR "${call}: CQUOTE_EXECUTABLE=${CQUOTE_EXECUTABLE}: ${converter} "
        "${problem}. CQUOTE_EXECUTABLE names a cquote that runs on this machine.")
    endif()
  else()
    unset(_CQUOTE_PROGRAM CACHE)
    find_program(_CQUOTE_PROGRAM cquote PATHS ENV PATH NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    set(converter "${_CQUOTE_PROGRAM}")
    unset(_CQUOTE_PROGRAM CACHE)
    if(NOT converter)
      message(FATAL_ERROR "${call}: the conversion needs a cquote for this machine, and "
        "${reason}. Set CQUOTE_EXECUTABLE to a cquote built for this machine (none was found "
        "on PATH).")
    endif()
    _cquote_check_program("${converter}" problem)
    if(problem)
      message(FATAL_ERROR "${call}: the conversion needs a cquote for this machine, and "
        "${reason}; the cquote on PATH, ${converter}, ${problem}. Set CQUOTE_EXECUTABLE to a "
        "cquote built for this machine.")
    endif()
  endif()
  get_property(told GLOBAL PROPERTY _cquote_converter_told)
  if(NOT told STREQUAL converter)
    set_property(GLOBAL PROPERTY _cquote_converter_told "${converter}")
    message(STATUS "cquote_add_literals converts with ${converter}: ${reason}")
  endif()
  set("${out_converter}" "${converter}" PARENT_SCOPE)
endfunction()

# Sets out_name to the include name of the file at path (absolute and
# normal), without ".inc": its path relative to the current binary folder
# when it lies there, else relative to the current source folder when it
# lies there, else its file name alone. cquote_add_resources names its
# resources by the same rule.
function(_cquote_include_name path out_name)
  foreach(folder IN ITEMS "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    cmake_path(IS_PREFIX folder "${path}" NORMALIZE inside)
    if(inside)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${folder}" OUTPUT_VARIABLE name)
      set("${out_name}" "${name}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  cmake_path(GET path FILENAME name)
  set("${out_name}" "${name}" PARENT_SCOPE)
endfunction()

# Sets out_path to the absolute path of file, out_name to its include name,
# as described above, and out_pending to whether the file is neither on disk
# nor generated by a custom command of the current folder yet: the check at
# the end of the configure step looks for it. Stops configuring for names
# CMake cannot take.
function(_cquote_resolve file target out_path out_name out_pending)
  set(call "cquote_add_literals(${target} ...)")
  if(CMAKE_HOST_WIN32)
    # A backslash is a folder separator there.
    file(TO_CMAKE_PATH "${file}" file)
  endif()
  if(file MATCHES "[#<>\\]")
    set(why "")
    if(CMAKE_MATCH_0 STREQUAL "\\")
      set(why " (CMake reads a backslash as a folder separator)")
    endif()
    message(FATAL_ERROR "${call}: ${file}: CMake cannot take a file name that holds "
      "\"${CMAKE_MATCH_0}\" in a build rule${why}; rename the file")
  endif()
  if(IS_ABSOLUTE "${file}")
    set(candidates "${file}")
  else()
    # A custom command's relative OUTPUT lies in the binary folder, and takes
    # the place of a source file of the same name, as for CMake's own sources.
    set(candidates "${CMAKE_CURRENT_BINARY_DIR}/${file}" "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endif()
  set(path "")
  foreach(candidate IN LISTS candidates)
    cmake_path(NORMAL_PATH candidate)
    get_source_file_property(generated "${candidate}" GENERATED)
    if(generated)
      set(path "${candidate}")
      break()
    endif()
  endforeach()
  set(pending FALSE)
  if(NOT path)
    list(REVERSE candidates)
    foreach(candidate IN LISTS candidates)
      cmake_path(NORMAL_PATH candidate)
      if(IS_DIRECTORY "${candidate}")
        message(FATAL_ERROR "${call}: ${file}: ${candidate} is a folder; name the files in it")
      elseif(EXISTS "${candidate}")
        set(path "${candidate}")
        break()
      endif()
    endforeach()
    # A file of the binary folder may be generated by a custom command of
    # another folder, or by a later one of this folder, or by file(GENERATE).
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
    if(NOT path OR in_build)
      set(pending TRUE)
    endif()
    if(NOT path)
      list(GET candidates -1 path)
      cmake_path(NORMAL_PATH path)
    endif()
  endif()
  _cquote_include_name("${path}" name)
  set("${out_path}" "${path}" PARENT_SCOPE)
  set("${out_name}" "${name}" PARENT_SCOPE)
  set("${out_pending}" "${pending}" PARENT_SCOPE)
endfunction()

# Appends to out_folders (a variable of the caller) the source folder of dir
# and of every folder below it.
function(_cquote_folders dir out_folders)
  set(folders "${${out_folders}}" "${dir}")
  get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _cquote_folders("${child}" folders)
  endforeach()
  set("${out_folders}" "${folders}" PARENT_SCOPE)
endfunction()

# Run at the end of the top folder, when every folder has been read: each
# file of a call that was neither on disk nor generated in its own folder is
# looked for among the custom commands of every folder. Where the generator
# needs it, the target that builds the file becomes a dependency of the one
# that converts it.
function(_cquote_check_pending call_number)
  get_property(files GLOBAL PROPERTY "_cquote_pending_${call_number}_files")
  get_property(paths GLOBAL PROPERTY "_cquote_pending_${call_number}_paths")
  get_property(target GLOBAL PROPERTY "_cquote_pending_${call_number}_target")
  get_property(converting GLOBAL PROPERTY "_cquote_pending_${call_number}_converting")
  get_property(caller GLOBAL PROPERTY "_cquote_pending_${call_number}_caller")
  get_property(depends GLOBAL PROPERTY "_cquote_pending_${call_number}_depends")
  set(call "cquote_add_literals(${target} ...)")
  get_property(folders GLOBAL PROPERTY _cquote_folders)
  if(NOT folders)
    _cquote_folders("${CMAKE_SOURCE_DIR}" folders)
    set_property(GLOBAL PROPERTY _cquote_folders "${folders}")
  endif()
  foreach(file path IN ZIP_LISTS files paths)
    set(generator_folder "")
    foreach(folder IN LISTS folders)
      get_property(generated SOURCE "${path}" DIRECTORY "${folder}" PROPERTY GENERATED)
      if(generated)
        set(generator_folder "${folder}")
        break()
      endif()
    endforeach()
    if(NOT generator_folder)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
      if(EXISTS "${path}" OR (in_build AND IS_ABSOLUTE "${file}"))
        # On disk, or a file of the build that no custom command makes,
        # such as a file(GENERATE) output, which is written before the build.
        continue()
      endif()
      message(FATAL_ERROR "${call}: ${file}: no such file in ${caller}, and no custom command "
        "generates it. A file(GENERATE) output is given by its absolute path, "
        "such as \${CMAKE_CURRENT_BINARY_DIR}/${file}.")
    endif()
    if(generator_folder STREQUAL caller OR CMAKE_GENERATOR MATCHES "Ninja" OR depends)
      continue()
    endif()
    # The targets of the generating folder that list the file as a source.
    get_property(builders DIRECTORY "${generator_folder}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(generator_binary DIRECTORY "${generator_folder}" PROPERTY BINARY_DIR)
    set(found "")
    foreach(builder IN LISTS builders)
      get_target_property(sources "${builder}" SOURCES)
      foreach(source IN LISTS sources)
        if(IS_ABSOLUTE "${source}")
          set(places "${source}")
        else()
          set(places "${generator_binary}/${source}" "${generator_folder}/${source}")
        endif()
        foreach(place IN LISTS places)
          cmake_path(NORMAL_PATH place)
          if(place STREQUAL path)
            list(APPEND found "${builder}")
            break()
          endif()
        endforeach()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES found)
    if(NOT found)
      message(FATAL_ERROR "${call}: ${file} is generated by a custom command of "
        "${generator_folder}, and no target of that folder lists it among its sources. With "
        "${CMAKE_GENERATOR}, the target that builds it must be built first: name it with "
        "cquote_add_literals(${target} ... DEPENDS <that target>).")
    endif()
    add_dependencies("${converting}" ${found})
  endforeach()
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
  set(call "cquote_add_literals(${target} ...)")
  get_target_property(type "${target}" TYPE)
  get_target_property(imported "${target}" IMPORTED)
  if(imported)
    message(FATAL_ERROR "${call}: ${target} is an IMPORTED target, built elsewhere; embed the "
      "files in a target of this project")
  endif()
  if(NOT type MATCHES "^(EXECUTABLE|(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY)$")
    message(FATAL_ERROR "${call}: ${target} is a ${type} target, which compiles nothing; "
      "embed the files in an executable or a library")
  endif()

  # The arguments one by one, as a ; in a quoted argument is lost in ARGN.
  set(files "")
  set(depends "")
  set(output_variable "")
  set(keyword "")
  math(EXPR last "${ARGC} - 1")
  foreach(index RANGE 1 ${last})
    set(argument "${ARGV${index}}")
    if(index EQUAL 1 AND argument MATCHES "^(PRIVATE|PUBLIC|INTERFACE)$")
      set(scope "${argument}")
    elseif(argument MATCHES "^(DEPENDS|OUTPUT_VARIABLE)$")
      set(keyword "${argument}")
    elseif(keyword STREQUAL "DEPENDS")
      list(APPEND depends ${argument})
    elseif(keyword STREQUAL "OUTPUT_VARIABLE")
      set(output_variable "${argument}")
      set(keyword "")
    elseif(argument MATCHES ";" AND (EXISTS "${argument}"
           OR EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${argument}"))
      message(FATAL_ERROR "${call}: ${argument}: CMake cannot take a file name that holds "
        "\";\", its list separator; rename the file")
    else()
      list(APPEND files ${argument})
    endif()
  endforeach()
  if(NOT scope)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(scope INTERFACE)
    else()
      set(scope PRIVATE)
    endif()
  endif()
  if(NOT files)
    message(FATAL_ERROR "cquote_add_literals: no files given for ${target}")
  endif()
  if(type STREQUAL "INTERFACE_LIBRARY" AND NOT scope STREQUAL "INTERFACE")
    message(FATAL_ERROR
      "cquote_add_literals: ${target} is an INTERFACE library, so its scope is INTERFACE")
  endif()
  foreach(dependency IN LISTS depends)
    if(NOT TARGET "${dependency}")
      message(FATAL_ERROR "${call}: DEPENDS ${dependency}: no such target")
    endif()
  endforeach()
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

  # A failed conversion must leave no include file that looks up to date.
  # The Makefiles of the Unix Makefiles generator delete the output of a
  # failed rule (.DELETE_ON_ERROR); Ninja keeps it, but records no success,
  # so it runs the rule again at the next build (Ninja Multi-Config too).
  # There cquote writes the include file directly: one process a file, where
  # each cmake -E costs a multiple of the conversion. Elsewhere (Visual
  # Studio, Xcode, the other Makefile generators), where that is not known to
  # hold, cquote writes to a temporary file, renamed once it has succeeded.
  set(one_process FALSE)
  if(CMAKE_GENERATOR MATCHES "^(Unix Makefiles|Ninja|Ninja Multi-Config)$")
    set(one_process TRUE)
    # The configurations whose folders are made: one, unless the folder
    # is one per configuration.
    set(configs all)
    string(FIND "${folder}" "$<CONFIG>" per_config)
    if(per_config GREATER -1)
      set(configs ${CMAKE_CONFIGURATION_TYPES})
    endif()
  endif()

  # The include names of the target, from every call, and their files.
  get_property(known_names GLOBAL PROPERTY "_cquote_literals_names_${target}")
  get_property(known_paths GLOBAL PROPERTY "_cquote_literals_paths_${target}")
  set(generated "")
  set(pending_files "")
  set(pending_paths "")
  foreach(file IN LISTS files)
    _cquote_resolve("${file}" "${target}" path name pending)
    set(output "${folder}/${name}.inc")
    list(FIND known_names "${name}" known)
    if(known GREATER -1)
      list(GET known_paths ${known} known_path)
      if(known_path STREQUAL path)
        list(APPEND generated "${output}")
        continue()
      endif()
      message(FATAL_ERROR "cquote_add_literals(${target} ...): ${known_path} and ${path} "
        "have the same include name, ${name}.inc; embed them in different targets, or "
        "call cquote_add_literals from a folder where their paths differ")
    endif()
    list(APPEND known_names "${name}")
    list(APPEND known_paths "${path}")
    if(pending)
      list(APPEND pending_files "${file}")
      list(APPEND pending_paths "${path}")
    endif()

    cmake_path(GET output PARENT_PATH output_folder)
    if(one_process)
      # The folders are made now, for each configuration, so that the rule
      # is one process: cquote writing the include file itself.
      foreach(config IN LISTS configs)
        string(REPLACE "$<CONFIG>" "${config}" config_folder "${output_folder}")
        file(MAKE_DIRECTORY "${config_folder}")
      endforeach()
      add_custom_command(
        OUTPUT "${output}"
        COMMAND "${converter}" "${path}" "${output}"
        DEPENDS "${path}" "${converter}"
        COMMENT "Converting ${name} to C string literals for ${target}"
        VERBATIM)
    else()
      add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_folder}"
        COMMAND "${converter}" "${path}" "${output}.tmp"
        COMMAND "${CMAKE_COMMAND}" -E rename "${output}.tmp" "${output}"
        DEPENDS "${path}" "${converter}"
        COMMENT "Converting ${name} to C string literals for ${target}"
        VERBATIM)
    endif()
    list(APPEND generated "${output}")
  endforeach()
  set_property(GLOBAL PROPERTY "_cquote_literals_names_${target}" "${known_names}")
  set_property(GLOBAL PROPERTY "_cquote_literals_paths_${target}" "${known_paths}")

  # A custom command's outputs are built by the targets of its own folder
  # that list them as sources; an INTERFACE library builds nothing, and a
  # target of another folder does not see the rule. Those wait for a target
  # of this folder that builds the files instead.
  set(converting "${target}")
  get_target_property(target_folder "${target}" BINARY_DIR)
  if(type STREQUAL "INTERFACE_LIBRARY" OR NOT target_folder STREQUAL CMAKE_CURRENT_BINARY_DIR)
    # Numbered, as the calls of several folders may serve one target.
    get_property(count GLOBAL PROPERTY _cquote_literals_count)
    if(NOT count)
      set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY _cquote_literals_count "${count}")
    set(converting "cquote_literals_${count}_${target}")
    add_custom_target("${converting}" DEPENDS ${generated})
    add_dependencies("${target}" "${converting}")
  else()
    target_sources("${target}" PRIVATE ${generated})
  endif()
  if(depends)
    add_dependencies("${converting}" ${depends})
  endif()
  target_include_directories("${target}" ${scope} "$<BUILD_INTERFACE:${folder}>")

  if(pending_files)
    get_property(call_number GLOBAL PROPERTY _cquote_pending_count)
    if(NOT call_number)
      set(call_number 0)
    endif()
    math(EXPR call_number "${call_number} + 1")
    set_property(GLOBAL PROPERTY _cquote_pending_count "${call_number}")
    foreach(property IN ITEMS files paths target converting depends)
      set_property(GLOBAL PROPERTY "_cquote_pending_${call_number}_${property}" "${${property}}")
    endforeach()
    set_property(GLOBAL PROPERTY "_cquote_pending_${call_number}_files" "${pending_files}")
    set_property(GLOBAL PROPERTY "_cquote_pending_${call_number}_paths" "${pending_paths}")
    set_property(GLOBAL PROPERTY "_cquote_pending_${call_number}_caller"
      "${CMAKE_CURRENT_SOURCE_DIR}")
    # The arguments of a deferred call are read when it runs: the number is
    # written into the call.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==]
      CALL _cquote_check_pending ${call_number})")
  endif()

  if(output_variable)
    set("${output_variable}" "${generated}" PARENT_SCOPE)
    set("${output_variable}_DIR" "${folder}" PARENT_SCOPE)
  endif()
endfunction()

cmake_policy(POP)
