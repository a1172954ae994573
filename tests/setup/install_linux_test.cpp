// The Linux side of the installer: folders after the XDG base directories,
// desktop entries with every path escaped, and the game started without a
// shell.
#include "setup/install_platform.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "setup_fixture.h"

extern char** environ;

namespace {

// A stand-in for the game: writes the path it was started as to a marker.
void write_fake_game(const std::string& program, const std::string& marker) {
  write_file(program, "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker + "'\n");
  fs::permissions(program, fs::perms(0755));
}

int run_and_wait(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string line_starting(const std::string& text, const std::string& key) {
  size_t at = text.find("\n" + key);
  if (at == std::string::npos) return std::string();
  size_t end = text.find('\n', at + 1);
  return text.substr(at + 1, end - at - 1);
}

// Folder names that a desktop entry must escape, with the Exec and Path text
// expected for the program in that folder.
struct EscapeCase {
  const char* folder;
  const char* execFolder;
  const char* pathFolder;
};
const EscapeCase kEscapeCases[] = {
    {"plain", "plain", "plain"},
    {"with spaces", "with spaces", "with spaces"},
    {"double \"quotes\" and 'single'", "double \\\\\"quotes\\\\\" and 'single'",
     "double \"quotes\" and 'single'"},
    {"dollar $HOME ${X}", "dollar \\\\$HOME \\\\${X}", "dollar $HOME ${X}"},
    {"backtick `id`", "backtick \\\\`id\\\\`", "backtick `id`"},
    {"back\\slash", "back\\\\\\\\slash", "back\\\\slash"},
    {"percent 100% %f", "percent 100%% %%f", "percent 100% %f"},
    {"Städte 城市 Şehir", "Städte 城市 Şehir", "Städte 城市 Şehir"},
};

using DesktopEntryTest = SetupFolders;

TEST_F(DesktopEntryTest, WritesTheWholeEntry) {
  std::string folder = root + "/games/Tovarel";
  std::string link = home + "/Desktop/Tovarel.desktop";
  ASSERT_TRUE(make_shortcut(link, folder + "/Tovarel", folder));
  EXPECT_EQ(read_file_bytes(link),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tovarel\n"
            "Comment=Tovarel\n"
            "Exec=\"" + folder + "/Tovarel\"\n"
            "Path=" + folder + "\n"
            "Terminal=false\n"
            "Categories=Game;Simulation;\n");
  // Desktops start an entry placed on the desktop only when it may run.
  EXPECT_NE(fs::status(link).permissions() & fs::perms::owner_exec, fs::perms::none);
  // An existing shortcut is replaced.
  ASSERT_TRUE(make_shortcut(link, root + "/x/Tovarel", root + "/x"));
  EXPECT_EQ(line_starting(read_file_bytes(link), "Exec="), "Exec=\"" + root + "/x/Tovarel\"");
}

TEST_F(DesktopEntryTest, EscapesEveryPath) {
  for (const EscapeCase& c : kEscapeCases) {
    SCOPED_TRACE(c.folder);
    std::string folder = root + "/" + c.folder;
    std::string link = root + "/links/Tovarel.desktop";
    ASSERT_TRUE(make_shortcut(link, folder + "/Tovarel", folder));
    std::string entry = read_file_bytes(link);
    EXPECT_EQ(line_starting(entry, "Exec="),
              "Exec=\"" + root + "/" + c.execFolder + "/Tovarel\"");
    EXPECT_EQ(line_starting(entry, "Path="), "Path=" + root + "/" + c.pathFolder);
  }
}

// An independent reader of desktop entries (GLib's) must start exactly the
// installed program from each entry. GLib looks the program up before it
// expands the doubled percent sign, so that case is left to the test above.
TEST_F(DesktopEntryTest, LaunchesTheProgramThroughADesktopReader) {
  if (!fs::exists("/usr/bin/gio")) GTEST_SKIP() << "gio is not installed";
  std::string marker = root + "/marker";
  for (const EscapeCase& c : kEscapeCases) {
    if (std::string(c.folder).find('%') != std::string::npos) continue;
    SCOPED_TRACE(c.folder);
    std::string folder = root + "/" + c.folder;
    fs::create_directories(folder);
    write_fake_game(folder + "/Tovarel", marker);
    std::string link = root + "/links/Tovarel.desktop";
    ASSERT_TRUE(make_shortcut(link, folder + "/Tovarel", folder));
    fs::remove(marker);
    ASSERT_EQ(run_and_wait({"gio", "launch", link}), 0);
    ASSERT_TRUE(wait_for_file(marker));
    EXPECT_EQ(read_file_bytes(marker), folder + "/Tovarel");
  }
}

TEST_F(DesktopEntryTest, AControlCharacterMakesNoShortcut) {
  const std::string folders[] = {root + "/new\nline", root + "/tab\there", root + "/del\x7f"};
  std::string link = root + "/links/Tovarel.desktop";
  for (const std::string& folder : folders) {
    EXPECT_FALSE(make_shortcut(link, folder + "/Tovarel", folder));
    EXPECT_FALSE(make_shortcut(link, root + "/ok/Tovarel", folder));
    EXPECT_FALSE(fs::exists(link));
  }
}

// Desktop entries are UTF-8: a folder name in another encoding (Latin-1
// here) or with broken sequences would give an entry that launchers refuse,
// so no shortcut is made for it, and the install counts it as made.
TEST_F(DesktopEntryTest, APathThatIsNotUtf8MakesNoShortcut) {
  const std::string folders[] = {
      root + "/St\xe4" "dte",       // Latin-1 a with diaeresis
      root + "/cut\xc3",            // a sequence cut short
      root + "/over\xc0\xaf" "long",  // an overlong slash
      root + "/sur\xed\xa0\x80",   // a surrogate
      root + "/big\xf4\x90\x80\x80",  // above U+10FFFF
  };
  std::string link = root + "/links/Tovarel.desktop";
  for (const std::string& folder : folders) {
    EXPECT_FALSE(make_shortcut(link, folder + "/Tovarel", folder));
    EXPECT_FALSE(make_shortcut(link, root + "/ok/Tovarel", folder));
    EXPECT_FALSE(fs::exists(link));
  }
  EXPECT_TRUE(make_shortcut(link, root + "/St\xc3\xa4" "dte \xf0\x9f\x8f\x99/Tovarel", root));

  InstallerState state;
  state.installFolder = folders[0];
  state.shortcutTotal = 2;
  shortcut_step(state);
  shortcut_step(state);
  EXPECT_EQ(state.shortcutsDone, 2);
  EXPECT_FALSE(fs::exists(home + "/Desktop/Tovarel.desktop"));
  EXPECT_FALSE(fs::exists(home + "/.local/share/applications/Tovarel.desktop"));
  shortcut_step(state);
  EXPECT_EQ(state.page, SetupPage::Finished);
}

TEST_F(DesktopEntryTest, FindsTheDesktopInTheUserDirs) {
  struct Case {
    const char* userDirs;  // nullptr: no user-dirs file
    std::string desktop;
  };
  const Case cases[] = {
      {nullptr, home + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/Schreibtisch"},
      {"# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
       "  XDG_DESKTOP_DIR = \"$HOME/My \\\"Desk\\\" ü\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
       home + "/My \"Desk\" ü"},
      {"XDG_DESKTOP_DIR=\"/srv/desks/mine\"\n", "/srv/desks/mine"},
      {"XDG_DESKTOP_DIR=\"$HOME/First\"\nXDG_DESKTOP_DIR=\"$HOME/Second\"\n", home + "/Second"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", home},
      {"XDG_DESKTOP_DIR=\"relative/Desk\"\n", home + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOMEWORK/Desk\"\n", home + "/Desktop"},
      {"XDG_DESKTOP_DIRECTORY=\"$HOME/Other\"\n", home + "/Desktop"},
  };
  std::string config = root + "/config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  fs::create_directories(config);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userDirs ? c.userDirs : "(none)");
    fs::remove(config + "/user-dirs.dirs");
    if (c.userDirs) write_file(config + "/user-dirs.dirs", c.userDirs);
    EXPECT_EQ(desktop_shortcut_path(), c.desktop + "/Tovarel.desktop");
  }
  // Without XDG_CONFIG_HOME the file is looked for under ~/.config.
  unsetenv("XDG_CONFIG_HOME");
  fs::create_directories(home + "/.config");
  write_file(home + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  EXPECT_EQ(desktop_shortcut_path(), home + "/Bureau/Tovarel.desktop");
}

TEST_F(DesktopEntryTest, FoldersFollowTheXdgBaseDirectories) {
  struct Case {
    const char* home;      // nullptr: unset
    const char* dataHome;  // nullptr: unset
    std::vector<std::string> candidates;
    std::string menu;
  };
  const std::string h = home;
  const Case cases[] = {
      {h.c_str(), "/data",
       {"/data/games/Tovarel", h + "/Games/Tovarel", h + "/Tovarel"},
       "/data/applications/Tovarel.desktop"},
      {h.c_str(), nullptr,
       {h + "/.local/share/games/Tovarel", h + "/Games/Tovarel", h + "/Tovarel"},
       h + "/.local/share/applications/Tovarel.desktop"},
      // Relative base directories are ignored, as the XDG base directory rules say.
      {h.c_str(), "relative/data",
       {h + "/.local/share/games/Tovarel", h + "/Games/Tovarel", h + "/Tovarel"},
       h + "/.local/share/applications/Tovarel.desktop"},
      {"", "",
       {"./.local/share/games/Tovarel", "./Games/Tovarel", "./Tovarel"},
       "./.local/share/applications/Tovarel.desktop"},
      {nullptr, nullptr,
       {"./.local/share/games/Tovarel", "./Games/Tovarel", "./Tovarel"},
       "./.local/share/applications/Tovarel.desktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home ? c.home : "(unset)") + " " +
                 (c.dataHome ? c.dataHome : "(unset)"));
    if (c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
    if (c.dataHome) setenv("XDG_DATA_HOME", c.dataHome, 1); else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(install_folder_candidates(), c.candidates);
    EXPECT_EQ(start_menu_shortcut_path(), c.menu);
  }
}

TEST_F(DesktopEntryTest, ShortcutStepWritesTheMenuEntryUnderDataHome) {
  InstallerState state;
  state.installFolder = root + "/Städte \"$(touch pwned)\"";
  state.desktopShortcut = false;
  state.shortcutTotal = 1;
  shortcut_step(state);
  EXPECT_EQ(state.shortcutsDone, 1);
  std::string entry = read_file_bytes(home + "/.local/share/applications/Tovarel.desktop");
  EXPECT_EQ(line_starting(entry, "Exec="),
            "Exec=\"" + root + "/Städte \\\\\"\\\\$(touch pwned)\\\\\"/Tovarel\"");
  EXPECT_FALSE(fs::exists(home + "/Desktop/Tovarel.desktop"));
  shortcut_step(state);
  EXPECT_TRUE(state.finished);
  EXPECT_EQ(state.page, SetupPage::Finished);
}

using LaunchTest = SetupFolders;

TEST_F(LaunchTest, StartsTheInstalledProgramWithoutAShell) {
  InstallerState state;
  state.installFolder = root + "/inst a \"b\" $(touch pwned) `touch pwned2`; ü";
  fs::create_directories(state.installFolder);
  std::string marker = root + "/marker";
  write_fake_game(state.installFolder + "/Tovarel", marker);

  ASSERT_TRUE(launch_game(state));
  ASSERT_TRUE(wait_for_file(marker));
  EXPECT_EQ(read_file_bytes(marker), state.installFolder + "/Tovarel");
  for (const char* name : {"pwned", "pwned2"}) {
    EXPECT_FALSE(fs::exists(root + "/" + name));
    EXPECT_FALSE(fs::exists(fs::current_path() / name));
  }
}

TEST_F(LaunchTest, AMissingProgramIsNotStarted) {
  InstallerState state;
  state.installFolder = root + "/nothing here";
  EXPECT_FALSE(launch_game(state));
}

}  // namespace
