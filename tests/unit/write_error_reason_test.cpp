// The reasons the Windows build gives for failed writes, from the system's
// code that the C runtime recorded. Most of these codes cannot be brought
// about under Wine: ERROR_NO_DATA is what Windows itself gives for a pipe
// closed by its reader, and the codes without an errno text are put in words
// by the system.
#include "platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <windows.h>

namespace {

TEST(WriteErrorReason, NamesTheSystemsReasonBehindEinvalOnly) {
    const struct {
        int error;
        unsigned long system_error;
        const char* output;
        std::string expected;
    } cases[] = {
        {EINVAL, 0, "out.inc", "No space left on device"},  // a short write to a file
        {EINVAL, ERROR_DISK_FULL, nullptr, "No space left on device"},
        {EINVAL, ERROR_HANDLE_DISK_FULL, "out.inc", "No space left on device"},
        {EINVAL, ERROR_BROKEN_PIPE, nullptr, "Broken pipe"},
        {EINVAL, ERROR_NO_DATA, nullptr, "Broken pipe"},
        {EINVAL, ERROR_PIPE_NOT_CONNECTED, nullptr, "Broken pipe"},
        {EINVAL, 0xFFFFFFF0UL, "out.inc", "Windows error 4294967280"},  // a code with no text
        // Any other errno is the runtime's own reason and stays.
        {EBADF, ERROR_DISK_FULL, nullptr, "Bad file descriptor"},
        {ENOSPC, ERROR_BROKEN_PIPE, "out.inc", "No space left on device"},
        {0, ERROR_DISK_FULL, nullptr, "Input/output error"},
    };
    for (const auto& c : cases) {
        _doserrno = c.system_error;
        EXPECT_EQ(write_error_reason(c.error, c.output), c.expected)
            << "errno " << c.error << ", system code " << c.system_error;
    }
}

TEST(WriteErrorReason, PutsOtherSystemCodesInWords) {
    _doserrno = ERROR_IO_DEVICE;
    const std::string reason = write_error_reason(EINVAL, nullptr);
    EXPECT_EQ(reason.rfind("Windows error", 0), std::string::npos) << reason;
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
    EXPECT_NE(reason.back(), '.') << reason;
}

}  // namespace
