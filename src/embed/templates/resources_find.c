/* A binary search of the index, which is sorted by path, bytewise as strcmp
   compares. */
const struct cquote_ns_resource* cquote_ns_find(const char* path) {
    size_t low = 0;
    size_t high = cquote_ns_resource_count;
    if (path == NULL) {
        return NULL;
    }
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const int order = strcmp(cquote_ns_resources[middle].path, path);
        if (order == 0) {
            return &cquote_ns_resources[middle];
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return NULL;
}

/* The names directly in a folder. The paths in a folder lie together in the
   index, as do those in each of its subfolders: a folder's names are runs
   of the index, each subfolder's found by a binary search. */

/* The name that begins `skip` bytes into the path of `resource`. */
static struct cquote_ns_child cquote_ns_child_at(const struct cquote_ns_resource* resource,
                                                 size_t skip) {
    struct cquote_ns_child child;
    child.resource = resource;
    child.name = resource->path + skip;
    child.size = strcspn(child.name, "/");
    return child;
}

struct cquote_ns_child cquote_ns_first_child(const char* folder) {
    static const struct cquote_ns_child none = {NULL, NULL, 0};
    size_t length;
    size_t low = 0;
    size_t high = cquote_ns_resource_count;
    if (folder == NULL) {
        return none;
    }
    length = strlen(folder);
    while (length > 0 && folder[length - 1] == '/') {
        --length;
    }
    if (length == 0) {
        return high > 0 ? cquote_ns_child_at(&cquote_ns_resources[0], 0) : none;
    }
    /* The first path that does not sort before folder + "/". */
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const char* path = cquote_ns_resources[middle].path;
        int order = strncmp(path, folder, length);
        if (order == 0) {
            order = strncmp(path + length, "/", 1);
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low == cquote_ns_resource_count ||
        strncmp(cquote_ns_resources[low].path, folder, length) != 0 ||
        cquote_ns_resources[low].path[length] != '/') {
        return none;
    }
    return cquote_ns_child_at(&cquote_ns_resources[low], length + 1);
}

struct cquote_ns_child cquote_ns_next_child(struct cquote_ns_child previous) {
    static const struct cquote_ns_child none = {NULL, NULL, 0};
    const struct cquote_ns_resource* end = cquote_ns_resources + cquote_ns_resource_count;
    const struct cquote_ns_resource* next;
    const char* path;
    size_t skip;
    if (previous.resource == NULL) {
        return none;
    }
    path = previous.resource->path;
    skip = (size_t)(previous.name - path);
    next = previous.resource + 1;
    if (previous.name[previous.size] == '/') {
        /* Past the subfolder: the paths that begin as this one does, to the
           '/' after the subfolder's name. */
        const size_t run = skip + previous.size + 1;
        const struct cquote_ns_resource* high = end;
        while (next < high) {
            const struct cquote_ns_resource* middle = next + (high - next) / 2;
            if (strncmp(middle->path, path, run) == 0) {
                next = middle + 1;
            } else {
                high = middle;
            }
        }
    }
    if (next == end || strncmp(next->path, path, skip) != 0) {
        return none;
    }
    return cquote_ns_child_at(next, skip);
}

int cquote_ns_is_folder(const char* path) { return cquote_ns_first_child(path).resource != NULL; }
