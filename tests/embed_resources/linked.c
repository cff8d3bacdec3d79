/* Linked with the plugins plugin_1 and plugin_2: prints what each finds. */
#include <stdio.h>

const char* plugin_1(int through_cpp);
const char* plugin_2(int through_cpp);

int main(void) {
    printf("%s %s\n", plugin_1(0), plugin_1(1));
    printf("%s %s\n", plugin_2(0), plugin_2(1));
    return 0;
}
