/* The greeting, for the library's users too. */
#ifndef GREETING_H
#define GREETING_H
static const char greeting_text[] =
#include "greeting.txt.inc"
    ;
unsigned long greeting_size(void);
#endif
