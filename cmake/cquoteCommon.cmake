# The helpers that cquoteLiterals.cmake and cquoteResources.cmake share: the
# argument parser, the resolver of a file's path, the duplicate-name check,
# and the choice and check of the cquote-embed that converts. Each stops
# configuring with a message that begins with the call given. Included by
# each module, once per build whichever comes first.

include_guard(GLOBAL)

# The policies this file is written for, whatever the calling project's
# cmake_minimum_required: a function records them where it is defined.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20...3.25)

# ---------------------------------------------------------------------------
# Arguments, files and names.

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
# (_cquote_check_call, in cquoteLiterals.cmake). A folder is refused, with
# the hint given after the arguments, if any, else "name the files in it";
# so is a generator expression, which names no file until the build system
# is written.
function(_cquote_find_file call file out_path out_pending)
  set(folder_hint "name the files in it")
  if(ARGN)
    set(folder_hint "${ARGN}")
  endif()
  if(CMAKE_HOST_WIN32)
    # A backslash is a folder separator there.
    file(TO_CMAKE_PATH "${file}" file)
  endif()
  if(file STREQUAL "")
    message(FATAL_ERROR "${call}: an empty file name")
  endif()
  _cquote_refuse_generator_expression("${call}" "${file}")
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
      message(FATAL_ERROR "${call}: ${file}: ${candidate} is a folder; ${folder_hint}")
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

# Stops configuring when file holds a generator expression: the functions
# read their files when they are called, and a generator expression names a
# file only once the build system is written.
function(_cquote_refuse_generator_expression call file)
  if(file MATCHES "\\$<")
    message(FATAL_ERROR "${call}: ${file}: file names take no generator expressions, as the "
      "file is looked for when the function is called; give its path (for a file(GENERATE) "
      "output of one configuration, the path with that configuration's name)")
  endif()
endfunction()

# Sets out_number to the next number of the counter held by the global
# property, from 1.
function(_cquote_next_number property out_number)
  get_property(number GLOBAL PROPERTY "${property}")
  if(NOT number)
    set(number 0)
  endif()
  math(EXPR number "${number} + 1")
  set_property(GLOBAL PROPERTY "${property}" "${number}")
  set("${out_number}" "${number}" PARENT_SCOPE)
endfunction()

# Sets out_folders to the source folder of every folder of the build, the
# top one first, once they are all read.
function(_cquote_all_folders out_folders)
  get_property(folders GLOBAL PROPERTY _cquote_folders)
  if(NOT folders)
    _cquote_folders("${CMAKE_SOURCE_DIR}" folders)
    set_property(GLOBAL PROPERTY _cquote_folders "${folders}")
  endif()
  set("${out_folders}" "${folders}" PARENT_SCOPE)
endfunction()

# _cquote_call_site(<function> <argument> <out_site>)
# Sets out_site to a number that stands for the place of the call being
# made, for the messages given after it, at the end of a folder or of the
# configure step, which CMake shows at "CMakeLists.txt:DEFERRED":
# _cquote_call_place turns it into the file and line of the call. CMake
# tells a function the file it is called from, not the line: the line is
# that of the n-th call of <function> with <argument> first in that file,
# for the n-th such call made from it, read only when a message needs it.
function(_cquote_call_site function argument out_site)
  string(MD5 key "${CMAKE_CURRENT_LIST_FILE}\n${function}\n${argument}")
  _cquote_next_number("_cquote_calls_${key}" ordinal)
  _cquote_next_number(_cquote_site_count site)
  foreach(property IN ITEMS function argument ordinal)
    set_property(GLOBAL PROPERTY "_cquote_site_${site}_${property}" "${${property}}")
  endforeach()
  set_property(GLOBAL PROPERTY "_cquote_site_${site}_file" "${CMAKE_CURRENT_LIST_FILE}")
  set("${out_site}" "${site}" PARENT_SCOPE)
endfunction()

# Sets out_place to "<file>:<line>" of the call that site stands for
# (_cquote_call_site), or to "<file>" where no line of the file is that
# call (a call through a function of the project's own, or whose first
# argument is a variable, when the file makes several).
function(_cquote_call_place site out_place)
  foreach(property IN ITEMS file function argument ordinal)
    get_property("${property}" GLOBAL PROPERTY "_cquote_site_${site}_${property}")
  endforeach()
  set("${out_place}" "${file}" PARENT_SCOPE)
  if(NOT EXISTS "${file}")
    return()
  endif()
  file(READ "${file}" text)
  # One list element a line, whatever the line holds.
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  # A backslash would escape the ";" that ends its line.
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  string(REGEX REPLACE "([][+.*?()^$|{}])" "\\\\\\1" pattern "${argument}")
  string(REPLACE "[" "${open}" pattern "${pattern}")
  string(REPLACE "]" "${close}" pattern "${pattern}")
  set(number 0)
  set(calls "")
  set(found "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(TOLOWER "${line}" lower)
    if(lower MATCHES "^[ \t]*${function}[ \t]*\\(")
      list(APPEND calls "${number}")
      if(line MATCHES "\\([ \t]*${pattern}([ \t)]|$)")
        list(APPEND found "${number}")
      endif()
    endif()
  endforeach()
  list(LENGTH found count)
  list(LENGTH calls all)
  if(count GREATER_EQUAL ordinal)
    math(EXPR index "${ordinal} - 1")
    list(GET found ${index} line)
  elseif(count EQUAL 1)
    # A loop that makes one call more than once.
    list(GET found 0 line)
  elseif(count EQUAL 0 AND all EQUAL 1)
    list(GET calls 0 line)
  else()
    return()
  endif()
  set("${out_place}" "${file}:${line}" PARENT_SCOPE)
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

# Sets out_folder to the source folder of the first folder (in the order
# _cquote_folders gives) with a custom command that generates path, or to
# "". Run at the end of the configure step, when every folder is read.
function(_cquote_generating_folder path out_folder)
  _cquote_all_folders(folders)
  foreach(folder IN LISTS folders)
    get_property(generated SOURCE "${path}" DIRECTORY "${folder}" PROPERTY GENERATED)
    if(generated)
      set("${out_folder}" "${folder}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set("${out_folder}" "" PARENT_SCOPE)
endfunction()

# Sets out_targets to the targets of folder (a source folder) that list
# path among their sources: those that give its custom command a rule.
function(_cquote_builders folder path out_targets)
  get_property(builders DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(binary DIRECTORY "${folder}" PROPERTY BINARY_DIR)
  set(found "")
  foreach(builder IN LISTS builders)
    get_target_property(sources "${builder}" SOURCES)
    foreach(source IN LISTS sources)
      if(IS_ABSOLUTE "${source}")
        set(places "${source}")
      else()
        set(places "${binary}/${source}" "${folder}/${source}")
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
  set("${out_targets}" "${found}" PARENT_SCOPE)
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
        # literals cquote-embed makes of them, in hex, 0x1A as the octal
        # escape \032; a cquote-embed older than the ASCII spelling wrote
        # 0x1A as it is, which holds the same bytes and is taken too.
        string(ASCII 26 substitute)
        set(expected "22615c72220a225c6e220a22625c72220a22635c303332645c6e220a22220a")
        set(expected_raw "22615c72220a225c6e220a22625c72220a22631a645c6e220a22220a")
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
        elseif(NOT converted STREQUAL expected AND NOT converted STREQUAL expected_raw)
          string(CONCAT problem "converted a probe of CR LF, CR and 0x1A bytes wrongly (it "
            "wrote the bytes ${converted}, where cquote-embed writes ${expected}): it reads in text "
            "mode, or runs through something that changes the bytes")
        endif()
      endif()
    endif()
  endif()
  set_property(GLOBAL PROPERTY "_cquote_checked_${key}" "${problem}")
  set("${out_problem}" "${problem}" PARENT_SCOPE)
endfunction()

# Sets out_converter to the cquote-embed that converts for the calls (a
# target or a path), out_probe to a target that checks it at build time
# before the first conversion, or "", and out_file to the file the
# conversions depend on: the converter, or for one this build makes, the
# stamp of its check.
function(_cquote_converter call out_converter out_probe out_file)
  get_property(chosen GLOBAL PROPERTY _cquote_converter SET)
  if(NOT chosen)
    _cquote_choose_converter("${call}")
  endif()
  get_property(converter GLOBAL PROPERTY _cquote_converter)
  get_property(probe GLOBAL PROPERTY _cquote_probe)
  set(file "${converter}")
  if(probe)
    get_property(file GLOBAL PROPERTY _cquote_probe_stamp)
  endif()
  set("${out_converter}" "${converter}" PARENT_SCOPE)
  set("${out_probe}" "${probe}" PARENT_SCOPE)
  set("${out_file}" "${file}" PARENT_SCOPE)
endfunction()

# Chooses the converter once a configure step, in the order that
# cquoteLiterals.cmake describes: the package's, else CQUOTE_EXECUTABLE's,
# else the one on PATH. Says which and why, and records it in the global
# properties _cquote_converter, _cquote_probe and _cquote_probe_stamp.
function(_cquote_choose_converter call)
  set(work "${CMAKE_BINARY_DIR}/CMakeFiles/cquote_probe")
  set(probe "")
  set(stamp "")
  _cquote_converter_of_package("${work}" converter reason)
  if(converter)
    # Found above.
  elseif(CQUOTE_EXECUTABLE)
    _cquote_converter_named("${call}" "${work}" converter probe stamp)
    set(reason "CQUOTE_EXECUTABLE=${CQUOTE_EXECUTABLE} (${reason})")
    if(probe)
      string(APPEND reason
        "; it is made by this build, and checked before the first conversion")
    endif()
  else()
    _cquote_converter_on_path("${call}" "${work}" "${reason}" converter)
    set(reason "found in the program search path (${reason})")
  endif()
  _cquote_converter_version("${converter}" version)
  message(STATUS "cquote converts with ${converter}${version}: ${reason}")
  set_property(GLOBAL PROPERTY _cquote_converter "${converter}")
  set_property(GLOBAL PROPERTY _cquote_probe "${probe}")
  set_property(GLOBAL PROPERTY _cquote_probe_stamp "${stamp}")
endfunction()

# Sets out_version to " <version>" of converter, or "" when it cannot be
# told: the tree's version for its own target, else what the program's
# --version prints.
function(_cquote_converter_version converter out_version)
  set(version "")
  if(TARGET "${converter}")
    get_property(version GLOBAL PROPERTY CQUOTE_TREE_VERSION)
  elseif(EXISTS "${converter}")
    execute_process(COMMAND "${converter}" --version RESULT_VARIABLE status
      OUTPUT_VARIABLE printed ERROR_QUIET TIMEOUT 60)
    if(status STREQUAL "0" AND printed MATCHES "^cquote-embed ([^\n]+)")
      set(version "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(version)
    set(version " ${version}")
  endif()
  set("${out_version}" "${version}" PARENT_SCOPE)
endfunction()

# Sets out_converter to the cquote-embed of the cquote package (that of this
# tree in a native build, or an installed one built for this machine that
# passes the checks), or to "", and out_reason to why it is taken or not.
function(_cquote_converter_of_package work out_converter out_reason)
  _cquote_platform("${CMAKE_HOST_SYSTEM_NAME}" "${CMAKE_HOST_SYSTEM_PROCESSOR}" host)
  set(reason "no cquote::cquote-embed target is defined")
  set(converter "")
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
      get_target_property(location "${package}" LOCATION)
      _cquote_embed_of("${location}" location)
      # A program passed over here is passed over in the search path too
      # (_cquote_converter_on_path), where the package's prefix leads.
      set_property(GLOBAL PROPERTY _cquote_passed_over "${location}")
      if(NOT built_for STREQUAL host)
        set(reason "the cquote package found is built for ${built_for}, and this machine is ${host}")
      elseif(CMAKE_CROSSCOMPILING AND CQUOTE_EXECUTABLE)
        set(reason "CQUOTE_EXECUTABLE takes the place of the package's cquote in a cross build")
      else()
        _cquote_check_program("${location}" "${work}" problem)
        if(problem)
          set(reason "the cquote package's ${location} ${problem}")
        else()
          set(converter "${location}")
          set_property(GLOBAL PROPERTY _cquote_passed_over "")
          if(cquote_DIR)
            set(reason "the cquote package's, from ${cquote_DIR}")
          else()
            set(reason "the ${package} target's")
          endif()
        endif()
      endif()
    endif()
  endif()
  set("${out_converter}" "${converter}" PARENT_SCOPE)
  set("${out_reason}" "${reason}" PARENT_SCOPE)
endfunction()

# Sets out_converter to the cquote-embed that CQUOTE_EXECUTABLE names or
# leads to, which must pass the checks; one that this build makes is checked
# at build time instead, by the target out_probe, which writes out_stamp
# (both "" otherwise).
function(_cquote_converter_named call work out_converter out_probe out_stamp)
  set(probe "")
  set(stamp "")
  set(named "${CQUOTE_EXECUTABLE}")
  if(NOT named MATCHES "[/\\]")
    # A name, looked up as a program of this machine.
    _cquote_find_host_program("${named}" named)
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
    _cquote_add_probe("${converter}" "${work}" probe stamp)
  else()
    _cquote_check_program("${converter}" "${work}" problem)
    if(problem)
      message(FATAL_ERROR "${call}: CQUOTE_EXECUTABLE=${CQUOTE_EXECUTABLE}: ${converter} "
        "${problem}. CQUOTE_EXECUTABLE names a cquote-embed, or a cquote with its "
        "cquote-embed beside it, that runs on this machine.")
    endif()
  endif()
  set("${out_converter}" "${converter}" PARENT_SCOPE)
  set("${out_probe}" "${probe}" PARENT_SCOPE)
  set("${out_stamp}" "${stamp}" PARENT_SCOPE)
endfunction()

# For a converter that this build makes (an ExternalProject): adds the
# target out_probe, which checks it before the first conversion (the
# conversions wait for it) with cquoteCheckConverter.cmake, and writes the
# stamp out_stamp that they depend on.
function(_cquote_add_probe converter work out_probe out_stamp)
  string(MD5 key "${converter}")
  string(SUBSTRING "${key}" 0 8 key)
  set(probe "cquote_probe_${key}")
  set(stamp "${work}/${key}.stamp")
  add_custom_target("${probe}"
    COMMAND "${CMAKE_COMMAND}" "-D_CQUOTE_PROBE=${converter}" "-D_CQUOTE_PROBE_STAMP=${stamp}"
            "-D_CQUOTE_PROBE_NAME=CQUOTE_EXECUTABLE=${CQUOTE_EXECUTABLE}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/cquoteCheckConverter.cmake"
    BYPRODUCTS "${stamp}"
    VERBATIM)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==]
    CALL _cquote_order_probe [==[${probe}]==] [==[${converter}]==])")
  set("${out_probe}" "${probe}" PARENT_SCOPE)
  set("${out_stamp}" "${stamp}" PARENT_SCOPE)
endfunction()

# Sets out_program to the program of this machine called name, found as
# find_program finds a host program: in the bin folders of
# CMAKE_PREFIX_PATH, in CMAKE_PROGRAM_PATH (each the variable, then the
# environment's), then on PATH, whatever a toolchain file says of the
# target's root; or to "".
function(_cquote_find_host_program name out_program)
  unset(_CQUOTE_PROGRAM CACHE)
  find_program(_CQUOTE_PROGRAM NAMES "${name}" NAMES_PER_DIR
    NO_CMAKE_SYSTEM_PATH NO_CMAKE_FIND_ROOT_PATH)
  set(program "${_CQUOTE_PROGRAM}")
  unset(_CQUOTE_PROGRAM CACHE)
  set("${out_program}" "${program}" PARENT_SCOPE)
endfunction()

# Sets out_converter to the cquote-embed of the build machine that
# find_program finds (_cquote_find_host_program), which must pass the
# checks; reason says why no earlier choice converts.
function(_cquote_converter_on_path call work reason out_converter)
  get_property(passed_over GLOBAL PROPERTY _cquote_passed_over)
  if(passed_over)
    cmake_path(GET passed_over PARENT_PATH passed_over)
    list(APPEND CMAKE_IGNORE_PATH "${passed_over}")
  endif()
  _cquote_find_host_program(cquote-embed converter)
  if(NOT converter)
    message(FATAL_ERROR "${call}: the conversion needs a cquote-embed for this machine, and "
      "${reason}. Set CQUOTE_EXECUTABLE to a cquote built for this machine, with its "
      "cquote-embed beside it (none was found in the bin folders of CMAKE_PREFIX_PATH, in "
      "CMAKE_PROGRAM_PATH or on PATH).")
  endif()
  _cquote_check_program("${converter}" "${work}" problem)
  if(problem)
    message(FATAL_ERROR "${call}: the conversion needs a cquote-embed for this machine, and "
      "${reason}; the cquote-embed found, ${converter}, ${problem}. Set CQUOTE_EXECUTABLE "
      "to a cquote built for this machine, with its cquote-embed beside it.")
  endif()
  set("${out_converter}" "${converter}" PARENT_SCOPE)
endfunction()

# Run at the end of the top folder: the ExternalProject whose folders hold
# the program is built before the probe target that checks it.
function(_cquote_order_probe probe program)
  _cquote_all_folders(folders)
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

cmake_policy(POP)
