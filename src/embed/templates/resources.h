/* The resources of cquote_name: made by cquote-embed. */
#ifndef CQUOTE_RESOURCES_cquote_ns_H
#define CQUOTE_RESOURCES_cquote_ns_H

#include <stddef.h>

#if defined(__cplusplus) && \
    (__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#define CQUOTE_RESOURCES_cquote_ns_VIEWS 1
#include <string_view>

#include <cstddef>
#include <iterator>
#if __cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)
#include <version>
#endif
#ifdef __cpp_lib_span
#include <span>
#endif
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
   NUL, so that a resource is also a C string. sha256 is the SHA-256 of the
   bytes (32 bytes), and etag the strong HTTP entity tag made from it: its 64
   lower-case hex digits between double quotes, as an ETag header carries
   it, the same on every host and in every build. */
struct cquote_ns_resource {
    const char* path;
    const char* data; /* at a multiple of 16 bytes, or of cquote-embed's --align */
    size_t size;
    const unsigned char* sha256;
    const char* etag;
};

/* Every resource, sorted by path (bytewise), and their number. */
extern const struct cquote_ns_resource cquote_ns_resources[];
extern const size_t cquote_ns_resource_count;

/* The resource of that whole path, or NULL when there is none. */
const struct cquote_ns_resource* cquote_ns_find(const char* path);

/* One name directly in a folder: a file's, or a subfolder's. name[0..size)
   lies in the path of resource, which is that file or the first resource
   in that subfolder; name[size] is '/' for a subfolder and the path's NUL
   for a file. resource is NULL past the last name. */
struct cquote_ns_child {
    const struct cquote_ns_resource* resource;
    const char* name;
    size_t size;
};

/* The names directly in a folder, in path order: the first, and the one
   after a name that these functions gave. A folder is named as the C++
   folder() names it: a '/' at its end changes nothing, and "" is the top. */
struct cquote_ns_child cquote_ns_first_child(const char* folder);
struct cquote_ns_child cquote_ns_next_child(struct cquote_ns_child previous);

/* 1 when some resource lies in the folder of that name, else 0. */
int cquote_ns_is_folder(const char* path);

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

/* A name directly in a folder (see cquote_ns_child): a file's, or a
   subfolder's, whose first resource is resource. */
struct child {
    const cquote_ns_resource* resource;
    std::string_view name;
    constexpr bool is_folder() const noexcept { return name.data()[name.size()] == '/'; }
};

/* The names directly in a folder, in path order, for a range-for: from
   first, each next as cquote_ns_next_child gives it. */
struct child_range {
    child first;
    struct iterator {
        using iterator_category = std::input_iterator_tag;
        using value_type = child;
        using difference_type = std::ptrdiff_t;
        using pointer = const child*;
        using reference = const child&;
        child at;
        const child& operator*() const noexcept { return at; }
        const child* operator->() const noexcept { return &at; }
        iterator& operator++() noexcept {
            const cquote_ns_child next =
                cquote_ns_next_child(cquote_ns_child{at.resource, at.name.data(), at.name.size()});
            at = child{next.resource, std::string_view(next.name, next.size)};
            return *this;
        }
        iterator operator++(int) noexcept {
            const iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) noexcept {
            return a.at.resource == b.at.resource;
        }
        friend bool operator!=(const iterator& a, const iterator& b) noexcept {
            return a.at.resource != b.at.resource;
        }
    };
    iterator begin() const noexcept { return iterator{first}; }
    iterator end() const noexcept { return iterator{child{nullptr, std::string_view()}}; }
    bool empty() const noexcept { return first.resource == nullptr; }
};

/* The names directly in the folder of that name, which is named as
   folder() names it: the first lies in the first path of folder(name). */
inline child_range children(std::string_view name) noexcept {
    const resource_range inside = folder(name);
    if (inside.empty()) {
        return child_range{child{nullptr, std::string_view()}};
    }
    while (!name.empty() && name.back() == '/') {
        name.remove_suffix(1);
    }
    const std::string_view rest =
        std::string_view(inside.first->path).substr(name.empty() ? 0 : name.size() + 1);
    return child_range{child{inside.first, rest.substr(0, rest.find('/'))}};
}

/* Whether some resource lies in the folder of that name. */
inline bool is_folder(std::string_view name) noexcept { return !folder(name).empty(); }

#ifdef __cpp_lib_span
/* The bytes of a resource, as bytes. */
inline std::span<const std::byte> bytes(const cquote_ns_resource& resource) noexcept {
    return std::span<const std::byte>(reinterpret_cast<const std::byte*>(resource.data),
                                      resource.size);
}
#endif

#if defined(__cpp_char8_t) && defined(__cpp_lib_char8_t)
/* Paths of char8_t (u8"..."), whose bytes are the paths' own. */
inline std::string_view path_bytes(std::u8string_view path) noexcept {
    return std::string_view(reinterpret_cast<const char*>(path.data()), path.size());
}
inline const cquote_ns_resource* find(std::u8string_view path) noexcept {
    return find(path_bytes(path));
}
inline resource_range folder(std::u8string_view name) noexcept { return folder(path_bytes(name)); }
inline child_range children(std::u8string_view name) noexcept { return children(path_bytes(name)); }
inline bool is_folder(std::u8string_view name) noexcept { return is_folder(path_bytes(name)); }
#endif

} /* namespace cquote_ns */
#undef CQUOTE_RESOURCES_cquote_ns_VIEWS
#endif

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif

#endif
