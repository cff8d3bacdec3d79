// write_atomically: the output replaced in one step once it is whole, and as
// it was after any failure.

#include <gtest/gtest.h>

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

}  // namespace
