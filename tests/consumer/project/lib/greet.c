/* Prints the greeting that the library's public header embeds. */
#include <stdio.h>

#include "greeting.h"

int main(void) {
    if (fwrite(greeting_text, 1, greeting_size(), stdout) != greeting_size() ||
        fflush(stdout) != 0) {
        return 1;
    }
    return 0;
}
