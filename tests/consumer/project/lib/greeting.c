#include "greeting.h"

unsigned long greeting_size(void) { return sizeof greeting_text - 1; }
