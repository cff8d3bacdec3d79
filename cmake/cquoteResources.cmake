# cquote_add_resources(<name> [NAMESPACE <ns>] [PREFIX <prefix>] [BASE <folder>]
#                      [FILES <file>...] [DIRECTORIES <folder>...]
#                      [EXCLUDE <glob>...] [DEPENDS <target>...] [OBJECTS]
#                      [ALIGN <n>] [MAX_SIZE <bytes>] [MAX_FILE_SIZE <bytes>]
#                      [MANIFEST <file>])
#
# Makes the static library <name>, which holds files as constant data that
# a program looks up by path at run time. The program links it and includes
# its header <name>.h, which lies on the library's PUBLIC include path:
#
#   struct <ns>_resource { const char* path; const char* data; size_t size;
#                          const unsigned char* sha256; const char* etag; };
#   extern const struct <ns>_resource <ns>_resources[];  /* sorted by path */
#   extern const size_t <ns>_resource_count;
#   const struct <ns>_resource* <ns>_find(const char* path);  /* or NULL */
#
# data[size] is a NUL; sha256 is the SHA-256 of the bytes (32 bytes), etag
# its 64 hex digits in double quotes. <ns>_find matches whole paths only. From C++17 the
# header also gives, in namespace <ns>: find(std::string_view) (nullptr when
# there is none), view(const <ns>_resource&) as a std::string_view, and all()
# and folder(std::string_view), ranges over const <ns>_resource; folder gives
# the resources under that folder, in path order ("a/" is the folder "a", and
# "" the whole library).
#
# <ns> is a C identifier, by default <name> made into one. Two calls of one
# build that give one namespace stop the configure step, naming both.
#
# A file under FILES is a path relative to the current source folder, an
# absolute path, or a file generated in the build (a relative file that a
# custom command of the current folder generates, declared before the call
# or after it, is the generated one, even where the source folder has a file
# of that name: the files are found at the end of the folder). A folder under
# DIRECTORIES gives every file under it, in all its subfolders, but names
# that begin with "." (.gitkeep, .DS_Store); symbolic links to folders are
# followed. The folders are read by cquote-embed when the library is built,
# and read again when a file is added to one or removed from one (its
# depfile names every file read and folder walked). A link to nothing, or a
# link back into a folder being walked, stops the build naming it.
#
# Names a build rule cannot carry stop the configure step, naming the file
# and the call: in a folder, names that no depfile can hold (control
# characters, * ? [ | ; ' " & < > ^ ` =, a space at the end of a name, a
# name that ends in a parenthesis) and, with the Makefile generators, "%",
# ":" and "\" too; under FILES also a "[" or "]" without its pair and
# "$(". Such a file added to a folder after the configure step stops the
# build, named by cquote-embed or, for "%", ":" and "\" with the Makefile
# generators, by the check that follows it; the build goes on once the file
# is renamed or removed.
#
# A resource's path is the file's path relative to the current binary folder
# when it lies there, else relative to the current source folder when it
# lies there, else its file name alone, with "<prefix>/" in front when
# PREFIX is given. BASE <folder> (relative to the current source folder)
# takes the source folder's place for the files in it, so that a folder
# outside both keeps its structure; "/" separates the folders on every
# platform. EXCLUDE leaves out the resources whose path matches one of the
# globs: "*" and "?" match within a folder name, "**" across folders
# ("**/*.map", "www/drafts/**").
# Two files of one path stop the build, naming both.
#
# DEPENDS names targets that must be built first: those that generate files
# of other folders under FILES. Without it, such a file needs a target of
# its folder that lists it among its sources, which is then built first;
# with neither, configuring stops.
#
# The library is made by one run of cquote-embed for the whole library, which
# writes <name>.h and one data unit into
# <current binary folder>/cquote_resources/<name>/; the unit is C when the
# project has C enabled, else C++. Nothing runs at start-up: every resource
# and the index are constant data. The library is position-independent
# code, so that it links into shared libraries and plugins, and its symbols
# have hidden visibility where the platform has it: the resources belong to
# the binary that links them, and two plugins with a library of one
# namespace each find their own (a shared library that passes them on does
# so through functions of its own). The data unit is compiled in a GNU mode
# (-std=gnu11, -std=gnu++11) after the project's flags, with GCC and Clang,
# and with /Zc:trigraphs- in MSVC's mode, so that no -std= or /Zc:trigraphs
# in CMAKE_<LANG>_FLAGS reads a "??" in it as a trigraph; warnings about the
# length of its strings and about trigraphs are off for it.
#
# OBJECTS puts the resources' bytes into an object file that cquote-embed
# writes itself (<name>_bytes.o, or .obj for Windows), which the library
# links as it is: no compiler reads the bytes, and the build costs about a
# copy of the files. The data unit keeps the index, with the same API. The
# object's format follows the target (CMAKE_SYSTEM_NAME, the processor,
# CMAKE_SIZEOF_VOID_P): ELF for 64-bit Linux on x86-64 and AArch64, COFF
# for 64-bit Windows on x64 and ARM64. Any other target keeps the bytes in
# the data unit, and configuring says so (a STATUS message).
#
# ALIGN <n> starts every resource's data at a multiple of n bytes, a power
# of two from 1 to 4096 (16 by default), in the data unit and in OBJECTS.
#
# MAX_SIZE <bytes> and MAX_FILE_SIZE <bytes> are budgets for all the
# library's data and for each file (a whole number, alone or followed by K,
# M or G, powers of 1024): over either, the build fails naming the largest
# files, and writes nothing.
#
# MANIFEST <file> has the same run write a JSON list of the resources, in
# the index's order, each with its path, size, SHA-256 and the file it came
# from (relative to its base), atomically: an output of the library's rule,
# relative to the current binary folder. Where each configuration has a
# folder of its own (a multi-config generator with cquote-embed built in
# the tree), give it one too: a path with $<CONFIG> in it (configuring
# stops without one).
#
# install(TARGETS <name> EXPORT ...) installs the header with the library,
# into CMAKE_INSTALL_INCLUDEDIR (include), which the exported target has on
# its include path.

include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/cquoteCommon.cmake")

# The policies this file is written for, whatever the calling project's
# cmake_minimum_required: the function records them where it is defined.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20...3.25)
# Ninja reads the depfile of a resource library as this module writes it
# (_cquote_resources_depfile_for_ninja), not as CMake would rewrite it.
cmake_policy(SET CMP0116 OLD)

# A "[" or a "]" in a list element without its pair keeps CMake from
# splitting the list at the ";" that follows: the lists of names hold
# stand-ins for them, and the call that takes them gets each name back as an
# argument of its own.

# Sets out to name with the stand-ins for "[" and "]" (back when "decode" is
# given).
function(_cquote_resources_bracket name out)
  string(ASCII 2 open)
  string(ASCII 3 close)
  if(ARGN)
    string(REPLACE "${open}" "[" name "${name}")
    string(REPLACE "${close}" "]" name "${name}")
  else()
    string(REPLACE "[" "${open}" name "${name}")
    string(REPLACE "]" "${close}" name "${name}")
  endif()
  set("${out}" "${name}" PARENT_SCOPE)
endfunction()

# Sets out to value as a bracket argument of a command, with a space in
# front: no list splitting, and a ";" kept in its argument as $<SEMICOLON>.
function(_cquote_resources_argument value out)
  string(REPLACE ";" "$<SEMICOLON>" value "${value}")
  set(level "=")
  while(value MATCHES "]${level}]" OR value MATCHES "]${level}$")
    string(APPEND level "=")
  endwhile()
  set("${out}" " [${level}[${value}]${level}]" PARENT_SCOPE)
endfunction()

# Appends to the variable out_code each element of the list variable
# elements, decoded (_cquote_resources_bracket), as _cquote_resources_argument
# gives it.
function(_cquote_resources_code elements out_code)
  set(code "${${out_code}}")
  foreach(element IN LISTS "${elements}")
    _cquote_resources_bracket("${element}" element decode)
    _cquote_resources_argument("${element}" argument)
    string(APPEND code "${argument}")
  endforeach()
  set("${out_code}" "${code}" PARENT_SCOPE)
endfunction()

# _cquote_resources_collect(<variable> <text variable>): appends the text to
# the variable by way of <variable>_chunk, which is appended to it a few
# hundred texts at a time: each append copies the variable, so that one
# append a file would take time in the square of the files.
macro(_cquote_resources_collect variable text)
  string(APPEND ${variable}_chunk "${${text}}")
  math(EXPR ${variable}_count "${${variable}_count} + 1")
  if(${variable}_count GREATER 255)
    _cquote_resources_flush(${variable})
  endif()
endmacro()

# Appends what <variable>_chunk holds to the variable.
macro(_cquote_resources_flush variable)
  string(APPEND ${variable} "${${variable}_chunk}")
  set(${variable}_chunk "")
  set(${variable}_count 0)
endmacro()

# Sets out_path to the path of file (_cquote_find_file's rule), out_built
# to whether the build may make it: a generated file, or one in the build
# folder (made by another folder's custom command or by file(GENERATE)),
# and out_pending to whether only the end of the configure step can tell
# which: a file of the build that is neither on disk nor generated in this
# folder. A file that is none of these stops configuring.
function(_cquote_resources_file call file out_path out_built out_pending)
  _cquote_find_file("${call}" "${file}" path pending "name it under DIRECTORIES")
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
  get_source_file_property(generated "${path}" GENERATED)
  if(NOT in_build AND NOT generated)
    if(IS_SYMLINK "${path}" AND NOT EXISTS "${path}")
      file(READ_SYMLINK "${path}" target)
      message(FATAL_ERROR "${call}: FILES ${file}: ${path} is a symbolic link to ${target}, "
        "which does not exist")
    elseif(NOT EXISTS "${path}")
      message(FATAL_ERROR "${call}: FILES ${file}: no such file in ${CMAKE_CURRENT_SOURCE_DIR}, "
        "and no custom command of this folder generates it")
    endif()
  endif()
  set(built FALSE)
  if(in_build OR generated)
    set(built TRUE)
  endif()
  set(pending FALSE)
  if(NOT generated AND NOT EXISTS "${path}")
    set(pending TRUE)
  endif()
  set("${out_path}" "${path}" PARENT_SCOPE)
  set("${out_built}" "${built}" PARENT_SCOPE)
  set("${out_pending}" "${pending}" PARENT_SCOPE)
endfunction()

# Sets out_problem to what keeps the path name from being named in the
# depfile, or "". cquote-embed refuses what Make or Ninja would read as
# syntax there: control characters, * ? [ | ; ' " & < > ^ ` =, a space at the
# end of a name, a backslash at the end of a name or before "#", and a name
# ending in a parenthesis (an archive member to Make). The Makefile
# generators also write a "%" (a pattern) and a ":" as they are, and turn a
# backslash into a "/". name may be a list of paths.
function(_cquote_resources_name_problem name out_problem)
  string(ASCII 1 first_control)
  string(ASCII 31 last_control)
  string(ASCII 127 delete)
  set(problem "")
  if(name MATCHES "[[*?|'\"&<>^`=]")
    set(problem "\"${CMAKE_MATCH_0}\"")
  elseif(name MATCHES "[${first_control}-${last_control}${delete}]")
    set(problem "a control character (a tab, a line feed...)")
  elseif(name MATCHES " (/|;|$)")
    set(problem "a space at the end of a name")
  elseif(name MATCHES "\\(([^;/]*/)*[^;/]*\\)(;|$)")
    set(problem "a name that ends in a parenthesis")
  elseif(CMAKE_GENERATOR MATCHES "Makefiles" AND name MATCHES "[%:]")
    set(problem "\"${CMAKE_MATCH_0}\"")
  else()
    string(FIND "${name}" "\\" backslash)
    if(backslash GREATER -1 AND (CMAKE_GENERATOR MATCHES "Makefiles" OR name MATCHES "\\\\(#|;|$)"))
      set(problem "a backslash where it cannot be named")
    endif()
  endif()
  set("${out_problem}" "${problem}" PARENT_SCOPE)
endfunction()

# Stops configuring when a file or folder under folder has a name that no
# depfile can carry (_cquote_resources_name_problem, or a ";"), naming it;
# one that is added later stops the build, as cquote-embed names it.
function(_cquote_resources_check_names call folder)
  file(GLOB_RECURSE found LIST_DIRECTORIES true "${folder}/*")
  if(NOT found)
    return()
  endif()
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE "[" "${open}" encoded "${found}")
  string(REPLACE "]" "${close}" encoded "${encoded}")
  # Every name begins with the folder: a ";" left once those are taken out
  # lies in a name.
  string(REPLACE ";${folder}/" "" rest ";${encoded}")
  string(FIND "${rest}" ";" semicolon)
  _cquote_resources_name_problem("${found}" problem)
  if(NOT problem AND semicolon EQUAL -1)
    return()
  endif()
  set(previous "")
  foreach(name IN LISTS encoded)
    string(REPLACE "${open}" "[" name "${name}")
    string(REPLACE "${close}" "]" name "${name}")
    # A name of a ";" comes as pieces, the later ones not below the folder.
    string(FIND "${name}" "${folder}/" at)
    if(NOT at EQUAL 0)
      set(name "${previous};${name}")
      set(problem "\";\"")
    else()
      _cquote_resources_name_problem("${name}" problem)
    endif()
    if(problem)
      message(FATAL_ERROR "${call}: DIRECTORIES ${folder} holds ${name}, whose name holds "
        "${problem}, which cannot be named in a dependency of a ${CMAKE_GENERATOR} build; "
        "rename it")
    endif()
    set(previous "${name}")
  endforeach()
endfunction()

# Run at the end of the top folder for the library name: the targets named
# under DEPENDS exist, and each file of FILES that the build makes outside
# the call's folder is made by a custom command that has a rule: that of a
# target of its folder that lists it among its sources, which is then built
# first, unless DEPENDS names the targets to build first. A file(GENERATE)
# output, written before the build, needs neither.
function(_cquote_resources_check_late name)
  foreach(property IN ITEMS site depends pending caller)
    get_property("${property}" GLOBAL PROPERTY "_cquote_resources_${name}_${property}")
  endforeach()
  _cquote_call_place("${site}" place)
  set(call "${place}: cquote_add_resources(${name} ...)")
  foreach(dependency IN LISTS depends)
    if(NOT TARGET "${dependency}")
      message(FATAL_ERROR "${call}: DEPENDS ${dependency}: no such target")
    endif()
  endforeach()
  foreach(path IN LISTS pending)
    _cquote_generating_folder("${path}" generator_folder)
    if(NOT generator_folder OR generator_folder STREQUAL caller OR depends)
      continue()
    endif()
    _cquote_builders("${generator_folder}" "${path}" found)
    if(NOT found)
      message(FATAL_ERROR "${call}: FILES ${path} is generated by a custom command of "
        "${generator_folder}, and no target of that folder lists it among its sources, so that "
        "the build has no rule for it: list it in a target of that folder "
        "(add_custom_target(<name> DEPENDS ...)) and name that target with "
        "cquote_add_resources(${name} ... DEPENDS <that target>).")
    endif()
    add_dependencies("${name}" ${found})
  endforeach()
endfunction()

# Run by the rule after cquote-embed with the Ninja generators, as
# "cmake -D_CQUOTE_DEPFILE=... -D_CQUOTE_NINJA_DEPFILE=... -P
# cquoteResources.cmake": writes into _CQUOTE_NINJA_DEPFILE the first rule
# of the depfile, the data unit's, which Ninja reads as cquote-embed escapes
# it, once it has changed. The depfile's empty rules, one a file, are for
# Make, which would stop at a file removed without them; Ninja needs none,
# and reads the "\%" that Make needs in a target as two characters, so
# that a file of a "%" would be an output of the rule it never declared.
# CMake's own rewrite for Ninja (policy CMP0116) is not used: it writes
# "#", "$", ":" and "\" as they are, where Ninja reads them as syntax.
function(_cquote_resources_depfile_for_ninja)
  file(READ "${_CQUOTE_DEPFILE}" text)
  string(FIND "${text}" "\n\n" end)
  if(end GREATER -1)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${text}" 0 ${end} text)
  endif()
  set(known "")
  if(EXISTS "${_CQUOTE_NINJA_DEPFILE}")
    file(READ "${_CQUOTE_NINJA_DEPFILE}" known)
  endif()
  if(NOT known STREQUAL text)
    file(WRITE "${_CQUOTE_NINJA_DEPFILE}.tmp" "${text}")
    file(RENAME "${_CQUOTE_NINJA_DEPFILE}.tmp" "${_CQUOTE_NINJA_DEPFILE}")
  endif()
endfunction()

# Run by the rule after cquote-embed with the Makefile generators, as
# "cmake -D_CQUOTE_...=... -P cquoteResources.cmake": those generators copy
# the depfile's names into a makefile of their own as they are, where a "%"
# makes a pattern, a ":" a second target and a "\\" a "/", so that a file of
# such a name, added to a folder after the configure step, would break every
# later build, even once it is gone. Such a name stops the build here,
# naming the file, before the generator reads the depfile; the depfile and
# the outputs are removed, so that the next build runs the rule again and
# recovers once the file is renamed or removed. The check also removes
# _CQUOTE_FORGET: the Makefile generators of CMake 3.25 add a depfile's names
# to those they hold from earlier runs, so that a removed file would run the
# rule at every build, and the removal makes them read the depfile afresh.
function(_cquote_resources_check_depfile)
  file(REMOVE "${_CQUOTE_FORGET}")
  file(READ "${_CQUOTE_DEPFILE}" text)
  # "target: \", then a name a line, each but the last ending in " \".
  string(FIND "${text}" "\n\n" end)
  if(end GREATER -1)
    string(SUBSTRING "${text}" 0 ${end} text)
  endif()
  string(REPLACE " \\\n  " "\n" text "${text}")
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" names "${text}")
  list(REMOVE_AT names 0)
  foreach(name IN LISTS names)
    set(problem "")
    if(name MATCHES "%")
      set(problem "\"%\"")
    elseif(name MATCHES "\\\\:")
      set(problem "\":\"")
    else()
      string(REGEX REPLACE "\\\\[ #]" "" plain "${name}")
      if(plain MATCHES "\\\\")
        set(problem "a backslash")
      endif()
    endif()
    if(problem)
      string(REGEX REPLACE "\\\\([ #:])" "\\1" shown "${name}")
      string(REPLACE "$$" "$" shown "${shown}")
      file(REMOVE "${_CQUOTE_DEPFILE}" "${_CQUOTE_HEADER}" "${_CQUOTE_SOURCE}")
      message(FATAL_ERROR "${_CQUOTE_CALL}: ${shown}: its name holds ${problem}, which cannot "
        "be named in a dependency of a Makefile build; rename it, or build with Ninja")
    endif()
  endforeach()
endfunction()

# ---------------------------------------------------------------------------
# The steps of cquote_add_resources, in the order it takes them. Each reads
# the call's arguments, where it needs them, from the arg_ variables that
# _cquote_resources_parse_arguments set in the caller, and sets the
# variables it is given the names of.

# Stops configuring when name cannot name a library, or a target of that
# name exists.
function(_cquote_resources_check_name call name)
  if(NOT name MATCHES "^[A-Za-z0-9_.+-]+$")
    message(FATAL_ERROR "cquote_add_resources(${name}): the name of a library is made of "
      "letters, digits, \"_\", \".\", \"+\" and \"-\"")
  endif()
  if(TARGET "${name}")
    message(FATAL_ERROR "${call}: a target named ${name} already exists")
  endif()
endfunction()

# Checks one argument as it was given, before the arguments are parsed: a
# "[" or "]" without its pair would join the values of a list that follow
# it, and an empty glob would be lost, so both are refused. The variable
# keyword holds the keyword the argument follows, and becomes the argument
# when it is a keyword.
function(_cquote_resources_check_argument call argument keyword)
  set(after "${${keyword}}")
  if(argument MATCHES "^(NAMESPACE|PREFIX|BASE|FILES|DIRECTORIES|EXCLUDE|DEPENDS|OBJECTS|ALIGN|MAX_SIZE|MAX_FILE_SIZE|MANIFEST)$")
    set("${keyword}" "${argument}" PARENT_SCOPE)
  elseif(after STREQUAL "EXCLUDE" AND argument STREQUAL "")
    message(FATAL_ERROR "${call}: EXCLUDE takes globs, and one is empty")
  elseif(after STREQUAL "MANIFEST" AND argument MATCHES "^$|[;\n\r]")
    message(FATAL_ERROR "${call}: MANIFEST takes the name of a file, with no \";\" or line "
      "end in it")
  else()
    set(unpaired "${argument}")
    while(unpaired MATCHES "\\[[^][]*\\]")
      string(REGEX REPLACE "\\[[^][]*\\]" "" unpaired "${unpaired}")
    endwhile()
    if(unpaired MATCHES "[][]")
      message(FATAL_ERROR "${call}: ${after} ${argument}: CMake cannot carry a \"[\" or "
        "a \"]\" without its pair in a list; rename the file, or name a folder that holds "
        "it under DIRECTORIES")
    endif()
  endif()
endfunction()

# _cquote_resources_parse_arguments(<call> <argc>)
# Checks each argument of the calling function after its first as it was
# given (_cquote_resources_check_argument), parses them into arg_<keyword>,
# and refuses an unknown argument, and a call with neither FILES nor
# DIRECTORIES. <argc> is the calling function's ARGC. A macro, as the
# arguments are read one by one from the calling function's ARGV<n>, where
# a value keeps its ";" and an empty one is seen.
macro(_cquote_resources_parse_arguments call argc)
  set(_cquote_keyword "")
  math(EXPR _cquote_last "${argc} - 1")
  foreach(_cquote_index RANGE 1 ${_cquote_last})
    _cquote_resources_check_argument("${call}" "${ARGV${_cquote_index}}" _cquote_keyword)
  endforeach()
  _cquote_parse_arguments("${call}" 1 "OBJECTS" "NAMESPACE;PREFIX;BASE;ALIGN;MAX_SIZE;MAX_FILE_SIZE;MANIFEST"
    "FILES;DIRECTORIES;EXCLUDE;DEPENDS")
  if(arg_UNPARSED_ARGUMENTS)
    list(GET arg_UNPARSED_ARGUMENTS 0 _cquote_unknown)
    message(FATAL_ERROR "${call}: unknown argument \"${_cquote_unknown}\"; the arguments are "
      "NAMESPACE, PREFIX, BASE, FILES, DIRECTORIES, EXCLUDE, DEPENDS, OBJECTS, ALIGN, MAX_SIZE, "
      "MAX_FILE_SIZE and MANIFEST")
  endif()
  if(NOT arg_FILES AND NOT arg_DIRECTORIES)
    message(FATAL_ERROR "${call}: give FILES, DIRECTORIES or both")
  endif()
  if(DEFINED arg_ALIGN AND NOT arg_ALIGN MATCHES "^(1|2|4|8|16|32|64|128|256|512|1024|2048|4096)$")
    message(FATAL_ERROR "${call}: ALIGN \"${arg_ALIGN}\" is not a power of two from 1 to 4096")
  endif()
  foreach(_cquote_budget IN ITEMS MAX_SIZE MAX_FILE_SIZE)
    if(DEFINED arg_${_cquote_budget} AND
       NOT arg_${_cquote_budget} MATCHES "^[0-9]+([KMG]|[KMG]iB)?$")
      message(FATAL_ERROR "${call}: ${_cquote_budget} \"${arg_${_cquote_budget}}\" is not a "
        "size: a whole number of bytes, alone or followed by K, M or G")
    endif()
  endforeach()
endmacro()

# Sets out_ns to the library's namespace: arg_NAMESPACE, which must be a C
# identifier, else name made into one. One namespace is one set of C names:
# a second library of it would give the program the first one's resources,
# so that another call of the build that has it stops configuring.
function(_cquote_resources_namespace call name out_ns)
  if(DEFINED arg_NAMESPACE)
    set(ns "${arg_NAMESPACE}")
    if(NOT ns MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${call}: NAMESPACE ${ns} is not a C identifier")
    endif()
  else()
    string(MAKE_C_IDENTIFIER "${name}" ns)
  endif()
  _cquote_claim_name("${call}" "resource namespaces" "${ns}"
    "${call} in ${CMAKE_CURRENT_SOURCE_DIR}" "two libraries of one namespace in one build "
    "define the same C names: give one of them another NAMESPACE" new)
  set("${out_ns}" "${ns}" PARENT_SCOPE)
endfunction()

# Stops configuring when arg_PREFIX, if given, is not a relative path of
# plain folder names.
function(_cquote_resources_check_prefix call)
  if(NOT DEFINED arg_PREFIX)
    return()
  endif()
  set(problem "")
  if(arg_PREFIX STREQUAL "" OR arg_PREFIX MATCHES "^/|/$|//|\\\\")
    string(CONCAT problem "is not a relative path of folder names separated by /, without "
      "one at either end")
  elseif(arg_PREFIX MATCHES "[;\n\r]")
    set(problem "holds a \";\" or a line end")
  elseif(arg_PREFIX MATCHES "(^|/)\\.\\.?(/|$)")
    set(problem "holds a folder named \".\" or \"..\"")
  endif()
  if(problem)
    string(REPLACE "\n" "\\n" shown "${arg_PREFIX}")
    string(REPLACE "\r" "\\r" shown "${shown}")
    message(FATAL_ERROR "${call}: PREFIX \"${shown}\" ${problem}")
  endif()
endfunction()

# Sets out_language to the language of the data unit, C when the project
# enables it, else CXX, and out_extension to its file name's.
function(_cquote_resources_language call out_language out_extension)
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if("C" IN_LIST languages)
    set(language C)
    set(extension c)
  elseif("CXX" IN_LIST languages)
    set(language CXX)
    set(extension cpp)
  else()
    message(FATAL_ERROR "${call}: the project enables neither C nor CXX")
  endif()
  set("${out_language}" "${language}" PARENT_SCOPE)
  set("${out_extension}" "${extension}" PARENT_SCOPE)
endfunction()

# Resolves the files of arg_FILES, and stops configuring for those that no
# build rule can name. Sets out_inputs_code to them, as arguments of the
# rule's command (_cquote_resources_argument), and out_built_code to those
# that the build may make, which the rule depends on beside its depfile.
function(_cquote_resources_files call out_inputs_code out_built_code out_pending)
  foreach(code IN ITEMS inputs_code built_code)
    set(${code} "")
    set(${code}_chunk "")
    set(${code}_count 0)
  endforeach()
  set(pending_paths "")
  foreach(value IN LISTS arg_FILES)
    # A value that holds a ";" is a list of files, unless it names a file.
    if(value MATCHES ";")
      if(EXISTS "${value}" OR EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${value}")
        message(FATAL_ERROR "${call}: FILES ${value}: CMake cannot take a name that holds "
          "\";\", its list separator, as one argument; rename it, or name a folder that "
          "holds it under DIRECTORIES")
      endif()
    endif()
    foreach(file IN LISTS value)
      if(file MATCHES "[\n\r]")
        message(FATAL_ERROR "${call}: FILES: a file name holds a line end, which no build rule "
          "carries; rename the file, or name a folder that holds it under DIRECTORIES")
      endif()
      if(file MATCHES "\\$\\(")
        message(FATAL_ERROR "${call}: FILES ${file}: CMake passes a \"$(\" in a build rule as "
          "a variable of make's; rename the file, or name a folder that holds it under "
          "DIRECTORIES")
      endif()
      _cquote_refuse_generator_expression("${call}: FILES" "${file}")
      _cquote_resources_file("${call}" "${file}" path built pending)
      if(pending)
        list(APPEND pending_paths "${path}")
      endif()
      _cquote_resources_name_problem("${path}" problem)
      if(problem)
        message(FATAL_ERROR "${call}: FILES ${file}: its name holds ${problem}, which cannot be "
          "named in a dependency of a ${CMAKE_GENERATOR} build; rename it")
      endif()
      _cquote_resources_argument("${path}" argument)
      _cquote_resources_collect(inputs_code argument)
      if(built)
        _cquote_resources_collect(built_code argument)
      endif()
    endforeach()
  endforeach()
  _cquote_resources_flush(inputs_code)
  _cquote_resources_flush(built_code)
  set("${out_inputs_code}" "${inputs_code}" PARENT_SCOPE)
  set("${out_built_code}" "${built_code}" PARENT_SCOPE)
  set("${out_pending}" "${pending_paths}" PARENT_SCOPE)
endfunction()

# Sets out_folders to the folders of arg_DIRECTORIES, absolute and encoded
# (_cquote_resources_bracket); stops configuring for one that does not
# exist, one that holds the build folder or the current binary folder, and
# one that holds a name no depfile can carry.
function(_cquote_resources_directories call out_folders)
  set(folders "")
  foreach(folder IN LISTS arg_DIRECTORIES)
    _cquote_refuse_generator_expression("${call}: DIRECTORIES" "${folder}")
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    string(REGEX REPLACE "(.)/$" "\\1" folder "${folder}")
    if(folder MATCHES "[\n\r]" OR NOT EXISTS "${folder}")
      message(FATAL_ERROR "${call}: DIRECTORIES ${folder}: no such folder")
    elseif(NOT IS_DIRECTORY "${folder}")
      message(FATAL_ERROR "${call}: DIRECTORIES ${folder}: no such folder: it is a file, "
        "which FILES takes")
    endif()
    # A folder that holds the build, or the binary folder of the call's
    # folder, would take what the build writes there, the library's own
    # objects among them: each build would change its resources again. A
    # folder within the binary folder (of files generated there) is taken.
    cmake_path(IS_PREFIX folder "${CMAKE_BINARY_DIR}" NORMALIZE holds_build)
    cmake_path(IS_PREFIX folder "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE holds_binary_folder)
    if(holds_build)
      message(FATAL_ERROR "${call}: DIRECTORIES ${folder} holds the build folder "
        "${CMAKE_BINARY_DIR}; name the folders of the resources within it")
    elseif(holds_binary_folder)
      message(FATAL_ERROR "${call}: DIRECTORIES ${folder} holds the binary folder "
        "${CMAKE_CURRENT_BINARY_DIR}, where the build writes the library's objects; name a "
        "folder within it that holds the resources alone")
    endif()
    _cquote_resources_check_names("${call}" "${folder}")
    _cquote_resources_bracket("${folder}" folder)
    list(APPEND folders "${folder}")
  endforeach()
  set("${out_folders}" "${folders}" PARENT_SCOPE)
endfunction()

# Sets out_folder to the folder of the library's header and unit,
# out_depfile to the depfile of its rule ("" where the generator reads
# none), and out_per_config to whether each configuration has a folder of
# its own, as the tree's cquote-embed differs from one configuration to the
# next: a folder per configuration keeps one rule an output.
function(_cquote_resources_outputs name program out_folder out_depfile out_per_config)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/cquote_resources/${name}")
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/cquote_resources/${name}.d")
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  set(per_config FALSE)
  if(multi_config AND program STREQUAL "cquote::cquote-embed")
    get_target_property(imported cquote::cquote-embed IMPORTED)
    if(NOT imported)
      set(per_config TRUE)
      string(APPEND folder "/$<CONFIG>")
      set(depfile "${CMAKE_CURRENT_BINARY_DIR}/cquote_resources/${name}-$<CONFIG>.d")
    endif()
  endif()
  # With a depfile the run names what it read, folders included: a file
  # added to a folder or removed from one runs it again. CMake takes a
  # depfile from Ninja and the Makefile generators, and from the others
  # from CMake 3.21; before that the folders are globbed at each build
  # (_cquote_resources_glob).
  if(NOT (CMAKE_GENERATOR MATCHES "Ninja|Makefiles" OR CMAKE_VERSION VERSION_GREATER_EQUAL 3.21))
    set(depfile "")
  endif()
  set("${out_folder}" "${folder}" PARENT_SCOPE)
  set("${out_depfile}" "${depfile}" PARENT_SCOPE)
  set("${out_per_config}" "${per_config}" PARENT_SCOPE)
endfunction()

# Sets out_manifest to the manifest's path, arg_MANIFEST made absolute
# (relative to the current binary folder), or to "" without it. Where each
# configuration writes a library of its own (per_config), one path for all
# would be the output of one rule in each: it must name the configuration.
function(_cquote_resources_manifest call per_config out_manifest)
  set(manifest "")
  if(DEFINED arg_MANIFEST)
    set(manifest "${arg_MANIFEST}")
    if(per_config AND NOT manifest MATCHES "\\$<CONFIG>")
      message(FATAL_ERROR "${call}: MANIFEST ${manifest}: each configuration writes a library "
        "of its own here (cquote-embed is built in this tree, with a multi-configuration "
        "generator), so each needs a manifest of its own: put $<CONFIG> in its path")
    endif()
    if(NOT manifest MATCHES "^\\$<")
      cmake_path(ABSOLUTE_PATH manifest BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
    endif()
  endif()
  set("${out_manifest}" "${manifest}" PARENT_SCOPE)
endfunction()

# With arg_OBJECTS, sets out_options to cquote-embed's options that name the
# target (--objects, its system, its processor, the size of its pointers)
# and out_object to the object's path in folder, when the target has an
# object format; else both to "", with a STATUS message. The processor is
# MSVC's architecture where there is one (CMAKE_SYSTEM_PROCESSOR names the
# host's under -A ARM64), and the format's choice is cquote-embed's
# object_format_for, which this follows: 64-bit Linux and Windows, on
# x86-64 and AArch64.
function(_cquote_resources_object_target call name language folder out_options out_object)
  set(options "")
  set(object "")
  if(arg_OBJECTS)
    set(system "${CMAKE_SYSTEM_NAME}")
    set(processor "${CMAKE_SYSTEM_PROCESSOR}")
    if(CMAKE_${language}_COMPILER_ARCHITECTURE_ID)
      set(processor "${CMAKE_${language}_COMPILER_ARCHITECTURE_ID}")
    elseif(CMAKE_VS_PLATFORM_NAME)
      set(processor "${CMAKE_VS_PLATFORM_NAME}")
    endif()
    set(pointer_size "${CMAKE_SIZEOF_VOID_P}")
    string(TOLOWER "${processor}" cpu)
    if(system MATCHES "^(Linux|Windows)$" AND pointer_size STREQUAL "8" AND
       cpu MATCHES "^(x86_64|amd64|x64|aarch64|arm64)$")
      set(options --objects --target-system "${system}" --target-processor "${processor}"
        --pointer-size "${pointer_size}")
      if(system STREQUAL "Windows")
        set(object "${folder}/${name}_bytes.obj")
      else()
        set(object "${folder}/${name}_bytes.o")
      endif()
    else()
      message(STATUS "${call}: OBJECTS: no object format for ${system} on ${processor} with "
        "${pointer_size}-byte pointers: the data unit holds the bytes")
    endif()
  endif()
  set("${out_options}" "${options}" PARENT_SCOPE)
  set("${out_object}" "${object}" PARENT_SCOPE)
endfunction()

# Sets out_options to cquote-embed's options for the run, up to the "--"
# that ends them, which write the library into folder (and the depfile,
# when there is one); arg_PREFIX and arg_EXCLUDE among them.
function(_cquote_resources_options name ns language folder depfile base object_options
         manifest out_options)
  set(options --resources "${name}" --namespace "${ns}" ${object_options})
  if(DEFINED arg_PREFIX)
    _cquote_resources_bracket("${arg_PREFIX}" encoded)
    list(APPEND options --prefix "${encoded}")
  endif()
  if(language STREQUAL "CXX")
    list(APPEND options --language c++)
  endif()
  if(DEFINED arg_ALIGN)
    list(APPEND options --align "${arg_ALIGN}")
  endif()
  if(DEFINED arg_MAX_SIZE)
    list(APPEND options --max-size "${arg_MAX_SIZE}")
  endif()
  if(DEFINED arg_MAX_FILE_SIZE)
    list(APPEND options --max-file-size "${arg_MAX_FILE_SIZE}")
  endif()
  # A file is named relative to the first base that holds it. BASE comes
  # after the binary folder, so that the files the build makes keep their
  # names, and before the source folder, which it takes the place of.
  foreach(folder_base IN ITEMS "${CMAKE_CURRENT_BINARY_DIR}" "${base}" "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT folder_base STREQUAL "")
      _cquote_resources_bracket("${folder_base}" encoded)
      list(APPEND options --base "${encoded}")
    endif()
  endforeach()
  foreach(glob IN LISTS arg_EXCLUDE)
    _cquote_resources_bracket("${glob}" glob)
    list(APPEND options --exclude "${glob}")
  endforeach()
  if(depfile)
    list(APPEND options --depfile "${depfile}")
  endif()
  if(manifest)
    _cquote_resources_bracket("${manifest}" encoded)
    list(APPEND options --manifest "${encoded}")
  endif()
  # Ninja names an output by its path relative to the top binary folder, the
  # rule's working folder, and takes a depfile only when its target is the
  # output so named: the outputs' folder is given that way.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_BINARY_DIR}")
  endif()
  list(APPEND options --output-dir "${folder}" --)
  set("${out_options}" "${options}" PARENT_SCOPE)
endfunction()

# Without a depfile: sets out_built_code to inputs_code and every file that
# the folders hold now, which the rule depends on; the configure step runs
# again when a file is added to one or removed from one.
function(_cquote_resources_glob folders inputs_code out_built_code)
  set(built_code "${inputs_code}")
  set(built_code_chunk "")
  set(built_code_count 0)
  foreach(walked IN LISTS folders)
    _cquote_resources_bracket("${walked}" walked decode)
    file(GLOB_RECURSE found LIST_DIRECTORIES false CONFIGURE_DEPENDS "${walked}/*")
    _cquote_resources_bracket("${found}" found)
    foreach(file IN LISTS found)
      _cquote_resources_bracket("${file}" file decode)
      _cquote_resources_argument("${file}" argument)
      _cquote_resources_collect(built_code argument)
    endforeach()
  endforeach()
  _cquote_resources_flush(built_code)
  set("${out_built_code}" "${built_code}" PARENT_SCOPE)
endfunction()

# Sets out_code to the command line of the run as arguments of a command:
# program, its options, the files (inputs_code) and the folders. Each name
# is an argument of its own, whatever it holds.
function(_cquote_resources_command program options inputs_code folders out_code)
  set(code "")
  _cquote_resources_code(program code)
  _cquote_resources_code(options code)
  string(APPEND code "${inputs_code}")
  _cquote_resources_code(folders code)
  set("${out_code}" "${code}" PARENT_SCOPE)
endfunction()

# Adds the rule that runs command to write header and source (and object
# and manifest, when given), after the converter (program_file, and the
# probe target when there is one), the targets of arg_DEPENDS and the files
# of built_code, and with the depfile when there is one. The data unit is the first output: the target the
# depfile names, which cquote-embed writes at every run, last. The header
# (and the manifest) is left as it was when its text is the same: Ninja, whose custom
# commands CMake gives restat, then rebuilds nothing that includes it; the
# Makefile generators, whose rule for a second output touches it when it is
# older than the first, rebuild what includes it. The Makefile generators
# run the whole rule only for the first output: were the header first, a
# changed file, which the depfile names as the unit's, would run the
# second output's rule alone, never cquote-embed.
function(_cquote_resources_rule name header source object manifest command program_file probe
         built_code depfile)
  set(code "add_custom_command(OUTPUT [==[${source}]==] [==[${header}]==]")
  foreach(output IN ITEMS "${object}" "${manifest}")
    if(output)
      string(APPEND code " [==[${output}]==]")
    endif()
  endforeach()
  string(APPEND code " COMMAND")
  string(APPEND code "${command}")
  # What the generator reads of cquote-embed's depfile, made by this module
  # run as a script: for Ninja, the depfile's first rule
  # (_cquote_resources_depfile_for_ninja); for Make, the depfile checked
  # (_cquote_resources_check_depfile).
  set(check "")
  set(generator_depfile "${depfile}")
  if(depfile AND CMAKE_GENERATOR MATCHES "Ninja")
    string(REGEX REPLACE "\\.d$" ".ninja.d" generator_depfile "${depfile}")
    set(check COMMAND "${CMAKE_COMMAND}" "-D_CQUOTE_DEPFILE=${depfile}"
      "-D_CQUOTE_NINJA_DEPFILE=${generator_depfile}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  elseif(CMAKE_GENERATOR MATCHES "Makefiles")
    set(forget "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/compiler_depend.internal")
    set(check COMMAND "${CMAKE_COMMAND}" "-D_CQUOTE_CALL=cquote_add_resources(${name} ...)"
      "-D_CQUOTE_DEPFILE=${depfile}" "-D_CQUOTE_HEADER=${header}" "-D_CQUOTE_SOURCE=${source}"
      "-D_CQUOTE_FORGET=${forget}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  endif()
  if(check)
    set(encoded "")
    foreach(argument IN LISTS check)
      _cquote_resources_bracket("${argument}" argument)
      list(APPEND encoded "${argument}")
    endforeach()
    _cquote_resources_code(encoded code)
  endif()
  set(depends "${program_file}" ${probe} ${arg_DEPENDS})
  string(APPEND code " DEPENDS")
  _cquote_resources_code(depends code)
  string(APPEND code "${built_code}")
  set(depfile_option "")
  if(depfile)
    set(depfile_option DEPFILE "${generator_depfile}")
  endif()
  _cquote_resources_code(depfile_option code)
  string(APPEND code " WORKING_DIRECTORY [==[${CMAKE_BINARY_DIR}]==]")
  string(APPEND code " COMMENT [==[Writing the resource library ${name}]==] VERBATIM)")
  cmake_language(EVAL CODE "${code}")
endfunction()

# Adds the static library name of header and source, with folder on its
# include path in the build and the install's include folder once
# installed, and the header as its PUBLIC_HEADER where one folder serves
# every configuration. Plugins and shared libraries link it, and each
# binary keeps its own: position-independent code, of hidden visibility. In
# object mode the object is among its sources, linked as it is.
function(_cquote_resources_library call name folder header source object per_config)
  add_library("${name}" STATIC)
  target_sources("${name}" PRIVATE "${source}" "${header}" ${object})
  if(object)
    set_source_files_properties("${object}" PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  endif()
  target_include_directories("${name}" PUBLIC "$<BUILD_INTERFACE:${folder}>")
  if(DEFINED CMAKE_INSTALL_INCLUDEDIR)
    set(include_destination "${CMAKE_INSTALL_INCLUDEDIR}")
  else()
    set(include_destination include)
  endif()
  target_include_directories("${name}" INTERFACE "$<INSTALL_INTERFACE:${include_destination}>")
  if(NOT per_config)
    set_target_properties("${name}" PROPERTIES PUBLIC_HEADER "${header}")
  endif()
  set_target_properties("${name}" PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
endfunction()

# Sets the data unit's options: its dialect comes after the project's
# flags, a GNU mode, which reads no trigraphs, whatever -std
# CMAKE_<LANG>_FLAGS holds. The unit's strings hold what the files hold: a
# warning about their length or a "??" speaks of the content, not of code.
function(_cquote_resources_unit_options source language)
  if(CMAKE_${language}_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC" OR
     CMAKE_${language}_COMPILER_ID STREQUAL "MSVC")
    set(unit_options /Zc:trigraphs-)
  elseif(CMAKE_${language}_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$")
    if(language STREQUAL "C")
      set(unit_options -std=gnu11)
    else()
      set(unit_options -std=gnu++11)
    endif()
    list(APPEND unit_options -Wno-trigraphs -Wno-overlength-strings)
  else()
    set(unit_options "")
  endif()
  set_source_files_properties("${source}" PROPERTIES COMPILE_OPTIONS "${unit_options}")
endfunction()

# ---------------------------------------------------------------------------

function(cquote_add_resources name)
  set(call "cquote_add_resources(${name} ...)")
  _cquote_call_site(cquote_add_resources "${name}" site)
  _cquote_resources_check_name("${call}" "${name}")
  _cquote_resources_parse_arguments("${call}" "${ARGC}")
  _cquote_resources_namespace("${call}" "${name}" ns)
  _cquote_resources_check_prefix("${call}")
  _cquote_resources_base("${call}" base)
  _cquote_resources_language("${call}" language extension)
  _cquote_converter("${call}" program probe program_file)
  _cquote_resources_directories("${call}" folders)
  _cquote_resources_outputs("${name}" "${program}" folder depfile per_config)
  set(header "${folder}/${name}.h")
  set(source "${folder}/${name}_data.${extension}")
  _cquote_resources_object_target("${call}" "${name}" "${language}" "${folder}" object_options
    object)
  _cquote_resources_manifest("${call}" "${per_config}" manifest)
  _cquote_resources_options("${name}" "${ns}" "${language}" "${folder}" "${depfile}" "${base}"
    "${object_options}" "${manifest}" options)
  _cquote_resources_library("${call}" "${name}" "${folder}" "${header}" "${source}" "${object}"
    "${per_config}")
  _cquote_resources_unit_options("${source}" "${language}")
  # What the rule needs, for _cquote_resources_add_rule, which runs at the
  # end of this folder when FILES are given.
  set(files "${arg_FILES}")
  set(depends "${arg_DEPENDS}")
  set(caller "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(property IN ITEMS site files depends caller program options folders header source
                            object manifest program_file probe depfile)
    set_property(GLOBAL PROPERTY "_cquote_resources_${name}_${property}" "${${property}}")
  endforeach()
  if(arg_FILES)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _cquote_resources_add_rule [==[${name}]==])")
  else()
    _cquote_resources_add_rule("${name}")
  endif()
  if(arg_FILES OR arg_DEPENDS)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==]
      CALL _cquote_resources_check_late [==[${name}]==])")
  endif()
endfunction()

# Adds the rule of the library name, from what cquote_add_resources
# recorded. With FILES, run at the end of the call's folder: a relative file
# that a custom command of the folder generates is the generated one,
# whether the command is declared before the call or after it, as among a
# target's sources. Records the files that the end of the configure step
# checks (_cquote_resources_check_late).
function(_cquote_resources_add_rule name)
  foreach(property IN ITEMS site files depends program options folders header source
                            object manifest program_file probe depfile)
    get_property("${property}" GLOBAL PROPERTY "_cquote_resources_${name}_${property}")
  endforeach()
  set(call "cquote_add_resources(${name} ...)")
  if(files)
    _cquote_call_place("${site}" place)
    set(call "${place}: ${call}")
  endif()
  set(arg_FILES "${files}")
  set(arg_DEPENDS "${depends}")
  _cquote_resources_files("${call}" inputs_code built_code pending)
  set_property(GLOBAL PROPERTY "_cquote_resources_${name}_pending" "${pending}")
  if(NOT depfile)
    _cquote_resources_glob("${folders}" "${inputs_code}" built_code)
  endif()
  _cquote_resources_command("${program}" "${options}" "${inputs_code}" "${folders}" command)
  _cquote_resources_rule("${name}" "${header}" "${source}" "${object}" "${manifest}" "${command}"
    "${program_file}" "${probe}" "${built_code}" "${depfile}")
endfunction()

# Sets out_base to the folder of arg_BASE, absolute (relative to the
# current source folder) and encoded (_cquote_resources_bracket), or to ""
# without it; stops configuring for one that is not a folder.
function(_cquote_resources_base call out_base)
  set(base "")
  if(DEFINED arg_BASE)
    set(base "${arg_BASE}")
    _cquote_refuse_generator_expression("${call}: BASE" "${base}")
    cmake_path(ABSOLUTE_PATH base BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    string(REGEX REPLACE "(.)/$" "\\1" base "${base}")
    if(base MATCHES "[;\n\r]" OR NOT IS_DIRECTORY "${base}")
      message(FATAL_ERROR "${call}: BASE ${arg_BASE}: no such folder")
    endif()
    _cquote_resources_bracket("${base}" base)
  endif()
  set("${out_base}" "${base}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED _CQUOTE_NINJA_DEPFILE)
  _cquote_resources_depfile_for_ninja()
elseif(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED _CQUOTE_DEPFILE)
  _cquote_resources_check_depfile()
endif()

cmake_policy(POP)
