# cquote_add_literals(<target> [PRIVATE|PUBLIC|INTERFACE] <file>...
#                     [DEPENDS <target>...] [OUTPUT_VARIABLE <var>])
#
# Converts each file to C string literals with cquote-embed at build time,
# into an include file that the code of <target> writes as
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
# as is a folder given as a file, an empty name, and a name that no build
# rule can carry on this machine (a generated file whose name holds one of
# the characters below, or such a name where no symbolic link can be made).
#
# DEPENDS names the targets that build generated files of other folders; it
# is read at the end of the configure step, so it may name a target of a
# folder read later. With Ninja, a file's rule is seen from every folder;
# the other generators run a custom command of another folder only for a
# target of that folder, which must be built first: the function finds the
# target of that folder that lists the file among its SOURCES; a custom
# target that builds it through its own DEPENDS must be named here.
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
# there, else its file name alone; ".inc" is appended. The characters that
# Make, Ninja or an #include line read specially (the control characters,
# " # $ % : ; < > \ ` | and =, and a space that ends a folder or file
# name) are written in it as = and their byte in two upper-case hex digits:
# 50%.txt is included as "50=25.txt.inc". Two files of one include name for
# one target are a configure error.
#
# The include files are written under
# <current binary folder>/cquote_literals/<target>/, a folder of the target's
# own, so that every output has exactly one rule however many targets or
# folders embed the same file, and nothing is written outside the binary
# folder. That folder is added to <target>'s include path with the scope
# given: PRIVATE by default, INTERFACE for an INTERFACE library, PUBLIC or
# INTERFACE for a library whose headers include the generated files. With a
# multi-configuration generator and cquote built in the same tree, each
# configuration has a folder of its own, as each runs its own cquote-embed.
# At each configure step, the files of that folder that no call makes any
# more are deleted, so that a stale #include fails to compile.
#
# The includes are regenerated when their file or cquote-embed changes. Each
# conversion is one process, cquote-embed, which writes the include file
# atomically (a temporary file renamed over it once complete, its folder
# made when missing): a failed, interrupted or killed conversion leaves the
# include file as it was, or absent, with every generator, and the next
# build converts again.
#
# The conversion runs a cquote-embed of the build machine, never the
# target's, in this order:
#   1. cquote::cquote-embed of this tree, in a native build;
#   2. that of an installed package (or an imported cquote::cquote, which
#      leads to the cquote-embed beside it) built for this machine, or whose
#      target records no machine, when it passes the checks below; else the
#      next choice, with the reason in the configure step's output;
#   3. CQUOTE_EXECUTABLE, when it is set (in a cross build, in place of a
#      package too): a path or a program name, never a target, of a
#      cquote-embed or of a cquote with its cquote-embed beside it. A name is
#      looked up as find_program does: in the CMAKE_PREFIX_PATH and
#      CMAKE_PROGRAM_PATH folders first, then on PATH. It must pass the
#      checks, or configuring stops; a path in this build folder that does
#      not exist yet (a program an ExternalProject of this build makes) is
#      checked at build time, before the first conversion, and the
#      ExternalProject whose folders hold it is built first;
#   4. a cquote-embed on the build machine's PATH, which must pass the
#      checks;
#   5. else configuring stops.
# The checks: the program runs here, answers --help as cquote-embed does,
# and converts a probe of a few bytes (CR LF, a lone CR, a 0x1A byte) to
# exactly the literals cquote makes of them. A program that reads in text
# mode, or a script that loses bytes on their way, fails them.

# The policies this file is written for, whatever the calling project's
# cmake_minimum_required: the function records them where it is defined.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20...3.25)

# ---------------------------------------------------------------------------
# Shared with cquoteResources.cmake: the argument parser, the resolver of a
# file's path and the duplicate-name check. Each stops configuring with a
# message that begins with the call given.

# _cquote_parse_arguments(<call> <first> <options> <one_value> <multi_value>)
# Parses the calling function's arguments from index <first> on with
# cmake_parse_arguments(PARSE_ARGV), into arg_<keyword> and
# arg_UNPARSED_ARGUMENTS (a ; in an argument is kept), and refuses a keyword
# given without a value. A macro, so that the variables are the caller's.
macro(_cquote_parse_arguments call first options one_value multi_value)
  cmake_parse_arguments(PARSE_ARGV ${first} arg "${options}" "${one_value}" "${multi_value}")
  if(arg_KEYWORDS_MISSING_VALUES)
    list(GET arg_KEYWORDS_MISSING_VALUES 0 _cquote_keyword)
    message(FATAL_ERROR "${call}: ${_cquote_keyword} is given no value")
  endif()
endmacro()

# _cquote_find_file(<call> <file> <out_path> <out_pending>)
# Sets out_path to the absolute, normal path of file: for a relative file, a
# file generated in the current binary folder by a custom command declared
# so far, else the file on disk in the binary folder, else that of the
# source folder; an absolute file is itself. out_pending is TRUE when the
# file is neither on disk nor generated in this folder yet, or lies in the
# build folder: the check at the end of the configure step looks for it
# (_cquote_check_pending). A folder is refused.
function(_cquote_find_file call file out_path out_pending)
  if(CMAKE_HOST_WIN32)
    # A backslash is a folder separator there.
    file(TO_CMAKE_PATH "${file}" file)
  endif()
  if(file STREQUAL "")
    message(FATAL_ERROR "${call}: an empty file name")
  endif()
  # A name may hold a ;: escaped in the list, and each candidate taken by
  # index, which gives it back whole.
  string(REPLACE ";" "\\;" escaped "${file}")
  if(IS_ABSOLUTE "${file}")
    set(candidates "${escaped}")
  else()
    # A custom command's relative OUTPUT lies in the binary folder, and takes
    # the place of a source file of the same name, as for CMake's own sources.
    set(candidates "${CMAKE_CURRENT_BINARY_DIR}/${escaped}" "${CMAKE_CURRENT_SOURCE_DIR}/${escaped}")
  endif()
  list(LENGTH candidates count)
  math(EXPR last "${count} - 1")
  set(path "")
  foreach(index RANGE ${last})
    list(GET candidates ${index} candidate)
    cmake_path(NORMAL_PATH candidate)
    get_source_file_property(generated "${candidate}" GENERATED)
    if(generated)
      set("${out_path}" "${candidate}" PARENT_SCOPE)
      set("${out_pending}" FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  foreach(index RANGE ${last})
    list(GET candidates ${index} candidate)
    cmake_path(NORMAL_PATH candidate)
    if(IS_DIRECTORY "${candidate}")
      message(FATAL_ERROR "${call}: ${file}: ${candidate} is a folder; name the files in it")
    elseif(EXISTS "${candidate}")
      set(path "${candidate}")
      break()
    endif()
  endforeach()
  set(pending FALSE)
  if(path STREQUAL "")
    # Neither: the source folder's, for the message, or the file that a
    # custom command of another folder (or a later one) generates.
    list(GET candidates ${last} path)
    cmake_path(NORMAL_PATH path)
    set(pending TRUE)
  else()
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
    if(in_build)
      set(pending TRUE)
    endif()
  endif()
  set("${out_path}" "${path}" PARENT_SCOPE)
  set("${out_pending}" "${pending}" PARENT_SCOPE)
endfunction()

# _cquote_claim_name(<call> <owner> <name> <path> <hint> <out_new>)
# Records that path has name among owner's names (owner: any key, such as a
# target's). out_new is TRUE the first time, FALSE when the same path has
# it already; another path of that name stops configuring, naming both, the
# name and the hint. One look-up a name, whatever the number of names.
function(_cquote_claim_name call owner name path hint out_new)
  string(MD5 key "${owner}\n${name}")
  get_property(known GLOBAL PROPERTY "_cquote_name_${key}" SET)
  if(NOT known)
    set_property(GLOBAL PROPERTY "_cquote_name_${key}" "${path}")
    set("${out_new}" TRUE PARENT_SCOPE)
    return()
  endif()
  get_property(known_path GLOBAL PROPERTY "_cquote_name_${key}")
  if(NOT known_path STREQUAL path)
    message(FATAL_ERROR "${call}: ${known_path} and ${path} have the same name, ${name}; ${hint}")
  endif()
  set("${out_new}" FALSE PARENT_SCOPE)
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

# ---------------------------------------------------------------------------
# Names in build rules.

# Sets out_plain to name with every character that Make, Ninja or an
# #include line reads specially written as =XX (its byte in upper-case hex):
# the control characters, " # $ % : ; < > \ ` | =, and a space that ends
# a folder or file name. A name without them is unchanged, so out_odd is
# FALSE.
function(_cquote_plain_name name out_plain out_odd)
  string(ASCII 1 first_control)
  string(ASCII 31 last_control)
  string(ASCII 127 delete)
  set(odd "[${first_control}-${last_control}${delete}\"#$%:;<>\\\\`|=]| $| /")
  if(NOT name MATCHES "${odd}")
    set("${out_plain}" "${name}" PARENT_SCOPE)
    set("${out_odd}" FALSE PARENT_SCOPE)
    return()
  endif()
  # Character by character: string(SUBSTRING) counts bytes, and every byte
  # written as =XX is ASCII.
  set(plain "")
  string(LENGTH "${name}" length)
  math(EXPR last "${length} - 1")
  foreach(index RANGE ${last})
    string(SUBSTRING "${name}" ${index} 1 character)
    math(EXPR next "${index} + 1")
    set(following "")
    if(next LESS length)
      string(SUBSTRING "${name}" ${next} 1 following)
    endif()
    if(character MATCHES "^[${first_control}-${last_control}${delete}\"#$%:;<>\\\\`|=]$"
       OR (character STREQUAL " " AND (following STREQUAL "" OR following STREQUAL "/")))
      string(HEX "${character}" hex)
      string(TOUPPER "${hex}" hex)
      string(APPEND plain "=${hex}")
    else()
      string(APPEND plain "${character}")
    endif()
  endforeach()
  set("${out_plain}" "${plain}" PARENT_SCOPE)
  set("${out_odd}" TRUE PARENT_SCOPE)
endfunction()

# ---------------------------------------------------------------------------
# The converter.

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

# Sets out_embed to the cquote-embed that program names or leads to: for a
# program named cquote (cquote.exe), the cquote-embed in its folder, with its
# extension; else program itself.
function(_cquote_embed_of program out_embed)
  cmake_path(GET program STEM LAST_ONLY stem)
  string(TOLOWER "${stem}" stem)
  if(NOT stem STREQUAL "cquote")
    set("${out_embed}" "${program}" PARENT_SCOPE)
    return()
  endif()
  cmake_path(GET program EXTENSION LAST_ONLY extension)
  cmake_path(REPLACE_FILENAME program "cquote-embed${extension}" OUTPUT_VARIABLE embed)
  set("${out_embed}" "${embed}" PARENT_SCOPE)
endfunction()

# Sets out_problem to what keeps program from converting on this machine, or
# to "" when it runs here, answers --help as cquote-embed does, and converts
# the probe exactly; work is a folder of the build for the probe's files.
# Each program is run once per configure.
function(_cquote_check_program program work out_problem)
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
      elseif(NOT usage MATCHES "Usage: [^\n]*INPUT OUTPUT")
        set(problem "is not cquote-embed: its --help printed no cquote-embed usage text")
      else()
        # CR LF, a lone CR and 0x1A (end of file in Windows text mode): the
        # literals cquote makes of them, in hex.
        string(ASCII 26 substitute)
        set(expected "22615c72220a225c6e220a22625c72220a22631a645c6e220a22220a")
        file(MAKE_DIRECTORY "${work}")
        file(WRITE "${work}/probe.txt" "a\r\nb\rc${substitute}d\n")
        file(REMOVE "${work}/probe.txt.inc")
        execute_process(COMMAND "${program}" "${work}/probe.txt" "${work}/probe.txt.inc"
          RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
        set(converted "")
        if(EXISTS "${work}/probe.txt.inc")
          file(READ "${work}/probe.txt.inc" converted HEX)
        endif()
        if(NOT status STREQUAL "0")
          string(STRIP "${errors}" errors)
          set(problem "failed to convert a probe file (${status}${errors})")
        elseif(NOT converted STREQUAL expected)
          string(CONCAT problem "converted a probe of CR LF, CR and 0x1A bytes wrongly (it "
            "wrote the bytes ${converted}, where cquote writes ${expected}): it reads in text "
            "mode, or runs through something that changes the bytes")
        endif()
      endif()
    endif()
  endif()
  set_property(GLOBAL PROPERTY "_cquote_checked_${key}" "${problem}")
  set("${out_problem}" "${problem}" PARENT_SCOPE)
endfunction()

# Sets out_converter to the cquote-embed that converts for the calls (a
# target or a path), and out_probe to a target that checks it at build time
# before the first conversion, or "".
function(_cquote_converter call out_converter out_probe)
  set("${out_probe}" "" PARENT_SCOPE)
  get_property(chosen GLOBAL PROPERTY _cquote_converter SET)
  if(chosen)
    get_property(converter GLOBAL PROPERTY _cquote_converter)
    get_property(probe GLOBAL PROPERTY _cquote_probe)
    set("${out_converter}" "${converter}" PARENT_SCOPE)
    set("${out_probe}" "${probe}" PARENT_SCOPE)
    return()
  endif()
  set(work "${CMAKE_BINARY_DIR}/CMakeFiles/cquote_probe")
  _cquote_platform("${CMAKE_HOST_SYSTEM_NAME}" "${CMAKE_HOST_SYSTEM_PROCESSOR}" host)
  set(reason "no cquote::cquote-embed target is defined")
  set(converter "")
  set(probe "")
  set(stamp "")
  if(TARGET cquote::cquote-embed)
    set(package cquote::cquote-embed)
  elseif(TARGET cquote::cquote)
    set(package cquote::cquote)
  else()
    set(package "")
  endif()
  if(package)
    get_target_property(imported "${package}" IMPORTED)
    if(NOT imported)
      if(package STREQUAL "cquote::cquote-embed" AND NOT CMAKE_CROSSCOMPILING)
        set(converter cquote::cquote-embed)
        set(reason "it is built in this tree")
      elseif(CMAKE_CROSSCOMPILING)
        set(reason "this cross build's ${package} is built for the target")
      else()
        set(reason "${package} of this build has no cquote-embed beside it")
      endif()
    else()
      # The installed package records the system it was built for; a target
      # imported by hand records none, and is taken as this machine's.
      get_target_property(built_for "${package}" CQUOTE_BUILT_FOR)
      if(built_for AND built_for MATCHES "^(.*)-([^-]*)$")
        _cquote_platform("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" built_for)
      else()
        set(built_for "${host}")
      endif()
      if(NOT built_for STREQUAL host)
        set(reason "the cquote package found is built for ${built_for}, and this machine is ${host}")
      elseif(CMAKE_CROSSCOMPILING AND CQUOTE_EXECUTABLE)
        set(reason "CQUOTE_EXECUTABLE takes the place of the package's cquote in a cross build")
      else()
        get_target_property(location "${package}" LOCATION)
        _cquote_embed_of("${location}" location)
        _cquote_check_program("${location}" "${work}" problem)
        if(problem)
          set(reason "the cquote package's ${location} ${problem}")
        else()
          set(converter "${location}")
        endif()
      endif()
    endif()
  endif()

  if(converter)
    # Found above.
  elseif(CQUOTE_EXECUTABLE)
    set(named "${CQUOTE_EXECUTABLE}")
    if(NOT named MATCHES "[/\\]")
      # A name, looked up as a program of this machine.
      unset(_CQUOTE_PROGRAM CACHE)
      find_program(_CQUOTE_PROGRAM NAMES "${named}" NAMES_PER_DIR NO_CMAKE_FIND_ROOT_PATH)
      set(named "${_CQUOTE_PROGRAM}")
      unset(_CQUOTE_PROGRAM CACHE)
      if(NOT named)
        message(FATAL_ERROR "${call}: CQUOTE_EXECUTABLE=${CQUOTE_EXECUTABLE}: no program of "
          "that name in the folders find_program searches (the bin folders of "
          "CMAKE_PREFIX_PATH, CMAKE_PROGRAM_PATH, then PATH). CQUOTE_EXECUTABLE names a cquote "
          "of this machine, by its path or a program name, never a target.")
      endif()
    endif()
    get_filename_component(named "${named}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
    _cquote_embed_of("${named}" converter)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${converter}" NORMALIZE in_build)
    if(NOT EXISTS "${converter}" AND in_build)
      # Made by this build (an ExternalProject): checked before the first
      # conversion, by a target that the conversions wait for.
      string(MD5 key "${converter}")
      string(SUBSTRING "${key}" 0 8 key)
      set(probe "cquote_probe_${key}")
      set(stamp "${work}/${key}.stamp")
      add_custom_target("${probe}"
        COMMAND "${CMAKE_COMMAND}" "-D_CQUOTE_PROBE=${converter}" "-D_CQUOTE_PROBE_STAMP=${stamp}"
                "-D_CQUOTE_PROBE_NAME=CQUOTE_EXECUTABLE=${CQUOTE_EXECUTABLE}"
                -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        BYPRODUCTS "${stamp}"
        VERBATIM)
      string(APPEND reason
        ", and CQUOTE_EXECUTABLE is made by this build: it is checked before the first conversion")
      cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==]
        CALL _cquote_order_probe [==[${probe}]==] [==[${converter}]==])")
    else()
      _cquote_check_program("${converter}" "${work}" problem)
      if(problem)
        message(FATAL_ERROR "${call}: CQUOTE_EXECUTABLE=${CQUOTE_EXECUTABLE}: ${converter} "
          "${problem}. CQUOTE_EXECUTABLE names a cquote-embed, or a cquote with its "
          "cquote-embed beside it, that runs on this machine.")
      endif()
    endif()
  else()
    unset(_CQUOTE_PROGRAM CACHE)
    find_program(_CQUOTE_PROGRAM cquote-embed PATHS ENV PATH NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    set(converter "${_CQUOTE_PROGRAM}")
    unset(_CQUOTE_PROGRAM CACHE)
    if(NOT converter)
      message(FATAL_ERROR "${call}: the conversion needs a cquote-embed for this machine, and "
        "${reason}. Set CQUOTE_EXECUTABLE to a cquote built for this machine, with its "
        "cquote-embed beside it (none was found on PATH).")
    endif()
    _cquote_check_program("${converter}" "${work}" problem)
    if(problem)
      message(FATAL_ERROR "${call}: the conversion needs a cquote-embed for this machine, and "
        "${reason}; the cquote-embed on PATH, ${converter}, ${problem}. Set CQUOTE_EXECUTABLE "
        "to a cquote built for this machine, with its cquote-embed beside it.")
    endif()
  endif()
  message(STATUS "cquote_add_literals converts with ${converter}: ${reason}")
  set_property(GLOBAL PROPERTY _cquote_converter "${converter}")
  set_property(GLOBAL PROPERTY _cquote_probe "${probe}")
  set_property(GLOBAL PROPERTY _cquote_probe_stamp "${stamp}")
  set("${out_converter}" "${converter}" PARENT_SCOPE)
  set("${out_probe}" "${probe}" PARENT_SCOPE)
endfunction()

# Run at the end of the top folder: the ExternalProject whose folders hold
# the program is built before the probe target that checks it.
function(_cquote_order_probe probe program)
  get_property(folders GLOBAL PROPERTY _cquote_folders)
  if(NOT folders)
    _cquote_folders("${CMAKE_SOURCE_DIR}" folders)
    set_property(GLOBAL PROPERTY _cquote_folders "${folders}")
  endif()
  foreach(folder IN LISTS folders)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      foreach(property IN ITEMS _EP_INSTALL_DIR _EP_BINARY_DIR _EP_SOURCE_DIR)
        get_property(place TARGET "${target}" PROPERTY "${property}")
        if(place)
          cmake_path(IS_PREFIX place "${program}" NORMALIZE inside)
          if(inside)
            add_dependencies("${probe}" "${target}")
            break()
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# ---------------------------------------------------------------------------
# The deferred checks, run at the end of the top folder.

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

# When every folder has been read: the call's DEPENDS are targets, and each
# file of the call that was neither on disk nor generated in its own folder
# is looked for among the custom commands of every folder. Where the
# generator needs it, the target that builds the file becomes a dependency
# of the one that converts it.
function(_cquote_check_call call_number)
  foreach(property IN ITEMS files paths target converting caller depends)
    get_property("${property}" GLOBAL PROPERTY "_cquote_call_${call_number}_${property}")
  endforeach()
  set(call "cquote_add_literals(${target} ...)")
  foreach(dependency IN LISTS depends)
    if(NOT TARGET "${dependency}")
      message(FATAL_ERROR "${call}: DEPENDS ${dependency}: no such target")
    endif()
  endforeach()
  if(depends)
    add_dependencies("${converting}" ${depends})
  endif()
  if("${files}" STREQUAL "")
    return()
  endif()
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

# When every folder has been read: deletes the files of a target's include
# folders that no call makes any more (the temporary files of a conversion
# killed before its rename among them).
# One look-up a file: each output is a property of its own.
function(_cquote_remove_stale target)
  get_property(folders GLOBAL PROPERTY "_cquote_folders_${target}")
  get_property(outputs GLOBAL PROPERTY "_cquote_outputs_${target}")
  foreach(output IN LISTS outputs)
    string(MD5 key "${output}")
    set_property(GLOBAL PROPERTY "_cquote_made_${key}" TRUE)
  endforeach()
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE present LIST_DIRECTORIES false "${folder}/*")
    foreach(file IN LISTS present)
      string(MD5 key "${file}")
      get_property(made GLOBAL PROPERTY "_cquote_made_${key}" SET)
      if(NOT made)
        file(REMOVE "${file}")
      endif()
    endforeach()
  endforeach()
endfunction()

# ---------------------------------------------------------------------------

function(cquote_add_literals target)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "cquote_add_literals: ${target} is not a target")
  endif()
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

  _cquote_parse_arguments("${call}" 1 "" OUTPUT_VARIABLE DEPENDS)
  # The files follow the scope when it is given. A name with a ; comes
  # whole out of foreach(IN LISTS), as list(REMOVE_AT) would split it.
  set(files "${arg_UNPARSED_ARGUMENTS}")
  set(scope "")
  set(first_file 0)
  list(LENGTH files count)
  if(count GREATER 0)
    list(GET files 0 first)
    if(first MATCHES "^(PRIVATE|PUBLIC|INTERFACE)$")
      set(scope "${first}")
      set(first_file 1)
    endif()
  endif()
  if(count EQUAL first_file)
    message(FATAL_ERROR "cquote_add_literals: no files given for ${target}")
  endif()
  if(NOT scope)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(scope INTERFACE)
    else()
      set(scope PRIVATE)
    endif()
  endif()
  if(type STREQUAL "INTERFACE_LIBRARY" AND NOT scope STREQUAL "INTERFACE")
    message(FATAL_ERROR
      "cquote_add_literals: ${target} is an INTERFACE library, so its scope is INTERFACE")
  endif()
  _cquote_converter("${call}" converter probe)

  # The cquote-embed built in this tree differs from one configuration to
  # the next: a folder per configuration keeps a switch of configuration
  # from regenerating the files. An installed one serves every configuration.
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/cquote_literals/${target}")
  set(configs "")
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config AND converter STREQUAL "cquote::cquote-embed")
    string(APPEND folder "/$<CONFIG>")
    set(configs ${CMAKE_CONFIGURATION_TYPES})
  endif()
  # Inputs whose paths a rule cannot carry are read through symbolic links
  # of plain names.
  set(links "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/cquote_inputs/${target}")
  # A converter this build makes is stood for by the stamp of its check.
  set(converter_file "${converter}")
  if(probe)
    get_property(converter_file GLOBAL PROPERTY _cquote_probe_stamp)
  endif()

  # The include files of the call gather in a property, which grows in place
  # where a list variable is copied at each append.
  set_property(GLOBAL PROPERTY _cquote_generated "")
  set(pending_files "")
  set(pending_paths "")
  set(skip_scope "${first_file}")
  foreach(file IN LISTS files)
    if(skip_scope)
      set(skip_scope 0)
      continue()
    endif()
    _cquote_find_file("${call}" "${file}" path pending)
    _cquote_include_name("${path}" name)
    _cquote_plain_name("${name}" name odd)
    _cquote_plain_name("${path}" plain_path odd_path)
    set(output "${folder}/${name}.inc")
    _cquote_claim_name("${call}" "literals ${target}" "${name}.inc" "${path}"
      "embed them in different targets, or call cquote_add_literals from a folder where their paths differ"
      new)
    if(NOT new)
      set_property(GLOBAL APPEND PROPERTY _cquote_generated "${output}")
      continue()
    endif()
    # The Makefiles would echo a comment with a process of its own.
    set(comment "")
    if(NOT CMAKE_GENERATOR MATCHES "Makefiles")
      set(comment "Converting ${name} to C string literals for ${target}")
    endif()
    set(input "${path}")
    if(odd_path)
      get_source_file_property(made "${path}" GENERATED)
      if(made OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${call}: ${file}: a build rule cannot carry the name of a "
          "generated file that holds a control character, or one of \" # $ % : ; < > \\ ` | "
          "=, or a space at the end of a name; rename the file")
      endif()
      set(input "${links}/${name}")
      cmake_path(GET input PARENT_PATH link_folder)
      file(MAKE_DIRECTORY "${link_folder}")
      file(CREATE_LINK "${path}" "${input}" RESULT failure SYMBOLIC)
      if(failure)
        message(FATAL_ERROR "${call}: ${file}: ${CMAKE_GENERATOR} cannot carry this name in a "
          "build rule, and no symbolic link to it could be made (${failure}); rename the file")
      endif()
    elseif(pending)
      list(APPEND pending_files "${file}")
      list(APPEND pending_paths "${path}")
    endif()
    # One process: cquote-embed makes the folder and writes the file
    # atomically. The top binary folder is the working folder, as every path
    # is absolute: the Makefiles then need no cd, and so no shell.
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${converter}" "${input}" "${output}"
      DEPENDS "${input}" "${converter_file}"
      WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
      COMMENT "${comment}"
      VERBATIM)
    set_property(GLOBAL APPEND PROPERTY _cquote_generated "${output}")
    if(configs)
      foreach(config IN LISTS configs)
        string(REPLACE "$<CONFIG>" "${config}" made "${output}")
        set_property(GLOBAL APPEND PROPERTY "_cquote_outputs_${target}" "${made}")
      endforeach()
    else()
      set_property(GLOBAL APPEND PROPERTY "_cquote_outputs_${target}" "${output}")
    endif()
  endforeach()
  get_property(generated GLOBAL PROPERTY _cquote_generated)

  # The target's include folders, emptied of stale files at the end of the
  # configure step.
  get_property(known_folders GLOBAL PROPERTY "_cquote_folders_${target}")
  set(target_folders "")
  if(configs)
    foreach(config IN LISTS configs)
      string(REPLACE "$<CONFIG>" "${config}" made "${folder}")
      list(APPEND target_folders "${made}")
    endforeach()
  else()
    set(target_folders "${folder}")
  endif()
  if("${known_folders}" STREQUAL "")
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==]
      CALL _cquote_remove_stale [==[${target}]==])")
  endif()
  foreach(made IN LISTS target_folders)
    if(NOT made IN_LIST known_folders)
      set_property(GLOBAL APPEND PROPERTY "_cquote_folders_${target}" "${made}")
    endif()
  endforeach()

  # A custom command's outputs are built by the targets of its own folder
  # that list them as sources; an INTERFACE library builds nothing, and a
  # target of another folder does not see the rule. Those wait for a target
  # of this folder that builds the files instead.
  set(converting "${target}")
  get_target_property(target_folder "${target}" BINARY_DIR)
  if(type STREQUAL "INTERFACE_LIBRARY" OR NOT target_folder STREQUAL CMAKE_CURRENT_BINARY_DIR)
    # Numbered, as the calls of several folders may serve one target.
    get_property(number GLOBAL PROPERTY _cquote_literals_count)
    if(NOT number)
      set(number 0)
    endif()
    math(EXPR number "${number} + 1")
    set_property(GLOBAL PROPERTY _cquote_literals_count "${number}")
    set(converting "cquote_literals_${number}_${target}")
    add_custom_target("${converting}" DEPENDS ${generated})
    add_dependencies("${target}" "${converting}")
  else()
    target_sources("${target}" PRIVATE ${generated})
  endif()
  if(probe)
    add_dependencies("${converting}" "${probe}")
  endif()
  target_include_directories("${target}" ${scope} "$<BUILD_INTERFACE:${folder}>")

  # The DEPENDS and the pending files are checked once every folder is read.
  if(pending_files OR arg_DEPENDS)
    get_property(call_number GLOBAL PROPERTY _cquote_call_count)
    if(NOT call_number)
      set(call_number 0)
    endif()
    math(EXPR call_number "${call_number} + 1")
    set_property(GLOBAL PROPERTY _cquote_call_count "${call_number}")
    set(caller "${CMAKE_CURRENT_SOURCE_DIR}")
    set(depends "${arg_DEPENDS}")
    set(files "${pending_files}")
    set(paths "${pending_paths}")
    foreach(property IN ITEMS files paths target converting caller depends)
      set_property(GLOBAL PROPERTY "_cquote_call_${call_number}_${property}" "${${property}}")
    endforeach()
    # The arguments of a deferred call are read when it runs: the number is
    # written into the call.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==]
      CALL _cquote_check_call ${call_number})")
  endif()

  if(DEFINED arg_OUTPUT_VARIABLE)
    set("${arg_OUTPUT_VARIABLE}" "${generated}" PARENT_SCOPE)
    set("${arg_OUTPUT_VARIABLE}_DIR" "${folder}" PARENT_SCOPE)
  endif()
endfunction()

cmake_policy(POP)

# Run as a script (cmake -P) by the target that checks, at build time, a
# cquote-embed that this build makes: stops the build when it fails the
# checks, and writes its time and size into the stamp that the conversions
# depend on, only when they changed, so that a new program converts again.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED _CQUOTE_PROBE)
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
endif()
