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
