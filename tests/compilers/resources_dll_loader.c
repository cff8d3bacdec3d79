/* In a MinGW program, the C interface of the library "fixtures" as a DLL
   made by clang-cl answers it (resources_dll_exports.c): each function
   calls the DLL's of the same name with "dll_" in place of "fixtures_",
   found by LoadLibrary and GetProcAddress in LISTING_DLL, and index_table
   is the DLL's index (for resources_index.c). A program of the C interface
   links with this file in place of the data unit. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include "fixtures.h"

const struct fixtures_resource* index_table(size_t* count);

/* The DLL's function of that name; the program ends when there is none. */
static FARPROC dll_function(const char* name) {
    static HMODULE dll = NULL;
    FARPROC found;
    if (dll == NULL) {
        dll = LoadLibraryA(LISTING_DLL);
    }
    found = dll != NULL ? GetProcAddress(dll, name) : NULL;
    if (found == NULL) {
        fprintf(stderr, "%s: %s not found (error %lu)\n", LISTING_DLL, name,
                (unsigned long)GetLastError());
        exit(1);
    }
    return found;
}

/* A FARPROC becomes the function it is through a function pointer of no
   parameters, as GCC asks of a cast between function types. */
#define DLL_FUNCTION(type, name) ((type)(void (*)(void))dll_function(name))

const struct fixtures_resource* fixtures_find(const char* path) {
    typedef const struct fixtures_resource* (*function)(const char*);
    static function found = NULL;
    if (found == NULL) {
        found = DLL_FUNCTION(function, "dll_find");
    }
    return found(path);
}

struct fixtures_child fixtures_first_child(const char* folder) {
    typedef struct fixtures_child (*function)(const char*);
    static function found = NULL;
    if (found == NULL) {
        found = DLL_FUNCTION(function, "dll_first_child");
    }
    return found(folder);
}

struct fixtures_child fixtures_next_child(struct fixtures_child previous) {
    typedef struct fixtures_child (*function)(struct fixtures_child);
    static function found = NULL;
    if (found == NULL) {
        found = DLL_FUNCTION(function, "dll_next_child");
    }
    return found(previous);
}

int fixtures_is_folder(const char* path) {
    typedef int (*function)(const char*);
    static function found = NULL;
    if (found == NULL) {
        found = DLL_FUNCTION(function, "dll_is_folder");
    }
    return found(path);
}

const struct fixtures_resource* index_table(size_t* count) {
    typedef const struct fixtures_resource* (*function)(size_t*);
    static function found = NULL;
    if (found == NULL) {
        found = DLL_FUNCTION(function, "dll_resources");
    }
    return found(count);
}
