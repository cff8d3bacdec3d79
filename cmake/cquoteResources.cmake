# cquote_add_resources(<name> [NAMESPACE <ns>] [PREFIX <prefix>]
#                      [FILES <file>...] [DIRECTORIES <folder>...])
#
# Makes the static library <name>, which holds files as constant data that
# a program looks up by path at run time. The program links it and includes
# its header <name>.h, which lies on the library's PUBLIC include path:
#
#   struct <ns>_resource { const char* path; const char* data; size_t size; };
#   extern const struct <ns>_resource <ns>_resources[];  /* sorted by path */
#   extern const size_t <ns>_resource_count;
#   const struct <ns>_resource* <ns>_find(const char* path);  /* or NULL */
#
# data[size] is a NUL. <ns>_find matches whole paths only. From C++17 the
# header also gives, in namespace <ns>: find(std::string_view) (nullptr when
# there is none), view(const <ns>_resource&) as a std::string_view, and all()
# and folder(std::string_view), ranges over const <ns>_resource; folder gives
# the resources whose path begins with the folder and "/", in path order.
#
# <ns> is a C identifier, by default <name> made into one. FILES follow
# cquote_add_literals' rules (relative, absolute or generated); a folder
# under DIRECTORIES gives every file under it, in all its subfolders, and
# is globbed again at each build (CONFIGURE_DEPENDS), so that a file added
# there is picked up without a manual re-configure. A resource's path is the
# file's include name (cquote_add_literals' rule) without ".inc", with
# "<prefix>/" in front when PREFIX is given; "/" separates the folders on
# every platform. Two files of one path stop the configure step.
#
# Nothing runs at start-up: every resource and the index are constant data.
# The files are converted by cquote_add_literals, each on its own when it
# changes, and compiled in one translation unit with the index: as C when
# the project has C enabled, else as C++ in a form that initializes no
# array from the literals (which is what costs clang++ its memory).
#
# install(TARGETS <name> EXPORT ...) installs the header with the library,
# into CMAKE_INSTALL_INCLUDEDIR (include), which the exported target has on
# its include path.

cmake_policy(PUSH)
cmake_policy(VERSION 3.20...3.25)

# Sets out_path to the absolute path of file and out_name to its include
# name, by cquote_add_literals' rule (_cquote_include_name). A relative file
# that a custom command generates is the generated one, as for
# cquote_add_literals, even where the source folder has a file of that name.
function(_cquote_resource_name file out_path out_name)
  if(IS_ABSOLUTE "${file}")
    set(path "${file}")
  else()
    set(path "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${file}")
    get_source_file_property(generated "${output}" GENERATED)
    if(generated)
      set(path "${output}")
    endif()
  endif()
  cmake_path(NORMAL_PATH path)
  _cquote_include_name("${path}" name)
  set("${out_path}" "${path}" PARENT_SCOPE)
  set("${out_name}" "${name}" PARENT_SCOPE)
endfunction()

# Sets out to text as the body of a C string literal.
function(_cquote_resource_c_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  # No trigraph can form.
  string(REPLACE "?" "\\?" text "${text}")
  set("${out}" "${text}" PARENT_SCOPE)
endfunction()

# Writes content to file; a file whose content is unchanged keeps
# its time, so that a re-configure recompiles nothing.
function(_cquote_resource_write file content)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${file}.tmp" "${content}")
  file(RENAME "${file}.tmp" "${file}")
endfunction()

# Sets header to the header of every resource library, where @NS@ is the
# namespace and @GUARD@ the include guard, and find to the search of
# <ns>_find, the same in C and C++. Set at each call, since the module may
# have been included in another folder's scope than the caller's.
function(_cquote_resource_templates)
  set(header [==[/* The resources of @NAME@: made by cquote_add_resources. */
#ifndef @GUARD@
#define @GUARD@

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One embedded file: its path, its bytes and their number; data[size] is a
   NUL, so that a resource is also a C string. */
struct @NS@_resource {
    const char* path;
    const char* data;
    size_t size;
};

/* Every resource, sorted by path (bytewise), and their number. */
extern const struct @NS@_resource @NS@_resources[];
extern const size_t @NS@_resource_count;

/* The resource of that whole path, or NULL when there is none. */
const struct @NS@_resource* @NS@_find(const char* path);

#ifdef __cplusplus
}

#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
#include <string_view>

namespace @NS@ {

/* Resources next to one another in path order, for a range-for. */
struct resource_range {
    const @NS@_resource* first;
    const @NS@_resource* last;
    constexpr const @NS@_resource* begin() const noexcept { return first; }
    constexpr const @NS@_resource* end() const noexcept { return last; }
    constexpr std::size_t size() const noexcept { return static_cast<std::size_t>(last - first); }
    constexpr bool empty() const noexcept { return first == last; }
};

/* The bytes of a resource. */
inline std::string_view view(const @NS@_resource& resource) noexcept {
    return std::string_view(resource.data, resource.size);
}

/* Every resource, in path order. */
inline resource_range all() noexcept {
    return resource_range{@NS@_resources, @NS@_resources + @NS@_resource_count};
}

/* The resource of that whole path, or nullptr when there is none. */
inline const @NS@_resource* find(std::string_view path) noexcept {
    std::size_t low = 0;
    std::size_t high = @NS@_resource_count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = std::string_view(@NS@_resources[middle].path).compare(path);
        if (order == 0) {
            return &@NS@_resources[middle];
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}

/* The resources whose path begins with name + "/", in path order: they lie
   together, from the first path that does not sort before name + "/". */
inline resource_range folder(std::string_view name) noexcept {
    const auto before = [name](std::string_view path) noexcept {
        const int order = path.substr(0, name.size()).compare(name);
        if (order != 0) {
            return order < 0;
        }
        return path.size() == name.size() || static_cast<unsigned char>(path[name.size()]) <
                                                 static_cast<unsigned char>('/');
    };
    const auto inside = [name](std::string_view path) noexcept {
        return path.size() > name.size() && path.substr(0, name.size()) == name &&
               path[name.size()] == '/';
    };
    const @NS@_resource* low = @NS@_resources;
    const @NS@_resource* high = @NS@_resources + @NS@_resource_count;
    while (low < high) {
        const @NS@_resource* middle = low + (high - low) / 2;
        if (before(middle->path)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const @NS@_resource* first = low;
    high = @NS@_resources + @NS@_resource_count;
    while (low < high) {
        const @NS@_resource* middle = low + (high - low) / 2;
        if (inside(middle->path)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return resource_range{first, low};
}

}  // namespace @NS@
#endif
#endif
#endif
]==])

  set(find [==[

const struct @NS@_resource* @NS@_find(const char* path) {
    size_t low = 0;
    size_t high = @NS@_resource_count;
    if (path == NULL) {
        return NULL;
    }
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const int order = strcmp(@NS@_resources[middle].path, path);
        if (order == 0) {
            return &@NS@_resources[middle];
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return NULL;
}
]==])
  set(header "${header}" PARENT_SCOPE)
  set(find "${find}" PARENT_SCOPE)
endfunction()

function(cquote_add_resources name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAMESPACE;PREFIX" "FILES;DIRECTORIES")
  set(call "cquote_add_resources(${name} ...)")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${call}: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(TARGET "${name}")
    message(FATAL_ERROR "${call}: a target named ${name} already exists")
  endif()
  if(NOT arg_FILES AND NOT arg_DIRECTORIES)
    message(FATAL_ERROR "${call}: give FILES, DIRECTORIES or both")
  endif()
  if(DEFINED arg_NAMESPACE)
    set(ns "${arg_NAMESPACE}")
    if(NOT ns MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${call}: NAMESPACE ${ns} is not a C identifier")
    endif()
  else()
    string(MAKE_C_IDENTIFIER "${name}" ns)
  endif()
  set(prefix "")
  if(DEFINED arg_PREFIX)
    if(arg_PREFIX STREQUAL "" OR arg_PREFIX MATCHES "^/|/$|//|\\\\")
      message(FATAL_ERROR "${call}: PREFIX \"${arg_PREFIX}\" is not a relative path of "
        "folder names separated by /, without one at either end")
    endif()
    set(prefix "${arg_PREFIX}/")
  endif()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if("C" IN_LIST languages)
    set(language C)
  elseif("CXX" IN_LIST languages)
    set(language CXX)
  else()
    message(FATAL_ERROR "${call}: the project enables neither C nor CXX")
  endif()

  # The files: those given, then those of the folders, each file once.
  set(inputs ${arg_FILES})
  foreach(folder IN LISTS arg_DIRECTORIES)
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    if(NOT IS_DIRECTORY "${folder}")
      message(FATAL_ERROR "${call}: DIRECTORIES ${folder}: no such folder")
    endif()
    file(GLOB_RECURSE found LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/*")
    # A source folder that holds the build folder would take the build's own
    # outputs: those are left out unless the folder lies in the build.
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${folder}" NORMALIZE folder_in_build)
    foreach(file IN LISTS found)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${file}" NORMALIZE file_in_build)
      if(NOT IS_DIRECTORY "${file}" AND (folder_in_build OR NOT file_in_build))
        list(APPEND inputs "${file}")
      endif()
    endforeach()
  endforeach()

  set(paths "")
  set(files "")
  set(includes "")
  set(literal_inputs "")
  foreach(input IN LISTS inputs)
    _cquote_resource_name("${input}" file include)
    if(include MATCHES "[\"\\\\\n\r]")
      message(FATAL_ERROR "${call}: ${file}: its include name, ${include}, holds a quote, "
        "a backslash or a line end, which an #include cannot name")
    endif()
    set(path "${prefix}${include}")
    list(FIND paths "${path}" known)
    if(known GREATER -1)
      list(GET files ${known} known_file)
      if(known_file STREQUAL file)
        continue()
      endif()
      message(FATAL_ERROR "${call}: ${known_file} and ${file} have the same path, ${path}; "
        "give them different PREFIXes in different libraries, or call cquote_add_resources "
        "from a folder where their paths differ")
    endif()
    list(APPEND paths "${path}")
    list(APPEND files "${file}")
    list(APPEND includes "${include}")
    list(APPEND literal_inputs "${input}")
  endforeach()

  # The index is in path order: the positions of the sorted paths.
  set(order "")
  set(sorted ${paths})
  list(SORT sorted COMPARE STRING)
  foreach(path IN LISTS sorted)
    list(FIND paths "${path}" position)
    list(APPEND order ${position})
  endforeach()
  list(LENGTH paths count)

  set(folder "${CMAKE_CURRENT_BINARY_DIR}/cquote_resources/${name}")
  string(MAKE_C_IDENTIFIER "${name}" guard)
  string(TOUPPER "CQUOTE_RESOURCES_${guard}_H" guard)
  _cquote_resource_templates()
  string(REPLACE "@NS@" "${ns}" header "${header}")
  string(REPLACE "@GUARD@" "${guard}" header "${header}")
  string(REPLACE "@NAME@" "${name}" header "${header}")
  _cquote_resource_write("${folder}/include/${name}.h" "${header}")

  # The data: each file is converted on its own, and all are compiled in
  # one unit with the index, since the sizes the index holds are known only
  # where the literals are compiled.
  if(language STREQUAL "C")
    set(source "${folder}/${name}_data.c")
    set(content "/* The resources of ${name} and their index: made by cquote_add_resources. */
#include <string.h>

#include \"${name}.h\"
")
    set(index "const struct ${ns}_resource ${ns}_resources[] = {\n")
    set(position 0)
    foreach(include IN LISTS includes)
      string(APPEND content "\nstatic const char resource_${position}[] =\n"
        "#include \"${include}.inc\"\n    ;\n")
      math(EXPR position "${position} + 1")
    endforeach()
    foreach(position IN LISTS order)
      list(GET paths ${position} path)
      _cquote_resource_c_string("${path}" literal)
      string(APPEND index "    {\"${literal}\", resource_${position}, sizeof resource_${position} - 1},\n")
    endforeach()
  else()
    set(source "${folder}/${name}_data.cpp")
    # A constexpr function binds the literals to a reference: nothing is an
    # array initialized from them, and the index is constant data.
    set(content "// The resources of ${name} and their index: made by cquote_add_resources.
#include <cstddef>
#include <cstring>

#include \"${name}.h\"

namespace {

struct literal {
    const char* data;
    std::size_t size;
};

template <std::size_t n> constexpr literal bytes_of(const char (&text)[n]) {
    return literal{text, n - 1};
}
")
    set(index "}  // namespace\n\nconst ${ns}_resource ${ns}_resources[] = {\n")
    set(position 0)
    foreach(include IN LISTS includes)
      string(APPEND content "\nconstexpr literal resource_${position} = bytes_of(\n"
        "#include \"${include}.inc\"\n);\n")
      math(EXPR position "${position} + 1")
    endforeach()
    foreach(position IN LISTS order)
      list(GET paths ${position} path)
      _cquote_resource_c_string("${path}" literal)
      string(APPEND index "    {\"${literal}\", resource_${position}.data, resource_${position}.size},\n")
    endforeach()
  endif()
  if(count EQUAL 0)
    # C has no empty array: one entry that the count leaves out.
    string(APPEND index "    {NULL, NULL, 0},\n")
  endif()
  string(APPEND content "\n${index}};\n\nconst size_t ${ns}_resource_count = ${count};\n")
  string(REPLACE "@NS@" "${ns}" find "${find}")
  string(APPEND content "${find}")
  _cquote_resource_write("${source}" "${content}")

  add_library("${name}" STATIC "${source}")
  target_include_directories("${name}" PUBLIC "$<BUILD_INTERFACE:${folder}/include>")
  if(DEFINED CMAKE_INSTALL_INCLUDEDIR)
    set(include_destination "${CMAKE_INSTALL_INCLUDEDIR}")
  else()
    set(include_destination include)
  endif()
  target_include_directories("${name}" INTERFACE "$<INSTALL_INTERFACE:${include_destination}>")
  set_target_properties("${name}" PROPERTIES PUBLIC_HEADER "${folder}/include/${name}.h")
  if(language STREQUAL "CXX")
    target_compile_features("${name}" PRIVATE cxx_std_11)
  endif()
  # cquote copies "?" unchanged, and the strict ISO modes before C++17
  # (-std=c11, -std=c++14...) replace trigraphs in the literals: the unit is
  # compiled in the GNU mode of the project's standard, which keeps them.
  set_target_properties("${name}" PROPERTIES ${language}_EXTENSIONS ON)
  # The literals hold what the files hold: NUL bytes, bytes that are not
  # UTF-8, lines longer than the least a compiler must accept. Warnings of
  # that speak of the files, not of code, and GCC has no switch for the
  # NUL bytes but -w.
  set(gnu "$<COMPILE_LANG_AND_ID:${language},GNU>")
  set(clang "$<COMPILE_LANG_AND_ID:${language},Clang,AppleClang>")
  set_source_files_properties("${source}" PROPERTIES COMPILE_OPTIONS
    "$<${gnu}:-w>;$<${clang}:-Wno-null-character>;$<${clang}:-Wno-invalid-source-encoding>;$<${clang}:-Wno-overlength-strings>")
  if(literal_inputs)
    cquote_add_literals("${name}" PRIVATE ${literal_inputs})
  endif()
endfunction()

cmake_policy(POP)
