#include "depfile.h"

#include <cstring>
#include <ostream>

#include "atomic_write.h"
#include "platform.h"

namespace {

// How `name` is written in a depfile, as GNU Make and Ninja (and so Meson)
// both read it, or the empty string where they cannot both carry it: `why`
// then says what stands in the way. A target and a prerequisite differ only
// in '%', which makes a target a pattern in Make and is plain in a
// prerequisite; Ninja reads both forms the same and checks no target.
std::string depfile_name(const std::string& given, bool target, std::string& why) {
    if (given.empty()) {
        why = "an empty file name";
        return {};
    }
    // Where a backslash separates folders (Windows), it is written '/',
    // which both tools take there too: a backslash before '$' or ':' would
    // be read differently by each.
    std::string name = given;
    for (char& c : name) {
        if (c != '/' && is_folder_separator(c)) {
            c = '/';
        }
    }
    if (name.back() == ':') {
        why = "a ':' at the end of a file name";  // Ninja reads it as a backslash
        return {};
    }
    std::string written;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            why = "a control character (such as a tab or a line feed) in a file name";
            return {};
        }
        // Ninja's depfile reader ends a name at these; Make takes *, ? and
        // [ as wildcards, = as a variable's assignment.
        if (std::strchr("*?[|;'\"&<>^`=", c) != nullptr) {
            why = std::string("'") + c + "' in a file name";
            return {};
        }
        switch (c) {
            case ' ':
                if (i + 1 == name.size()) {
                    why = "a space at the end of a file name";  // Make drops it
                    return {};
                }
                written += "\\ ";
                break;
            case '#':
                written += "\\#";
                break;
            case '$':
                written += "$$";
                break;
            case ':':
                written += "\\:";
                break;
            case '%':
                written += target ? "\\%" : "%";
                break;
            case '\\': {
                // A run of backslashes is doubled before a space (both read 2N+1
                // of them and a space as N and the space) and kept elsewhere;
                // the two disagree on them before '#' and at the end of a name.
                std::size_t run = i;
                while (run < name.size() && name[run] == '\\') {
                    ++run;
                }
                if (run == name.size() || std::strchr("#$:", name[run]) != nullptr) {
                    why = "a backslash at the end of a file name or before '#', '$' or ':'";
                    return {};
                }
                written.append((run - i) * (name[run] == ' ' ? 2 : 1), '\\');
                i = run - 1;
                break;
            }
            default:
                written += c;
        }
    }
    // Make reads NAME(MEMBER) as a member of an archive, and a leading ~ as
    // a home folder.
    const std::size_t paren = name.find('(');
    if (paren != std::string::npos && paren > 0 && name.back() == ')' && paren + 2 < name.size()) {
        why = "a file name that ends in a parenthesis (Make takes it for an archive member)";
        return {};
    }
    if (name[0] == '~') {
        why = "a '~' at the start of a file name";
        return {};
    }
    return written;
}

}  // namespace

std::optional<failure> depfile_text(const std::string& target,
                                    const std::vector<std::string>& dependencies,
                                    std::string& text) {
    std::string why;
    const std::string written_target = depfile_name(target, true, why);
    if (written_target.empty()) {
        return failure{target, "cannot be named in a depfile: " + why};
    }
    // TARGET: DEPENDENCY..., one a line, and an empty rule for each
    // dependency, so that Make does not stop when one is removed. The rule
    // names the dependency as a target: with a plain '%' it would be a
    // pattern rule without a recipe, which stands for no file.
    text = written_target + ":";
    std::string rules;
    for (const std::string& dependency : dependencies) {
        const std::string written = depfile_name(dependency, false, why);
        if (written.empty()) {
            return failure{dependency, "cannot be named in a depfile: " + why};
        }
        text += " \\\n  " + written;
        rules += "\n" + depfile_name(dependency, true, why) + ":\n";
    }
    text += "\n" + rules;
    return std::nullopt;
}

output_writer text_writer(const std::string& text) {
    return [text](std::ostream& out) -> std::optional<failure> {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return std::nullopt;
    };
}

std::optional<failure> write_depfile(const std::string& depfile, const std::string& target,
                                     const std::vector<std::string>& dependencies) {
    std::string text;
    if (std::optional<failure> failed = depfile_text(target, dependencies, text)) {
        return failed;
    }
    return write_atomically(depfile, text_writer(text));
}
