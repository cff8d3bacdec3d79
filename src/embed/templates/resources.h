/* The resources of cquote_name: made by cquote-embed. */
#ifndef CQUOTE_RESOURCES_cquote_ns_H
#define CQUOTE_RESOURCES_cquote_ns_H

#include <stddef.h>

#if defined(__cplusplus) && \
    (__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#define CQUOTE_RESOURCES_cquote_ns_VIEWS 1
#include <string_view>
#endif

/* The resources belong to the binary that links them: a shared library or a
   program of their own name neither exports them nor takes another's. */
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(hidden)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One embedded file: its path, its bytes and their number; data[size] is a
   NUL, so that a resource is also a C string. */
struct cquote_ns_resource {
    const char* path;
    const char* data;
    size_t size;
};

/* Every resource, sorted by path (bytewise), and their number. */
extern const struct cquote_ns_resource cquote_ns_resources[];
extern const size_t cquote_ns_resource_count;

/* The resource of that whole path, or NULL when there is none. */
const struct cquote_ns_resource* cquote_ns_find(const char* path);

#ifdef __cplusplus
}
#endif

#ifdef CQUOTE_RESOURCES_cquote_ns_VIEWS
namespace cquote_ns {

/* Resources next to one another in path order, for a range-for. */
struct resource_range {
    const cquote_ns_resource* first;
    const cquote_ns_resource* last;
    constexpr const cquote_ns_resource* begin() const noexcept { return first; }
    constexpr const cquote_ns_resource* end() const noexcept { return last; }
    constexpr std::size_t size() const noexcept { return static_cast<std::size_t>(last - first); }
    constexpr bool empty() const noexcept { return first == last; }
};

/* The bytes of a resource. */
inline std::string_view view(const cquote_ns_resource& resource) noexcept {
    return std::string_view(resource.data, resource.size);
}

/* Every resource, in path order. */
inline resource_range all() noexcept {
    return resource_range{cquote_ns_resources, cquote_ns_resources + cquote_ns_resource_count};
}

/* The resource of that whole path, or nullptr when there is none. */
inline const cquote_ns_resource* find(std::string_view path) noexcept {
    std::size_t low = 0;
    std::size_t high = cquote_ns_resource_count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = std::string_view(cquote_ns_resources[middle].path).compare(path);
        if (order == 0) {
            return &cquote_ns_resources[middle];
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}

/* The resources whose path begins with name + "/", in path order: they lie
   together, from the first path that does not sort before name + "/". A
   name that ends in "/" is the same folder as the name without it, and ""
   (or "/") is the whole library, as all() gives it. */
inline resource_range folder(std::string_view name) noexcept {
    while (!name.empty() && name.back() == '/') {
        name.remove_suffix(1);
    }
    if (name.empty()) {
        return all();
    }
    const auto before = [name](std::string_view path) noexcept {
        const int order = path.substr(0, name.size()).compare(name);
        if (order != 0) {
            return order < 0;
        }
        return path.size() == name.size() ||
               static_cast<unsigned char>(path[name.size()]) < static_cast<unsigned char>('/');
    };
    const auto inside = [name](std::string_view path) noexcept {
        return path.size() > name.size() && path.substr(0, name.size()) == name &&
               path[name.size()] == '/';
    };
    const cquote_ns_resource* low = cquote_ns_resources;
    const cquote_ns_resource* high = cquote_ns_resources + cquote_ns_resource_count;
    while (low < high) {
        const cquote_ns_resource* middle = low + (high - low) / 2;
        if (before(middle->path)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const cquote_ns_resource* first = low;
    high = cquote_ns_resources + cquote_ns_resource_count;
    while (low < high) {
        const cquote_ns_resource* middle = low + (high - low) / 2;
        if (inside(middle->path)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return resource_range{first, low};
}

} /* namespace cquote_ns */
#undef CQUOTE_RESOURCES_cquote_ns_VIEWS
#endif

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif

#endif
