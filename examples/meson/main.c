/* Prints the poem that the build embedded as C string literals. */
#include <stdio.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

static const char poem[] =
#include "poem.txt.inc"
    ;

int main(void) {
#ifdef _WIN32
    /* The bytes as they are, without line-end translation. */
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (fwrite(poem, 1, sizeof poem - 1, stdout) != sizeof poem - 1 || fflush(stdout) != 0) {
        perror("print_poem");
        return 1;
    }
    return 0;
}
