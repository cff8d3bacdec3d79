#include "resource_paths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `path` without a trailing separator, so that "/a/b/" holds what "/a/b" does.
std::filesystem::path without_trailing_separator(const std::filesystem::path& path) {
    return path.has_relative_path() && !path.has_filename() ? path.parent_path() : path;
}

// The names NAME such that NAME.h is a header of the system: C's, POSIX's,
// those of Unix C libraries and of Windows' SDK, and the compilers' own.
constexpr std::array<std::string_view, 235> system_headers = {
    // C, to C23.
    "assert", "complex", "ctype", "errno", "fenv", "float", "inttypes", "iso646", "limits",
    "locale", "math", "setjmp", "signal", "stdalign", "stdarg", "stdatomic", "stdbit", "stdbool",
    "stdckdint", "stddef", "stdint", "stdio", "stdlib", "stdnoreturn", "string", "tgmath",
    "threads", "time", "uchar", "wchar", "wctype",
    // POSIX.
    "aio", "cpio", "devctl", "dirent", "dlfcn", "endian", "fcntl", "fmtmsg", "fnmatch", "ftw",
    "glob", "grp", "iconv", "langinfo", "libgen", "libintl", "monetary", "mqueue", "ndbm", "netdb",
    "nl_types", "poll", "pthread", "pwd", "regex", "sched", "search", "semaphore", "spawn",
    "strings", "stropts", "syslog", "tar", "termios", "trace", "ulimit", "unistd", "utime", "utmpx",
    "wordexp",
    // Unix C libraries.
    "alloca", "byteswap", "crypt", "elf", "err", "error", "execinfo", "features", "fstab", "getopt",
    "lastlog", "link", "malloc", "memory", "mntent", "paths", "shadow", "sgtty", "sysexits",
    "termio", "ttyent", "ucontext", "utmp", "values", "xlocale",
    // Windows' C runtime and SDK.
    "windows", "winsock", "winsock2", "ws2tcpip", "ws2def", "mswsock", "windef", "winbase", "winnt",
    "winuser", "wingdi", "winnls", "winreg", "winver", "wincon", "winerror", "winioctl", "winternl",
    "wincrypt", "winsvc", "winhttp", "wininet", "winspool", "winperf", "bcrypt", "ncrypt",
    "ntstatus", "ntdef", "tchar", "io", "direct", "process", "conio", "dos", "share", "mbstring",
    "mbctype", "crtdbg", "sal", "specstrings", "excpt", "vadefs", "shlobj", "shellapi", "shlwapi",
    "objbase", "ole2", "oleauto", "combaseapi", "unknwn", "objidl", "guiddef", "basetsd",
    "minwindef", "rpc", "rpcndr", "commctrl", "commdlg", "dbghelp", "psapi", "tlhelp32", "mmsystem",
    "dwmapi", "dxgi", "d3d11", "d3d12", "processthreadsapi", "synchapi", "handleapi", "fileapi",
    "errhandlingapi", "libloaderapi", "sysinfoapi", "memoryapi", "wtypes", "wtypesbase", "iphlpapi",
    "lm", "userenv", "shtypes", "propidl", "ocidl", "setupapi", "cfgmgr32", "sdkddkver",
    "winapifamily", "winsdkver", "intsafe", "strsafe", "pathcch", "knownfolders", "shobjidl",
    "versionhelpers", "winres", "winresrc", "afxres", "evntprov", "evntrace", "winevt", "lmcons",
    "ntsecapi", "sspi", "security", "schannel", "winldap", "wlanapi", "dbt", "devpkey", "hidsdi",
    "initguid", "comdef", "comutil", "atlbase",
    // The compilers' own.
    "intrin", "immintrin", "emmintrin", "xmmintrin", "pmmintrin", "tmmintrin", "smmintrin",
    "nmmintrin", "wmmintrin", "ammintrin", "x86intrin", "ia32intrin", "mm_malloc", "cpuid",
    "arm_neon", "arm_acle", "arm_sve", "altivec", "omp", "unwind", "cet", "stdc-predef", "varargs",
    "float16", "openacc", "sanitizer"};

// The keywords of C (to C23) and C++ (to C++23), alternative tokens
// included, but for those that begin with '_', which are reserved anyway.
constexpr std::array<std::string_view, 96> keywords = {"alignas",
                                                       "alignof",
                                                       "and",
                                                       "and_eq",
                                                       "asm",
                                                       "auto",
                                                       "bitand",
                                                       "bitor",
                                                       "bool",
                                                       "break",
                                                       "case",
                                                       "catch",
                                                       "char",
                                                       "char8_t",
                                                       "char16_t",
                                                       "char32_t",
                                                       "class",
                                                       "compl",
                                                       "concept",
                                                       "const",
                                                       "consteval",
                                                       "constexpr",
                                                       "constinit",
                                                       "const_cast",
                                                       "continue",
                                                       "co_await",
                                                       "co_return",
                                                       "co_yield",
                                                       "decltype",
                                                       "default",
                                                       "delete",
                                                       "do",
                                                       "double",
                                                       "dynamic_cast",
                                                       "else",
                                                       "enum",
                                                       "explicit",
                                                       "export",
                                                       "extern",
                                                       "false",
                                                       "float",
                                                       "for",
                                                       "friend",
                                                       "goto",
                                                       "if",
                                                       "inline",
                                                       "int",
                                                       "long",
                                                       "mutable",
                                                       "namespace",
                                                       "new",
                                                       "noexcept",
                                                       "not",
                                                       "not_eq",
                                                       "nullptr",
                                                       "operator",
                                                       "or",
                                                       "or_eq",
                                                       "private",
                                                       "protected",
                                                       "public",
                                                       "register",
                                                       "reinterpret_cast",
                                                       "requires",
                                                       "restrict",
                                                       "return",
                                                       "short",
                                                       "signed",
                                                       "sizeof",
                                                       "static",
                                                       "static_assert",
                                                       "static_cast",
                                                       "struct",
                                                       "switch",
                                                       "template",
                                                       "this",
                                                       "thread_local",
                                                       "throw",
                                                       "true",
                                                       "try",
                                                       "typedef",
                                                       "typeid",
                                                       "typename",
                                                       "typeof",
                                                       "typeof_unqual",
                                                       "union",
                                                       "unsigned",
                                                       "using",
                                                       "virtual",
                                                       "void",
                                                       "volatile",
                                                       "wchar_t",
                                                       "while",
                                                       "xor",
                                                       "xor_eq",
                                                       "fortran"};

// Macros that GCC and Clang define in their GNU modes (-std=gnu11, which
// cquote_add_resources compiles the unit in): a namespace of that name is a
// number there.
constexpr std::array<std::string_view, 5> predefined_macros = {"linux", "unix", "i386", "sun",
                                                               "vax"};

// Names at global scope of the standard library and of the headers that the
// library's own header and unit include, which a C++ namespace of the same
// name clashes with: the namespaces the standard reserves, main, the types
// and macros of <stddef.h>, <stdint.h> and <stdio.h>, and C's functions.
constexpr std::array<std::string_view, 138> standard_names = {
    "std",         "posix",     "main",      "size_t",     "ptrdiff_t",
    "max_align_t", "nullptr_t", "NULL",      "offsetof",   "errno",
    "assert",      "int8_t",    "int16_t",   "int32_t",    "int64_t",
    "uint8_t",     "uint16_t",  "uint32_t",  "uint64_t",   "intptr_t",
    "uintptr_t",   "intmax_t",  "uintmax_t", "va_list",    "jmp_buf",
    "FILE",        "fpos_t",    "EOF",       "BUFSIZ",     "stdin",
    "stdout",      "stderr",    "div_t",     "ldiv_t",     "time_t",
    "clock_t",     "tm",        "wint_t",    "mbstate_t",  "sig_atomic_t",
    "memcpy",      "memmove",   "memset",    "memcmp",     "memchr",
    "strcpy",      "strncpy",   "strcat",    "strncat",    "strcmp",
    "strncmp",     "strcoll",   "strxfrm",   "strchr",     "strrchr",
    "strspn",      "strcspn",   "strpbrk",   "strstr",     "strtok",
    "strerror",    "strlen",    "strdup",    "strndup",    "printf",
    "fprintf",     "sprintf",   "snprintf",  "vprintf",    "vfprintf",
    "vsprintf",    "vsnprintf", "scanf",     "fscanf",     "sscanf",
    "puts",        "fputs",     "gets",      "fgets",      "putc",
    "getc",        "putchar",   "getchar",   "fputc",      "fgetc",
    "ungetc",      "fopen",     "freopen",   "fclose",     "fread",
    "fwrite",      "fflush",    "fseek",     "ftell",      "rewind",
    "feof",        "ferror",    "clearerr",  "remove",     "rename",
    "tmpfile",     "tmpnam",    "perror",    "setbuf",     "setvbuf",
    "malloc",      "calloc",    "realloc",   "free",       "aligned_alloc",
    "abort",       "exit",      "atexit",    "quick_exit", "at_quick_exit",
    "getenv",      "system",    "abs",       "labs",       "llabs",
    "div",         "ldiv",      "atoi",      "atol",       "atof",
    "strtol",      "strtoul",   "strtod",    "qsort",      "bsearch",
    "rand",        "srand",     "time",      "clock",      "signal",
    "raise",       "setjmp",    "longjmp"};

// The bytes of the character at path[at]: a whole UTF-8 sequence where one
// begins there, else the byte alone.
std::size_t character_length(const std::string& path, std::size_t at) {
    const auto lead = static_cast<unsigned char>(path[at]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 1;
    if (at + length > path.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(path[at + i]) & 0xC0U) != 0x80) {
            return 1;
        }
    }
    return length;
}

template <std::size_t count>
bool listed(const std::array<std::string_view, count>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

std::string library_name_fault(const std::string& name) {
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (!listed(system_headers, folded)) {
        return "";
    }
    return "its header, " + name + ".h, would hide the system header <" + folded +
           ".h> from the builds that use it";
}

std::string namespace_fault(const std::string& ns) {
    if (listed(keywords, ns)) {
        return "is a keyword of C or C++";
    }
    if (ns[0] == '_' || ns.find("__") != std::string::npos) {
        return "is reserved to the compiler and its library (it begins with '_' or holds "
               "\"__\")";
    }
    if (listed(predefined_macros, ns)) {
        return "is a macro that compilers define in their GNU modes";
    }
    if (listed(standard_names, ns)) {
        return "is a name of the standard library, which the namespace would clash with";
    }
    return "";
}

std::string path_in_bases(const std::filesystem::path& file,
                          const std::vector<std::filesystem::path>& bases) {
    for (const std::filesystem::path& base : bases) {
        const std::filesystem::path relative =
            file.lexically_relative(without_trailing_separator(base));
        if (!relative.empty() && *relative.begin() != ".." && relative != ".") {
            return relative.generic_u8string();
        }
    }
    return {};
}

std::string resource_path(const std::filesystem::path& file,
                          const std::vector<std::filesystem::path>& bases) {
    std::string path = path_in_bases(file, bases);
    return path.empty() ? file.filename().u8string() : path;
}

std::vector<std::filesystem::path> bases_left_out(const std::filesystem::path& folder,
                                                  const std::vector<std::filesystem::path>& bases) {
    const std::filesystem::path walked = without_trailing_separator(folder);
    std::vector<std::filesystem::path> left_out;
    for (const std::filesystem::path& base : bases) {
        const std::filesystem::path relative =
            walked.lexically_relative(without_trailing_separator(base));
        if (!relative.empty() && *relative.begin() != "..") {
            return left_out;
        }
        left_out.push_back(without_trailing_separator(base));
    }
    return {};
}

bool glob_matches(const std::string& glob, const std::string& path) {
    // The glob as tokens: a byte (0 to 255), or one of these.
    constexpr int one = 256;      // '?'
    constexpr int run = 257;      // '*'
    constexpr int any_run = 258;  // "**"
    constexpr int folders = 259;  // "**/" at a folder's start: whole folders, or none
    std::vector<int> tokens;
    for (std::size_t i = 0; i < glob.size(); ++i) {
        const char c = glob[i];
        if (c == '*' && i + 1 < glob.size() && glob[i + 1] == '*') {
            const bool whole =
                (i == 0 || glob[i - 1] == '/') && i + 2 < glob.size() && glob[i + 2] == '/';
            tokens.push_back(whole ? folders : any_run);
            i += whole ? 2 : 1;
        } else if (c == '*') {
            tokens.push_back(run);
        } else if (c == '?') {
            tokens.push_back(one);
        } else {
            tokens.push_back(static_cast<unsigned char>(c));
        }
    }
    // rest[j]: the tokens after the one at hand match path[j..]; here[j]:
    // the tokens from the one at hand do. Filled from the glob's end, so the
    // time is the product of the sizes whatever the stars.
    const std::size_t size = path.size();
    std::vector<char> rest(size + 1, 0);
    std::vector<char> here(size + 1, 0);
    rest[size] = 1;
    for (std::size_t t = tokens.size(); t-- > 0;) {
        const int token = tokens[t];
        bool to_slash = false;  // for "**/": some '/' at or after j ends the folders
        for (std::size_t j = size + 1; j-- > 0;) {
            const bool more = j < size;
            bool match = false;
            if (token == run) {
                match = rest[j] != 0 || (more && path[j] != '/' && here[j + 1] != 0);
            } else if (token == any_run) {
                match = rest[j] != 0 || (more && here[j + 1] != 0);
            } else if (token == folders) {
                to_slash = more && ((path[j] == '/' && rest[j + 1] != 0) || to_slash);
                match = rest[j] != 0 || to_slash;
            } else if (more && token == one) {
                const std::size_t length = character_length(path, j);
                match = path[j] != '/' && rest[j + length] != 0;
            } else if (more) {
                match = static_cast<unsigned char>(path[j]) == token && rest[j + 1] != 0;
            }
            here[j] = match ? 1 : 0;
        }
        rest.swap(here);
    }
    return rest[0] != 0;
}

std::string prefix_fault(const std::string& prefix) {
    if (prefix.find_first_of("\\;\n\r") != std::string::npos) {
        return "holds a backslash, a ';' or a line end";
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(prefix.find('/', start), prefix.size());
        const std::string name = prefix.substr(start, end - start);
        if (name.empty()) {
            return "is not folder names separated by single '/', without one at either end";
        }
        if (name == "." || name == "..") {
            return "holds a folder named \"" + name + "\"";
        }
        if (end == prefix.size()) {
            return "";
        }
        start = end + 1;
    }
}

bool is_identifier(const std::string& name) {
    return !name.empty() && !is_digit(name[0]) && std::all_of(name.begin(), name.end(), [](char c) {
        return is_letter(c) || is_digit(c) || c == '_';
    });
}

std::string identifier_of(const std::string& name) {
    std::string identifier = !name.empty() && is_digit(name[0]) ? "_" : "";
    for (const char c : name) {
        identifier += is_letter(c) || is_digit(c) ? c : '_';
    }
    return identifier;
}
