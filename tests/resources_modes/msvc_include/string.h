/* Stands in for the C library's <string.h> in MSVC mode, where there is no
   Windows SDK: the one function the resource data uses, declared as the
   Universal CRT declares it. */
#ifndef RESOURCES_MODES_STRING_H
#define RESOURCES_MODES_STRING_H
#include <stddef.h>
int __cdecl strcmp(const char* left, const char* right);
#endif
