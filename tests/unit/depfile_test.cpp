// write_depfile: names escaped as GNU Make and Ninja both read them, and the
// names they cannot both read refused before anything is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "depfile.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using Depfile = ScratchFolder;

TEST_F(Depfile, WritesEscapedNames) {
    struct Case {
        std::string target;
        std::vector<std::string> dependencies;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"out.inc", {"in.txt"}, "out.inc: \\\n  in.txt\n\nin.txt:\n"},
        {"o u#t$.inc",
         {"a b.txt", "c#d.txt", "$(HOME).txt", "notes: draft.txt"},
         "o\\ u\\#t$$.inc: \\\n  a\\ b.txt \\\n  c\\#d.txt \\\n  $$(HOME).txt \\\n"
         "  notes\\:\\ draft.txt\n\na\\ b.txt:\n\nc\\#d.txt:\n\n$$(HOME).txt:\n\n"
         "notes\\:\\ draft.txt:\n"},
        // '%' is escaped where Make would take a target for a pattern: the
        // output, and each dependency's empty rule.
        {"50%.inc", {"50%.txt"}, "50\\%.inc: \\\n  50%.txt\n\n50\\%.txt:\n"},
#ifdef _WIN32
        // A backslash separates folders: it is written '/', which both read.
        {"C:\\out\\x.inc",
         {"a\\ b", "a\\$b\\c\\#d"},
         "C\\:/out/x.inc: \\\n  a/\\ b \\\n  a/$$b/c/\\#d\n\na/\\ b:\n\na/$$b/c/\\#d:\n"},
#else
        // Backslashes before a space are doubled, others kept as they are.
        {"C:\\out\\x.inc",
         {"a\\ b", "é (1).txt"},
         "C\\:\\out\\x.inc: \\\n  a\\\\\\ b \\\n  é\\ (1).txt\n\na\\\\\\ b:\n\né\\ (1).txt:\n"},
#endif
        {"out.inc", {}, "out.inc:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const fs::path depfile = folder / "deps" / "out.d";
        const std::optional<failure> failed =
            write_depfile(depfile.string(), c.target, c.dependencies);
        ASSERT_FALSE(failed) << failed->file << ": " << failed->reason;
        EXPECT_EQ(read(depfile), c.expected);
    }
}

TEST_F(Depfile, RefusesNamesThatMakeOrNinjaCannotRead) {
    const std::vector<std::string> refused = {
        "a\nb.txt",
        "tab\there",
        "a|b.txt",
        "a;b.txt",
        "a*b",
        "a?b",
        "a[1]",
        "it's",
        "a\"b",
        "a&b",
        "a=b",
        "trailing ",
        "lib(member)",
        "~user",
        "",
        // Make and Ninja read each of these as different names, whatever
        // the escapes (GNU Make 4.3, Ninja 1.11): a backslash before ':'
        // (Make stops at every later run) or before '$', and a ':' at the
        // end of a name (Ninja reads a backslash).
        "a:",
#ifndef _WIN32
        // On Windows a backslash separates folders, and is written '/'.
        "ends\\",
        "a\\#b",
        "a\\:b.txt",
        "a\\\\:b.txt",
        "a\\$b.txt",
#endif
    };
    const fs::path depfile = folder / "out.d";
    write(depfile, "old");
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        for (const bool as_target : {true, false}) {
            const std::optional<failure> failed = write_depfile(
                depfile.string(), as_target ? name : "out.inc", {as_target ? "in.txt" : name});
            ASSERT_TRUE(failed);
            EXPECT_EQ(failed->file, name);
            EXPECT_EQ(failed->reason.rfind("cannot be named in a depfile: ", 0), 0U)
                << failed->reason;
        }
    }
    EXPECT_EQ(read(depfile), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"out.d"});
}

}  // namespace
