/* The C interface of the library "fixtures", exported from a DLL that
   clang-cl and lld-link make with no entry point and no C runtime (the
   string functions that the data unit calls linked in from
   tests/fixtures/embed_resources/no_runtime_strings.c): a MinGW program
   loads it, and resources_dll_loader.c gives the library's functions the
   answers of these. C, and C++ for the C++ unit. */
#include "fixtures.h"

#ifdef __cplusplus
#define EXPORTED extern "C" __declspec(dllexport)
#else
#define EXPORTED __declspec(dllexport)
#endif

EXPORTED const struct fixtures_resource* dll_find(const char* path);
EXPORTED struct fixtures_child dll_first_child(const char* folder);
EXPORTED struct fixtures_child dll_next_child(struct fixtures_child previous);
EXPORTED int dll_is_folder(const char* path);
EXPORTED const struct fixtures_resource* dll_resources(size_t* count);

const struct fixtures_resource* dll_find(const char* path) { return fixtures_find(path); }

struct fixtures_child dll_first_child(const char* folder) {
    return fixtures_first_child(folder);
}

struct fixtures_child dll_next_child(struct fixtures_child previous) {
    return fixtures_next_child(previous);
}

int dll_is_folder(const char* path) { return fixtures_is_folder(path); }

/* The index and its length. */
const struct fixtures_resource* dll_resources(size_t* count) {
    *count = fixtures_resource_count;
    return fixtures_resources;
}
