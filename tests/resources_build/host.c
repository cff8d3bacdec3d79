/* Prints the greeting of each plugin it names: linked with plugins that
   define PLUGIN_A and, when given, PLUGIN_B (definitions naming their
   functions), or, with dlopen, the files on its command line. */
#include <stdio.h>

#ifdef HOST_DLOPEN
#include <dlfcn.h>

int main(int argc, char** argv) {
    int i;
    for (i = 1; i < argc; ++i) {
        /* RTLD_GLOBAL: each plugin's names are seen by the next. */
        void* plugin = dlopen(argv[i], RTLD_NOW | RTLD_GLOBAL);
        void* function = plugin != NULL ? dlsym(plugin, "plugin_text") : NULL;
        const char* (*text)(void);
        if (function == NULL) {
            fprintf(stderr, "host: %s\n", dlerror());
            return 1;
        }
        *(void**)&text = function;
        puts(text());
    }
    return 0;
}
#else
const char* PLUGIN_A(void);
#ifdef PLUGIN_B
const char* PLUGIN_B(void);
#endif

int main(void) {
    puts(PLUGIN_A());
#ifdef PLUGIN_B
    puts(PLUGIN_B());
#endif
    return 0;
}
#endif
