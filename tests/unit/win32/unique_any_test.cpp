#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

#include "win32/toolkit/unique_any.h"

namespace lumo::win32 {
namespace {

// CreateFile says "none" with INVALID_HANDLE_VALUE, not zero: a file owner must see that as
// empty (nothing to close) and must close a real handle exactly once.
TEST(UniqueFile, InvalidHandleValueIsEmptyAndARealHandleIsClosedOnce) {
    const UniqueFile none(::CreateFileW(L"Z:\\no such folder\\no such file", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(none);
    EXPECT_EQ(UniqueFile().get(), INVALID_HANDLE_VALUE);

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "lumo_unique_file_test.tmp";
    HANDLE raw = INVALID_HANDLE_VALUE;
    {
        UniqueFile owned(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(owned);
        raw = owned.get();
        UniqueFile moved(std::move(owned));
        EXPECT_FALSE(owned);  // NOLINT(bugprone-use-after-move): the move leaves "none" behind
        EXPECT_EQ(moved.get(), raw);
    }
    // Closed when its owner went: the handle no longer names an object.
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(raw, &flags));
    // And the file, no longer open, can be deleted.
    EXPECT_TRUE(::DeleteFileW(file.c_str()));
}

}  // namespace
}  // namespace lumo::win32
