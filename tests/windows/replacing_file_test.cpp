// Replacing files on Windows: targets held open by other programs.

#include <windows.h>

#include <vector>

#include "shared/replacing_file_fixture.h"
#include "text/win/unique_handle.h"

namespace quorvane::test {
namespace {

class ReplacingFileWindows : public ReplacingFileTest {
 protected:
  // The target held open by another program with the given sharing.
  UniqueHandle holdTarget(DWORD sharing) const {
    return UniqueHandle(
        CreateFileW(target_.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
};

// An import holds its file open for reading and lets others only read it.
TEST_F(ReplacingFileWindows, AFileInUseWithoutWriteSharingCannotBeReplaced) {
  writeTarget("being imported\r\n");
  const UniqueHandle import = holdTarget(FILE_SHARE_READ);
  ASSERT_TRUE(import.valid());
  EXPECT_EQ(replaceTarget(), nullptr);
  EXPECT_EQ(readTarget(), "being imported\r\n");
  EXPECT_EQ(filesInFolder(), 1u);
}

// A file that may be written but not removed meanwhile (a log viewer, an
// editor): it cannot be replaced, so the text goes into it in place, and
// nothing is left beside it (Wine's ReplaceFileW leaves a file of its own then).
TEST_F(ReplacingFileWindows, ATargetHeldOpenWithWriteSharingGetsTheTextInPlace) {
  writeTarget("a longer old text\r\n");
  auto file = replaceTarget();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->write("new\r\n"));
  {
    const UniqueHandle viewer = holdTarget(FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(viewer.valid());
    EXPECT_TRUE(file->commit());
    file.reset();
    EXPECT_EQ(readTarget(), "new\r\n");
    EXPECT_EQ(filesInFolder(), 1u);
  }
  EXPECT_EQ(readTarget(), "new\r\n");
}

// A relative path is taken from the current folder, for a new file and an existing one alike.
TEST_F(ReplacingFileWindows, ARelativePathNamesAFileInTheCurrentFolder) {
  struct InFolder {
    std::vector<wchar_t> before = std::vector<wchar_t>(MAX_PATH + 1, L'\0');
    explicit InFolder(const std::filesystem::path& folder) {
      GetCurrentDirectoryW(MAX_PATH, before.data());
      SetCurrentDirectoryW(folder.c_str());
    }
    ~InFolder() { SetCurrentDirectoryW(before.data()); }
  } const inFolder(folder_);
  for (const char* text : {"first\r\n", "second\r\n"}) {
    auto file = createReplacingFile(L"results.txt");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->write(text));
    EXPECT_TRUE(file->commit());
    file.reset();
    EXPECT_EQ(readTarget(), text);
  }
  EXPECT_EQ(filesInFolder(), 1u);
}

}  // namespace
}  // namespace quorvane::test
