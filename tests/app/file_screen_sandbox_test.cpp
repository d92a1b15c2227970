// The file screen's trace lines, byte for byte in the debug log on the card,
// and a file the program's user may not read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "app/debug_log.h"
#include "app/file_screen.h"
#include "app/globals.h"
#include "tests/support/recording_screen.h"
#include "tests/support/sandbox_guard.h"
#include "tests/support/skin_folder.h"
#include "tests/support/temp_dir.h"

namespace {

// The debug log the test reads back. SetUp and TearDown both remove it, so each comparison sees
// only the lines written by this test.
constexpr const char* kLogPath = "/mnt/sdcard/debug.txt";

class FileScreenSandboxTest : public ::testing::Test {
 protected:
  // The globals are reset before the skin is installed. mkdir's result is ignored, so a folder
  // left by an earlier run is fine.
  void SetUp() override {
    ResetGlobalsForTesting();
    mkdir("/mnt/sdcard", 0755);
    unlink(kLogPath);
    skin.Install();
  }
  // The log is closed before its file is removed, and the globals are reset last, so the next test
  // starts from the same state.
  void TearDown() override {
    DebugLogClose();
    unlink(kLogPath);
    ResetGlobalsForTesting();
  }

  CRecordingVirtualScreen display;
  CSkinFolder skin;
  TempDir dir;
};

// The expected log follows the screen through its construction, a refresh from the file, a refresh
// from the table, and a press of each button from Edit to Exit.
TEST_F(FileScreenSandboxTest, TraceLines) {
  KESTREL_REQUIRE_SANDBOX();
  // There is no final line feed, so the file holds exactly two lines, "one" and "two".
  const std::string path = dir.Write("t.txt", "one\ntwo");
  // The log is opened before the screen is made, so the constructor's trace lines are in it too.
  DebugLogOpen();
  ASSERT_TRUE(DebugLogIsOpen());
  auto screen = std::make_unique<CFile_Screen>();
  screen->Refresh_Screen(path.c_str(), true);
  screen->Refresh_Screen(path.c_str(), false);
  // Row 1 is selected, so the Edit press hands "two" to line_text.
  screen->List()->selected = 1;
  // The tags run from kEditTag to kExitTag, logged as iTag 1 to 4. Exit comes last and leaves
  // status at file_closed.
  for (int32_t tag = CFile_Screen::kEditTag; tag <= CFile_Screen::kExitTag; ++tag)
    screen->FiredPressEvent(screen->Button(tag));
  DebugLogClose();

  // These are the lines every Draw_File_Content writes before it takes its content.
  const std::string fill =
      "File : Draw_File_Content : debut\n"
      "File : Draw_File_Content : on a vid\xE9 la liste\n";
  const std::string fromFile = fill +
                               "File : Draw_File_Content : on reprend le contenu du fichier\n"
                               "File : Draw_File_Content : on a ouvert le fichier\n"
                               "File : Draw_File_Content : on a ferm\xE9 le fichier\n"
                               "File : Draw_File_Content : fin\n";
  // Each refresh logs the path on its own line after its first line.
  auto refresh = [&](const std::string& content) {
    return "File : Refresh_Screen : debut\n" + path + "\n" + content +
           "File : Refresh_Screen : on a rempli la liste\n"
           "File : Refresh_Screen : on a dessin\xE9 la liste\n"
           "File : Refresh_Screen : fin\n";
  };
  // The expected bytes are compared exactly, \xE9 bytes included. They are the lines as the screen
  // writes them, including the repeated delete line and "debut" in the line for tag 4.
  const std::string expected =
      // Construction: file_path is empty, so the file is not opened.
      "File : Constructor : debut\n"
      "File : Constructor : on a cr\xE9\xE9 file_name\n"
      "File : Constructor : on a cr\xE9\xE9 la liste\n" +
      fill +
      "File : Draw_File_Content : on reprend le contenu du fichier\n"
      "File : Draw_File_Content : fin\n"
      "File : Constructor : on a rempli la liste\n"
      "File : Constructor : on a cr\xE9\xE9 le bouton delete\n"
      "File : Constructor : on a cr\xE9\xE9 le bouton delete\n"
      "File : Constructor : on a cr\xE9\xE9 le bouton save\n"
      "File : Constructor : fin\n" +
      refresh(fromFile) +
      refresh(fill +
              "File : Draw_File_Content : on reprend le contenu du tableau\n"
              "File : Draw_File_Content : on a repris le contenu du tableau\n"
              "File : Draw_File_Content : fin\n") +
      "File : FiredPressEvent : debut\n"
      "File : FiredPressEvent : iTag 1\n"
      "File : fin FiredPressEvent : iTag 1\n"
      "File : FiredPressEvent : fin\n"
      "File : FiredPressEvent : debut\n"
      "File : FiredPressEvent : iTag 2\n"
      "File : fin FiredPressEvent : iTag 2\n"
      "File : FiredPressEvent : fin\n"
      "File : FiredPressEvent : debut\n"
      "File : FiredPressEvent : iTag 3\n"
      "File : fin FiredPressEvent : iTag 3\n"
      "File : FiredPressEvent : fin\n"
      "File : FiredPressEvent : debut\n"
      "File : debut FiredPressEvent : iTag 4\n"
      "File : fin FiredPressEvent : iTag 4\n"
      "File : FiredPressEvent : fin\n";
  EXPECT_EQ(expected, ReadWholeFile(kLogPath));
  EXPECT_EQ("two", line_text);
  EXPECT_EQ(file_closed, status);
}

TEST_F(FileScreenSandboxTest, AnUnreadableFileShowsNothing) {
  KESTREL_REQUIRE_SANDBOX();
  // Mode 0 keeps only an unprivileged user from reading the file, so the test requires a nonzero
  // effective user.
  ASSERT_NE(0u, geteuid()) << "the sandbox runs the tests as an unprivileged user";
  const std::string path = dir.Write("secret.txt", "hidden\n");
  ASSERT_EQ(0, chmod(path.c_str(), 0));
  // A line already in file_lines shows that the failed read leaves file_lines as it was.
  file_lines.Append("earlier");
  CFile_Screen screen;
  screen.Refresh_Screen(path.c_str(), true);
  EXPECT_EQ(0u, screen.List()->GetItemCount());
  ASSERT_EQ(1u, file_lines.Size());
  EXPECT_STREQ("earlier", file_lines.Text(0));
}

}  // namespace
