/* Loads the plugins named by its arguments with dlopen (RTLD_GLOBAL, so that
   their symbols would meet), and prints what each one's function "plugin_N"
   (N its position from 1) finds as who.txt in its own resources, through C
   and through C++. */
#include <dlfcn.h>
#include <stdio.h>

typedef const char* (*plugin_function)(int);

int main(int argc, char* argv[]) {
    int i;
    for (i = 1; i < argc; ++i) {
        char name[32];
        void* plugin = dlopen(argv[i], RTLD_NOW | RTLD_GLOBAL);
        void* symbol;
        plugin_function function;
        if (plugin == NULL) {
            fprintf(stderr, "load: %s\n", dlerror());
            return 1;
        }
        sprintf(name, "plugin_%d", i);
        symbol = dlsym(plugin, name);
        if (symbol == NULL) {
            fprintf(stderr, "load: %s\n", dlerror());
            return 1;
        }
        /* The usual cast from an object pointer: POSIX makes it work. */
        *(void**)&function = symbol;
        printf("%s %s\n", function(0), function(1));
    }
    return 0;
}
