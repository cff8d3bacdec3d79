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
# absolute path. A relative file that a custom command of the current folder
# generates in the current binary folder, declared before the call or after
# it, is that generated file, even when a file of the same name lies in the
# source folder. A file that is neither on disk nor generated is a configure error,
# as is a folder given as a file, an empty name, and a name that no build
# rule can carry on this machine (a generated file whose name holds one of
# the characters below, or such a name where no symbolic link can be made).
#
# DEPENDS names the targets that build generated files of other folders; it
# is read at the end of the configure step, so it may name a target of a
# folder read later. A custom command of another folder is a rule of the
# build only for the targets of its folder that use it, with every
# generator, and such a target must be built first: the function finds the
# target of that folder that lists the file among its SOURCES; a custom
# target that builds it through its own DEPENDS must be named here, and
# with neither, configuring stops.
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
#      looked up as find_program looks up a program of the build machine: in
#      the bin folders of CMAKE_PREFIX_PATH and in CMAKE_PROGRAM_PATH first,
#      then on PATH. It must pass the
#      checks, or configuring stops; a path in this build folder that does
#      not exist yet (a program an ExternalProject of this build makes) is
#      checked at build time, before the first conversion, and the
#      ExternalProject whose folders hold it is built first;
#   4. a cquote-embed found in the same folders, which must pass the
#      checks (a package's that failed them is passed over);
#   5. else configuring stops.
# The checks: the program runs here, answers --help as cquote-embed does,
# and converts a probe of a few bytes (CR LF, a lone CR, a 0x1A byte) to
# exactly the literals cquote makes of them. A program that reads in text
# mode, or a script that loses bytes on their way, fails them.

include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/cquoteCommon.cmake")

# The policies this file is written for, whatever the calling project's
# cmake_minimum_required: the function records them where it is defined.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20...3.25)

# ---------------------------------------------------------------------------
# Names.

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
# The deferred checks, run at the end of the top folder.

# When every folder has been read: the call's DEPENDS are targets, and each
# file of the call that was neither on disk nor generated in its own folder
# is looked for among the custom commands of every folder. The target of
# that folder that builds the file becomes a dependency of the one that
# converts it: a custom command is a rule of the build only for the targets
# of its folder that use it, with every generator.
function(_cquote_check_call call_number)
  foreach(property IN ITEMS files paths target converting caller depends site)
    get_property("${property}" GLOBAL PROPERTY "_cquote_call_${call_number}_${property}")
  endforeach()
  _cquote_call_place("${site}" place)
  set(call "${place}: cquote_add_literals(${target} ...)")
  foreach(dependency IN LISTS depends)
    if(NOT TARGET "${dependency}")
      message(FATAL_ERROR "${call}: DEPENDS ${dependency}: no such target")
    endif()
  endforeach()
  if(depends)
    add_dependencies("${converting}" ${depends})
  endif()
  foreach(file path IN ZIP_LISTS files paths)
    _cquote_generating_folder("${path}" generator_folder)
    if(NOT generator_folder)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
      if(EXISTS "${path}" OR (in_build AND IS_ABSOLUTE "${file}"))
        # On disk, or a file of the build that no custom command makes,
        # such as a file(GENERATE) output, which is written before the build.
        continue()
      endif()
      _cquote_literals_keyword_hint("${file}" hint)
      message(FATAL_ERROR "${call}: ${file}: no such file in ${caller}, and no custom command "
        "of any folder generates it${hint}")
    endif()
    if(generator_folder STREQUAL caller OR depends)
      continue()
    endif()
    _cquote_builders("${generator_folder}" "${path}" found)
    if(NOT found)
      message(FATAL_ERROR "${call}: ${file} is generated by a custom command of "
        "${generator_folder}, and no target of that folder lists it among its sources, so that "
        "the build has no rule for it: list it in a target of that folder "
        "(add_custom_target(<name> DEPENDS ...)) and name that target with "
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
# The steps of cquote_add_literals, in the order it takes them. Each reads
# the call's arguments, where it needs them, from the arg_ variables that
# _cquote_parse_arguments set in the caller, and sets the variables it is
# given the names of.

# Sets out_target to target, or to the target it aliases, out_type to its
# TYPE and out_call to the call as messages name it; stops configuring for
# what is not a target, an IMPORTED one, and one that compiles nothing.
function(_cquote_literals_check_target target out_target out_type out_call)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "cquote_add_literals: ${target} is not a target: define it "
      "(add_executable, add_library) before the call")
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
  set("${out_target}" "${target}" PARENT_SCOPE)
  set("${out_type}" "${type}" PARENT_SCOPE)
  set("${out_call}" "${call}" PARENT_SCOPE)
endfunction()

# Sets out_scope to the scope of the include path, the one given before the
# files or the target type's default, and out_first_file to the index of
# the first file in arg_UNPARSED_ARGUMENTS (1 when a scope is given, else
# 0); stops configuring when no file is given, or when an INTERFACE library
# is given another scope.
function(_cquote_literals_scope target type out_scope out_first_file)
  # A name with a ; comes whole out of foreach(IN LISTS), as list(REMOVE_AT)
  # would split it: the scope stays in the list, and its index is skipped.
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
  set("${out_scope}" "${scope}" PARENT_SCOPE)
  set("${out_first_file}" "${first_file}" PARENT_SCOPE)
endfunction()

# Sets out_folder to the target's include folder and out_configs to the
# configurations that each have one ("" when one folder serves them all).
# The cquote-embed built in this tree differs from one configuration to the
# next: a folder per configuration keeps a switch of configuration from
# regenerating the files. An installed one serves every configuration.
function(_cquote_literals_folder target converter out_folder out_configs)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/cquote_literals/${target}")
  set(configs "")
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config AND converter STREQUAL "cquote::cquote-embed")
    string(APPEND folder "/$<CONFIG>")
    set(configs ${CMAKE_CONFIGURATION_TYPES})
  endif()
  set("${out_folder}" "${folder}" PARENT_SCOPE)
  set("${out_configs}" "${configs}" PARENT_SCOPE)
endfunction()

# Adds a conversion rule for each file of arg_UNPARSED_ARGUMENTS from index
# first_file on, writing into folder with converter (whose build-time
# stand-in is converter_file), and records each output among the target's
# (one for each of configs when given). Sets out_generated to the include
# files of the call, out_pending_files and out_pending_paths to the files
# (as given, and their paths) that only the end of the configure step can
# find, and out_late to the numbers of the files whose rules wait for the
# end of the folder (_cquote_literals_late_rules): a relative file that no
# custom command of the folder generates yet may be generated by one that
# the folder declares later, which then takes the place of the source
# folder's file, as it would among a target's sources.
function(_cquote_literals_rules call target first_file folder configs converter converter_file
         out_generated out_pending_files out_pending_paths out_late)
  # The include files of the call gather in a property, which grows in place
  # where a list variable is copied at each append.
  set_property(GLOBAL PROPERTY _cquote_generated "")
  set(pending_files "")
  set(pending_paths "")
  set(late "")
  set(skip_scope "${first_file}")
  foreach(file IN LISTS arg_UNPARSED_ARGUMENTS)
    if(skip_scope)
      set(skip_scope 0)
      continue()
    endif()
    _cquote_find_file("${call}" "${file}" path pending)
    _cquote_include_name("${path}" name)
    _cquote_plain_name("${name}" name odd)
    set(output "${folder}/${name}.inc")
    set_property(GLOBAL APPEND PROPERTY _cquote_generated "${output}")
    if(configs)
      foreach(config IN LISTS configs)
        string(REPLACE "$<CONFIG>" "${config}" made "${output}")
        set_property(GLOBAL APPEND PROPERTY "_cquote_outputs_${target}" "${made}")
      endforeach()
    else()
      set_property(GLOBAL APPEND PROPERTY "_cquote_outputs_${target}" "${output}")
    endif()
    get_source_file_property(generated "${path}" GENERATED)
    if(NOT IS_ABSOLUTE "${file}" AND NOT generated)
      _cquote_next_number(_cquote_late_count number)
      foreach(property IN ITEMS file name output)
        set_property(GLOBAL PROPERTY "_cquote_late_${number}_${property}" "${${property}}")
      endforeach()
      list(APPEND late "${number}")
      continue()
    endif()
    _cquote_literals_rule("${call}" "${target}" "${file}" "${path}" "${name}" "${output}"
      "${converter}" "${converter_file}" pending)
    if(pending)
      list(APPEND pending_files "${file}")
      list(APPEND pending_paths "${path}")
    endif()
  endforeach()
  get_property(generated GLOBAL PROPERTY _cquote_generated)
  set("${out_generated}" "${generated}" PARENT_SCOPE)
  set("${out_pending_files}" "${pending_files}" PARENT_SCOPE)
  set("${out_pending_paths}" "${pending_paths}" PARENT_SCOPE)
  set("${out_late}" "${late}" PARENT_SCOPE)
endfunction()

# Adds the rule that converts file (at path, of the include name name) into
# output, unless another file of the call or an earlier one has made it;
# the variable out_pending is cleared then, and for a file read through a
# link. Stops configuring for a second file of one include name.
function(_cquote_literals_rule call target file path name output converter converter_file
         out_pending)
  _cquote_claim_name("${call}" "literals ${target}" "${name}.inc" "${path}"
    "embed them in different targets, or call cquote_add_literals from a folder where their paths differ"
    new)
  if(NOT new)
    set("${out_pending}" FALSE PARENT_SCOPE)
    return()
  endif()
  # The Makefiles would echo a comment with a process of its own.
  set(comment "")
  if(NOT CMAKE_GENERATOR MATCHES "Makefiles")
    set(comment "Converting ${name} to C string literals for ${target}")
  endif()
  set(input "${path}")
  _cquote_plain_name("${path}" plain_path odd_path)
  if(odd_path)
    get_source_file_property(made "${path}" GENERATED)
    if(made OR NOT EXISTS "${path}")
      message(FATAL_ERROR "${call}: ${file}: a build rule cannot carry the name of a "
        "generated file that holds a control character, or one of \" # $ % : ; < > \\ ` | "
        "=, or a space at the end of a name; rename the file")
    endif()
    # Inputs whose paths a rule cannot carry are read through symbolic links
    # of plain names.
    set(input "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/cquote_inputs/${target}/${name}")
    cmake_path(GET input PARENT_PATH link_folder)
    file(MAKE_DIRECTORY "${link_folder}")
    file(CREATE_LINK "${path}" "${input}" RESULT failure SYMBOLIC)
    if(failure)
      message(FATAL_ERROR "${call}: ${file}: ${CMAKE_GENERATOR} cannot carry this name in a "
        "build rule, and no symbolic link to it could be made (${failure}); rename the file")
    endif()
    set("${out_pending}" FALSE PARENT_SCOPE)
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
endfunction()

# Run at the end of the folder of the call whose checks are call_number:
# adds the rules of the files numbered in ARGN (_cquote_literals_rules),
# each found again now that the folder has declared every custom command,
# and gives the end of the configure step those it cannot find yet. A file
# that a later custom command generates where its include name would differ
# from the one the call gave out stops configuring.
function(_cquote_literals_late_rules call_number)
  foreach(property IN ITEMS target site converter converter_file)
    get_property("${property}" GLOBAL PROPERTY "_cquote_call_${call_number}_${property}")
  endforeach()
  set(call "cquote_add_literals(${target} ...)")
  _cquote_call_place("${site}" place)
  foreach(number IN LISTS ARGN)
    foreach(property IN ITEMS file name output)
      get_property("${property}" GLOBAL PROPERTY "_cquote_late_${number}_${property}")
    endforeach()
    _cquote_find_file("${place}: ${call}" "${file}" path pending)
    _cquote_include_name("${path}" found_name)
    _cquote_plain_name("${found_name}" found_name odd)
    if(NOT found_name STREQUAL name)
      message(FATAL_ERROR "${place}: ${call}: ${file} is ${path}, generated by a custom command "
        "declared after the call, whose include name is ${found_name}.inc where the call gave "
        "${name}.inc; declare the custom command before the call")
    endif()
    _cquote_literals_rule("${place}: ${call}" "${target}" "${file}" "${path}" "${name}"
      "${output}" "${converter}" "${converter_file}" pending)
    if(pending)
      set_property(GLOBAL APPEND PROPERTY "_cquote_call_${call_number}_files" "${file}")
      set_property(GLOBAL APPEND PROPERTY "_cquote_call_${call_number}_paths" "${path}")
    endif()
  endforeach()
endfunction()

# Sets out_hint to what to say of a file that does not exist whose name is
# spelled like a keyword of cquote_add_literals, or to "".
function(_cquote_literals_keyword_hint file out_hint)
  string(TOUPPER "${file}" upper)
  if(file MATCHES "^(PRIVATE|PUBLIC|INTERFACE)$")
    set(hint "; the scope, ${file}, comes right after the target, before the files")
  elseif(upper MATCHES "^(PRIVATE|PUBLIC|INTERFACE|DEPENDS|OUTPUT_VARIABLE)$")
    set(hint "; the keyword ${upper} is written in upper case")
  elseif(file MATCHES "^[A-Z][A-Z0-9]*(_[A-Z0-9]+)*$")
    string(CONCAT hint "; ${file} is no keyword of cquote_add_literals, whose keywords are "
      "PRIVATE, PUBLIC or INTERFACE (right after the target), DEPENDS and OUTPUT_VARIABLE")
  elseif(NOT IS_ABSOLUTE "${file}")
    string(CONCAT hint ". A file(GENERATE) output is given by its absolute path, such as "
      "\${CMAKE_CURRENT_BINARY_DIR}/${file}")
  else()
    set(hint "")
  endif()
  set("${out_hint}" "${hint}." PARENT_SCOPE)
endfunction()

# Records the target's include folders (one for each of configs when
# given), which the end of the configure step empties of stale files.
function(_cquote_literals_track_folders target folder configs)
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
endfunction()

# Makes the target build the generated files, after the probe target when
# there is one, and puts folder on its include path with scope. Sets
# out_converting to the target that builds them: target itself, or a custom
# target it depends on.
# A custom command's outputs are built by the targets of its own folder
# that list them as sources; an INTERFACE library builds nothing, and a
# target of another folder does not see the rule. Those wait for a target
# of this folder that builds the files instead.
function(_cquote_literals_attach target type scope folder generated probe out_converting)
  set(converting "${target}")
  get_target_property(target_folder "${target}" BINARY_DIR)
  if(type STREQUAL "INTERFACE_LIBRARY" OR NOT target_folder STREQUAL CMAKE_CURRENT_BINARY_DIR)
    # Numbered, as the calls of several folders may serve one target.
    _cquote_next_number(_cquote_literals_count number)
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
  set("${out_converting}" "${converting}" PARENT_SCOPE)
endfunction()

# Defers to the end of the folder the rules of the files numbered in late,
# and to the end of the configure step the checks of arg_DEPENDS and of the
# pending files (_cquote_check_call), when the call has any of them. site
# is the place of the call (_cquote_call_site).
function(_cquote_literals_defer_checks target converting site converter converter_file
         pending_files pending_paths late)
  if(NOT pending_files AND NOT arg_DEPENDS AND NOT late)
    return()
  endif()
  _cquote_next_number(_cquote_call_count call_number)
  set(caller "${CMAKE_CURRENT_SOURCE_DIR}")
  set(depends "${arg_DEPENDS}")
  set(files "${pending_files}")
  set(paths "${pending_paths}")
  foreach(property IN ITEMS files paths target converting caller depends site converter
                            converter_file)
    set_property(GLOBAL PROPERTY "_cquote_call_${call_number}_${property}" "${${property}}")
  endforeach()
  # The arguments of a deferred call are read when it runs: the numbers are
  # written into the call. The rules of this folder come first, when the
  # folder is the top one.
  if(late)
    string(REPLACE ";" " " late "${late}")
    cmake_language(EVAL CODE
      "cmake_language(DEFER CALL _cquote_literals_late_rules ${call_number} ${late})")
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==]
    CALL _cquote_check_call ${call_number})")
endfunction()

# ---------------------------------------------------------------------------

function(cquote_add_literals target)
  _cquote_call_site(cquote_add_literals "${target}" site)
  _cquote_literals_check_target("${target}" target type call)
  _cquote_parse_arguments("${call}" 1 "" OUTPUT_VARIABLE DEPENDS)
  _cquote_literals_scope("${target}" "${type}" scope first_file)
  _cquote_converter("${call}" converter probe converter_file)
  _cquote_literals_folder("${target}" "${converter}" folder configs)
  _cquote_literals_rules("${call}" "${target}" "${first_file}" "${folder}" "${configs}"
    "${converter}" "${converter_file}" generated pending_files pending_paths late)
  _cquote_literals_track_folders("${target}" "${folder}" "${configs}")
  _cquote_literals_attach("${target}" "${type}" "${scope}" "${folder}" "${generated}" "${probe}"
    converting)
  _cquote_literals_defer_checks("${target}" "${converting}" "${site}" "${converter}"
    "${converter_file}" "${pending_files}" "${pending_paths}" "${late}")
  if(DEFINED arg_OUTPUT_VARIABLE)
    set("${arg_OUTPUT_VARIABLE}" "${generated}" PARENT_SCOPE)
    set("${arg_OUTPUT_VARIABLE}_DIR" "${folder}" PARENT_SCOPE)
  endif()
endfunction()

cmake_policy(POP)
