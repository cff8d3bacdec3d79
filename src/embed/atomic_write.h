#ifndef CQUOTE_ATOMIC_WRITE_H
#define CQUOTE_ATOMIC_WRITE_H

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "platform.h"

// What a name leads to, following symbolic links: its kind (absent_file,
// regular_file, folder_file, pipe_file, device_file) and, for a file, its
// identity, as the platform layer's identify_file gives them.
struct file_identity {
    int kind = absent_file;
    std::uint64_t volume = 0;
    std::array<unsigned char, 16> number{};
};
inline file_identity identify_file(const char* name) {
    file_identity identity;
    identity.kind = identify_file(name, identity.volume, identity.number);
    return identity;
}

// The folder of outputs: its name and, on POSIX systems, its descriptor, as
// the platform layer's functions of an output folder take them.
struct output_folder {
    int descriptor = -1;
    std::string name;
};
inline std::string open_output_folder(const std::string& name, output_folder& folder) {
    folder.name = name;
    return open_output_folder(name, folder.descriptor);
}
inline void close_output_folder(output_folder& folder) {
    close_output_folder(folder.descriptor);
    folder.name.clear();
}
inline std::string create_temporary(const output_folder& folder, const std::string& name,
                                    std::unique_ptr<std::filebuf>& file, bool& exists) {
    return create_temporary(folder.descriptor, folder.name, name, file, exists);
}
inline std::string rename_temporary(const output_folder& folder, const std::string& temporary,
                                    const std::string& name) {
    return rename_temporary(folder.descriptor, folder.name, temporary, name);
}
inline void remove_temporary(const output_folder& folder, const std::string& temporary) {
    remove_temporary(folder.descriptor, folder.name, temporary);
}
inline std::unique_ptr<std::filebuf> open_in_folder(const output_folder& folder,
                                                    const std::string& name) {
    return open_in_folder(folder.descriptor, folder.name, name);
}

// What writes an output's bytes to `out`: nothing, or the failure of its own
// input, naming that input.
using output_writer = std::function<std::optional<failure>(std::ostream& out)>;

// An output written whole into its temporary, waiting to be renamed over
// it: the output's name as given, its folder (open) and its name there,
// and the temporary's name in the folder ("" for an output written through,
// which is written already). With `keep_unchanged`, an output whose bytes
// are the temporary's already is left as it is, its time too.
struct pending_output {
    std::string path;
    output_folder folder;
    std::string name;
    std::string temporary;
    bool keep_unchanged = false;
};

// Why `path` can be no output, or nothing: an empty name, a name of a folder
// (one that ends in a separator, ".", "..") or a folder that exists.
std::optional<failure> output_name_fault(const std::string& path);

// Writes the output `path` through `write` into a new temporary in its
// folder (the folder and its parents are created when missing), which
// `pending` then names, with the temporary closed and every write
// succeeded. The temporary is created before `write` runs, so that an
// output that cannot be written (a folder's name, a folder without
// permission) fails before any input is converted. On any failure the
// temporary is removed, `path` is as it was, and the failure is returned:
// the one `write` returned, or else `path` (never the temporary) and why.
// A failed write to the stream, while `write` runs or when the file is
// closed, is reported against `path`.
// An output that is_written_through says is one to write through (a
// device, a FIFO, a socket, the program's own descriptors, a name in /proc
// or /dev) is written directly, never replaced.
// The temporary is named ".NAME.tmpXXXXXX" (NAME shortened to 200 bytes),
// so that folder walks that skip hidden names pass over it.
std::optional<failure> prepare_output(const std::string& path, const output_writer& write,
                                      pending_output& pending);

// Renames each of `outputs`' temporaries over its output, in their order, so
// that a run that fails partway leaves the outputs after the failure as
// they were: the last one, the one that a build's depfile names, is then
// older than what changed. Removes every temporary left and closes every
// folder, whatever happens. Returns the first failure, naming the output.
// A process killed at any point leaves each output whole, old or new; the
// files are not synced to the disk, so this does not hold for a power cut.
// An output that is a symbolic link is replaced by the file, as rename
// does; one of several hard links is parted from the others.
std::optional<failure> commit_outputs(std::vector<pending_output>& outputs);

// Removes the temporaries of `outputs` and closes their folders, after a
// failure of another step.
void discard_outputs(std::vector<pending_output>& outputs);

// One output: prepare_output, then commit_outputs.
std::optional<failure> write_atomically(const std::string& path, const output_writer& write);

// True when `one` and `other` are one file that is a file, a folder or a
// pipe (never a device, which writing does not destroy).
bool same_identity(const file_identity& one, const file_identity& other);

// True when the names `first` and `second` lead to one file (by identity:
// two names or links of one file, of any size) that is a file, a folder or
// a pipe, or, where neither leads to a file yet, name one place in one
// folder, so that writing one would overwrite the other.
bool same_place(const std::string& first, const std::string& second);

#endif
