// write_atomically: the output replaced in one step once it is whole, and as
// it was after any failure.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "atomic_write.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using AtomicWrite = ScratchFolder;

// A writer of `text` whose input never fails.
output_writer writes(const std::string& text) {
    return [text](std::ostream& out) -> std::optional<failure> {
        out << text;
        return std::nullopt;
    };
}

TEST_F(AtomicWrite, ReplacesTheOutputOnlyOnceTheWriterIsDone) {
    const fs::path output = folder / "out.inc";
    write(output, "old");
    std::vector<std::string> seen_while_writing;
    std::string output_while_writing;
    const std::optional<failure> failed =
        write_atomically(output.string(), [&](std::ostream& out) -> std::optional<failure> {
            out << "new\r\n\x1a bytes";
            out.flush();
            seen_while_writing = names();
            output_while_writing = read(output);
            return std::nullopt;
        });
    ASSERT_FALSE(failed) << failed->file << ": " << failed->reason;
    EXPECT_EQ(read(output), "new\r\n\x1a bytes");
    EXPECT_EQ(output_while_writing, "old");
    ASSERT_EQ(seen_while_writing.size(), 2U);
    EXPECT_EQ(seen_while_writing[0].rfind(".out.inc.tmp", 0), 0U) << seen_while_writing[0];
    EXPECT_EQ(seen_while_writing[0].size(), std::string(".out.inc.tmp").size() + 6);
    EXPECT_EQ(names(), std::vector<std::string>{"out.inc"});
}

TEST_F(AtomicWrite, CreatesMissingFoldersAndTakesALongName) {
    const std::string name(255 - 4, 'n');
    const fs::path output = folder / "a" / "b" / (name + ".inc");
    const std::optional<failure> failed = write_atomically(output.string(), writes("x"));
    ASSERT_FALSE(failed) << failed->file << ": " << failed->reason;
    EXPECT_EQ(read(output), "x");
}

TEST_F(AtomicWrite, LeavesTheOutputAsItWasAndNoTemporaryOnAFailure) {
    const fs::path output = folder / "out.inc";
    write(output, "old");
    // The writer's own input failed: its failure, which names that input.
    std::optional<failure> failed =
        write_atomically(output.string(), [](std::ostream& out) -> std::optional<failure> {
            out << "half";
            return failure{"input.txt", "Input/output error"};
        });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->file, "input.txt");
    EXPECT_EQ(failed->reason, "Input/output error");
    EXPECT_EQ(read(output), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"out.inc"});

    // An output that is a folder cannot be replaced.
    fs::create_directories(folder / "taken.inc" / "inside");
    failed = write_atomically((folder / "taken.inc").string(), writes("x"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->file, (folder / "taken.inc").string());
    EXPECT_NE(failed->reason, "");
    EXPECT_EQ(names(), (std::vector<std::string>{"out.inc", "taken.inc", "taken.inc/inside"}));

    // A folder that cannot be made, since a file has its name.
    failed = write_atomically((folder / "out.inc" / "sub" / "x.inc").string(), writes("x"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->file, (folder / "out.inc" / "sub").string());
    EXPECT_NE(failed->reason, "");
    EXPECT_EQ(read(output), "old");
}

TEST_F(AtomicWrite, KeepsAnOutputWhoseBytesAreTheSame) {
    const fs::path output = folder / "lib.h";
    write(output, "same");
    const fs::file_time_type old_time = fs::last_write_time(output) - std::chrono::hours(24);
    fs::last_write_time(output, old_time);
    for (const std::string text : {"same", "new"}) {
        std::vector<pending_output> pending(1);
        pending[0].keep_unchanged = true;
        ASSERT_FALSE(prepare_output(output.string(), writes(text), pending[0]));
        ASSERT_FALSE(commit_outputs(pending));
        EXPECT_EQ(read(output), text);
        EXPECT_EQ(fs::last_write_time(output) == old_time, text == "same") << text;
        EXPECT_EQ(names(), std::vector<std::string>{"lib.h"});
    }
}

TEST_F(AtomicWrite, RenamesInOrderAndLeavesWhatFollowsAFailureAsItWas) {
    const std::vector<std::string> outputs = {"first", "second", "third"};
    for (const std::string& name : outputs) {
        write(folder / name, "old");
    }
    std::vector<pending_output> pending(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        ASSERT_FALSE(prepare_output((folder / outputs[i]).string(), writes("new"), pending[i]));
    }
    // The second cannot be replaced once it is a folder with a file in it.
    fs::remove(folder / "second");
    fs::create_directories(folder / "second" / "inside");
    const std::optional<failure> failed = commit_outputs(pending);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->file, (folder / "second").string());
    EXPECT_EQ(read(folder / "first"), "new");
    EXPECT_EQ(read(folder / "third"), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "second", "second/inside", "third"}));
}

#ifndef _WIN32
TEST_F(AtomicWrite, TakesAnyOutputNameTheSystemTakes) {
    // A full name just short of the system's limit of 4,096 bytes: the
    // temporary's full name would pass it, its name in the folder does not.
    fs::path output = folder;
    while (output.string().size() < 4000) {
        output /= std::string(200, 'd');
    }
    output /= std::string(4090 - output.string().size() - 1, 'n');
    ASSERT_EQ(output.string().size(), 4090U);
    const std::optional<failure> failed = write_atomically(output.string(), writes("x"));
    ASSERT_FALSE(failed) << failed->file << ": " << failed->reason;
    EXPECT_EQ(read(output), "x");
}
#endif

TEST_F(AtomicWrite, RefusesNamesOfFoldersBeforeWriting) {
    fs::create_directories(folder / "taken");
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {"", "No such file or directory"},
        {(folder / "taken").string(), "Is a directory"},
        {(folder / "missing").string() + "/", "Is a directory"},
        {(folder / ".").string(), "Is a directory"},
        {(folder / "..").string(), "Is a directory"},
        {"/", "Is a directory"},
    };
    for (const auto& test : cases) {
        bool wrote = false;
        const std::optional<failure> failed =
            write_atomically(test.path, [&wrote](std::ostream&) -> std::optional<failure> {
                wrote = true;
                return std::nullopt;
            });
        ASSERT_TRUE(failed) << test.path;
        EXPECT_EQ(failed->file, test.path);
        EXPECT_EQ(failed->reason, test.reason) << test.path;
        EXPECT_FALSE(wrote) << test.path;
    }
    EXPECT_EQ(names(), std::vector<std::string>{"taken"});
}

TEST_F(AtomicWrite, SamePlaceIsOneFileByIdentityOrOneNameYetToBe) {
    write(folder / "empty", "");
    write(folder / "other", "");
    fs::create_hard_link(folder / "empty", folder / "hard");
#ifndef _WIN32
    fs::create_symlink(folder / "empty", folder / "soft");
#endif
    fs::create_directories(folder / "sub");
    const std::string f = folder.string() + "/";
    const struct {
        std::string first;
        std::string second;
        bool same;
    } cases[] = {
        {f + "empty", f + "empty", true},
        {f + "empty", f + "./sub/../empty", true},
        {f + "empty", f + "hard", true},
#ifndef _WIN32
        {f + "empty", f + "soft", true},
        {"/dev/null", "/dev/null", false},
#endif
        {f + "empty", f + "other", false},
        {f + "new", f + "sub/../new", true},
        {f + "new", f + "new2", false},
        {f + "new", f + "empty", false},
        {f + "gone/new", f + "gone/../gone/new", true},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(same_place(test.first, test.second), test.same)
            << test.first << " and " << test.second;
    }
}

}  // namespace
