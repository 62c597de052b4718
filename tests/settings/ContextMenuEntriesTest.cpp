// The file-manager entries for folders: each format's file is what its file manager reads
// (outside validators), hands the chosen folder to the program whole by that file
// manager's own quoting rules (GLib's desktop-entry launcher, its shell-like parser, real
// script runs), takes over no file type, and goes without a trace.
#include "settings/ContextMenuEntries.h"

#include "tests/support/OpenedPrograms.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <glib.h>
#include <pugixml.hpp>

#include <functional>
#include <map>
#include <sys/stat.h>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

constexpr ContextMenuKind kOneLevel = ContextMenuKind::SaveDirList;
constexpr ContextMenuKind kRecursive = ContextMenuKind::SaveDirAndSubDirList;

// Every name a folder may have that a command line could take apart.
const std::string kHostileFolderName = "it's a \"dir\" $HOME `id` \\ 100% %f\nline";

using Argv = std::vector<std::string>;

// GLib's shell-like parsing of a command line, as Nemo and Thunar run their commands.
Argv parsedCommandLine(const std::string& line) {
  gchar** argv = nullptr;
  GError* error = nullptr;
  if (!g_shell_parse_argv(line.c_str(), nullptr, &argv, &error)) {
    ADD_FAILURE() << "cannot parse " << line << ": " << error->message;
    g_error_free(error);
    return {};
  }
  Argv parsed(argv, argv + g_strv_length(argv));
  g_strfreev(argv);
  return parsed;
}

// `command` with its field codes put in: "%<code>" by `field`, "%%" by "%".
std::string withField(const std::string& command, char code, const std::string& field) {
  std::string line;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] == '%' && i + 1 < command.size() && (command[i + 1] == code || command[i + 1] == '%')) {
      line += command[i + 1] == '%' ? std::string("%") : field;
      ++i;
    } else {
      line += command[i];
    }
  }
  return line;
}

std::string gShellQuoted(const std::string& text) {
  gchar* quoted = g_shell_quote(text.c_str());
  std::string result(quoted);
  g_free(quoted);
  return result;
}

// A value of a key file (unescaped as its readers read it); empty when missing.
std::string keyFileValue(const fs::path& file, const char* group, const char* key, bool raw = false) {
  GKeyFile* keys = g_key_file_new();
  std::string value;
  if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* found = raw ? g_key_file_get_value(keys, group, key, nullptr) : g_key_file_get_string(keys, group, key, nullptr);
    if (found != nullptr)
      value = found;
    g_free(found);
  }
  g_key_file_free(keys);
  return value;
}

// Starts the desktop-entry command `exec` (as it stands in the file) on `folder` with GLib's
// launcher, which follows the desktop-entry rules for Exec and "%f".
bool launchDesktopCommand(const std::string& exec, const fs::path& folder) {
  GKeyFile* keys = g_key_file_new();
  g_key_file_set_value(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, "Application");
  g_key_file_set_value(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, "Launch test");
  g_key_file_set_value(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, exec.c_str());
  GDesktopAppInfo* app = g_desktop_app_info_new_from_keyfile(keys);
  g_key_file_free(keys);
  if (app == nullptr)
    return false;
  GFile* file = g_file_new_for_path(folder.c_str());
  GList files = {file, nullptr, nullptr};
  GError* error = nullptr;
  const bool launched = g_app_info_launch(G_APP_INFO(app), &files, nullptr, &error);
  if (error != nullptr) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
  }
  g_object_unref(file);
  g_object_unref(app);
  return launched;
}

// The paths below `root` with the bytes of each file ("/" for a folder).
std::map<std::string, std::string> treeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    tree[fs::relative(entry.path(), root).string()] =
        entry.is_directory() && !entry.is_symlink() ? std::string("/") : test::readFile(entry.path());
  return tree;
}

class ContextMenuEntriesTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::useHomeBelow(m_env, m_temp.path());
    m_env.set("XDG_DATA_DIRS", (m_temp / "system/share").string());
    m_env.set("XDG_CONFIG_DIRS", (m_temp / "system/xdg").string());
    for (const char* desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
      m_env.unset(desktop);
    // The program the entries start: the recording stand-in, below a name that a command
    // line could take apart too.
    fs::create_directories(m_program.parent_path());
    fs::create_symlink(test::OpenedPrograms::standInFolder() / "xdg-open", m_program);
    fs::create_directories(m_folder);
  }

  [[nodiscard]] ContextMenuEntries userEntries() const { return {ContextMenuPlaces::forUser(), m_program.string()}; }
  [[nodiscard]] fs::path home() const { return m_temp / "home"; }

  // What the program received from the last start that the stand-in recorded.
  Argv programArguments(std::size_t calls) const {
    if (!m_opened.waitForCalls(calls))
      return {"<the program was not started>"};
    const test::OpenedProgram call = m_opened.calls().back();
    EXPECT_EQ(call.program, "foliantpro");
    return call.arguments;
  }

  [[nodiscard]] std::string xdgMimeDefaultForFolders() const {
    return test::runCommand("xdg-mime query default inode/directory 2>/dev/null");
  }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  test::OpenedPrograms m_opened{m_env, m_temp.path()};
  // No "%" here: GLib's launcher, which runs the Dolphin entry below, looks for the
  // program before it undoes the "%%" of a desktop entry's Exec (the next test covers it).
  const fs::path m_program = m_temp / "my \"tools\" $HOME `id` 'q'" / "foliantpro";
  const fs::path m_folder = m_temp / "folders" / kHostileFolderName;
};

TEST_F(ContextMenuEntriesTest, EachFileManagerGetsAValidEntryThatHandsTheFolderOverWhole) {
  const ContextMenuEntries entries = userEntries();
  ASSERT_TRUE(entries.add(kOneLevel));
  const fs::path data = home() / ".local/share";
  const fs::path config = home() / ".config";
  const Argv expected = {"/n", m_folder.string()};
  const std::string name = "Save Directory List - Foliant";
  std::size_t starts = 0;

  struct Format {
    const char* label;
    fs::path file;
    // Checks the file as its readers do; runs the entry on the folder as the file manager
    // does and gives the program's arguments.
    std::function<void(const fs::path&)> check;
    std::function<Argv()> run;
  };
  const auto runScript = [&](const fs::path& script) {
    // As Nautilus and Caja do: the chosen folder's name relative to the current folder; an
    // absolute path; nothing, for the current folder itself.
    for (const auto& [folder, argument] : {std::pair{m_folder.parent_path(), m_folder.filename().string()},
                                           std::pair{m_temp.path(), m_folder.string()}, std::pair{m_folder, std::string()}}) {
      const std::string command = "cd " + test::shellQuoted(folder) + " && " + test::shellQuoted(script) +
                                  (argument.empty() ? "" : " " + test::shellQuoted(argument));
      EXPECT_EQ(test::runCommandCapturing(command).exitCode, 0) << command;
      EXPECT_EQ(programArguments(++starts), expected) << "from " << folder << " with " << argument;
    }
    // A file chosen among the folders is left out.
    test::writeFile(m_temp / "a file", "x");
    EXPECT_EQ(test::runCommandCapturing(test::shellQuoted(script) + " " + test::shellQuoted(m_temp / "a file")).exitCode, 0);
    EXPECT_EQ(m_opened.calls().size(), starts);
    return expected;
  };
  const auto checkScript = [](const fs::path& script) {
    EXPECT_EQ(test::runCommandCapturing("sh -n " + test::shellQuoted(script)).exitCode, 0);
    struct stat info {};
    ASSERT_EQ(::stat(script.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);
  };
  const std::vector<Format> formats = {
      {"Dolphin service menu", data / "kio/servicemenus/foliantpro-save-directory-list.desktop",
       [](const fs::path& file) {
         // The validator knows Service only as KDE's own type: the two keys a service menu
         // needs are the only complaints it may have.
         const test::CommandResult validated = test::runCommandCapturing("desktop-file-validate " + test::shellQuoted(file));
         std::string errors;
         for (std::size_t start = 0, end; (end = validated.out.find('\n', start)) != std::string::npos; start = end + 1) {
           const std::string line = validated.out.substr(start, end - start);
           if (line.find("but the type is \"Service\" while this key is only valid for type \"Application\"") ==
                   std::string::npos ||
               (line.find("\"MimeType\"") == std::string::npos && line.find("\"Actions\"") == std::string::npos))
             errors += line + "\n";
         }
         EXPECT_EQ(errors, "");
         EXPECT_EQ(keyFileValue(file, "Desktop Entry", "Type"), "Service");
         EXPECT_EQ(keyFileValue(file, "Desktop Entry", "Actions"), "foliantpro-save-directory-list;");
         EXPECT_EQ(keyFileValue(file, "Desktop Action foliantpro-save-directory-list", "Name"),
                   "Save Directory List - Foliant");
         struct stat info {};
         ASSERT_EQ(::stat(file.c_str(), &info), 0);
         EXPECT_TRUE(info.st_mode & S_IXUSR) << "Dolphin reads a user's service menus only when executable";
       },
       [&] {
         const fs::path file = data / "kio/servicemenus/foliantpro-save-directory-list.desktop";
         EXPECT_TRUE(launchDesktopCommand(
             keyFileValue(file, "Desktop Action foliantpro-save-directory-list", "Exec", true), m_folder));
         return programArguments(++starts);
       }},
      {"Nemo action", data / "nemo/actions/foliantpro-save-directory-list.nemo_action",
       [](const fs::path& file) {
         EXPECT_EQ(keyFileValue(file, "Nemo Action", "Name"), "Save Directory List - Foliant");
         EXPECT_EQ(keyFileValue(file, "Nemo Action", "Selection"), "s");
         EXPECT_EQ(keyFileValue(file, "Nemo Action", "Extensions"), "dir;");
         EXPECT_EQ(keyFileValue(file, "Nemo Action", "Quote"), "single");
       },
       [&] {
         // Nemo puts the path in single quotes, a quote inside given as '\'', then parses.
         std::string quoted = "'";
         for (const char c : m_folder.string())
           quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
         quoted += "'";
         const std::string exec =
             keyFileValue(data / "nemo/actions/foliantpro-save-directory-list.nemo_action", "Nemo Action", "Exec");
         Argv argv = parsedCommandLine(withField(exec, 'F', quoted));
         EXPECT_EQ(argv.empty() ? std::string() : argv.front(), m_program.string());
         return argv.empty() ? argv : Argv(argv.begin() + 1, argv.end());
       }},
      {"Nautilus script", data / "nautilus/scripts" / name, checkScript,
       [&] { return runScript(data / "nautilus/scripts" / name); }},
      {"Caja script", config / "caja/scripts" / name, checkScript,
       [&] { return runScript(config / "caja/scripts" / name); }},
      {"Thunar custom action", config / "Thunar/uca.xml",
       [](const fs::path& file) {
         EXPECT_EQ(test::runCommand("xmllint --noout " + test::shellQuoted(file) + " 2>&1; echo $?"), "0\n");
       },
       [&] {
         pugi::xml_document doc;
         EXPECT_TRUE(doc.load_file((config / "Thunar/uca.xml").c_str()));
         std::string command;
         for (pugi::xml_node each : doc.child("actions").children("action"))
           if (std::string(each.child_value("unique-id")) == "foliantpro-save-directory-list") {
             command = each.child_value("command");
             EXPECT_TRUE(each.child("directories")) << "offered for folders";
             EXPECT_EQ(std::string(each.child_value("name")), "Save Directory List - Foliant");
           }
         // Thunar puts the path in with GLib's shell quoting, then parses.
         Argv argv = parsedCommandLine(withField(command, 'f', gShellQuoted(m_folder.string())));
         EXPECT_EQ(argv.empty() ? std::string() : argv.front(), m_program.string());
         return argv.empty() ? argv : Argv(argv.begin() + 1, argv.end());
       }},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.label);
    ASSERT_TRUE(fs::is_regular_file(format.file));
    format.check(format.file);
    EXPECT_EQ(format.run(), expected);
  }
  EXPECT_TRUE(entries.pointsHere(kOneLevel));
}

TEST_F(ContextMenuEntriesTest, APercentSignInTheProgramsPathIsNoFieldCode) {
  const std::string program = "/opt/100%f %F %%/foliantpro";
  const ContextMenuEntries entries(ContextMenuPlaces::forUser(), program);
  ASSERT_TRUE(entries.add(kOneLevel));
  const fs::path data = home() / ".local/share";
  const fs::path folder = "/srv/a b";
  // The desktop entry's rules: field codes and "%%" first, then the quoting.
  const std::string exec = keyFileValue(data / "kio/servicemenus/foliantpro-save-directory-list.desktop",
                                        "Desktop Action foliantpro-save-directory-list", "Exec");
  EXPECT_EQ(parsedCommandLine(withField(exec, 'f', gShellQuoted(folder))), (Argv {program, "/n", folder}));
  const std::string nemo = keyFileValue(data / "nemo/actions/foliantpro-save-directory-list.nemo_action", "Nemo Action", "Exec");
  EXPECT_EQ(parsedCommandLine(withField(nemo, 'F', "'/srv/a b'")), (Argv {program, "/n", folder}));
  pugi::xml_document actions;
  ASSERT_TRUE(actions.load_file((home() / ".config/Thunar/uca.xml").c_str()));
  const std::string thunar = actions.child("actions").child("action").child_value("command");
  EXPECT_EQ(parsedCommandLine(withField(thunar, 'f', gShellQuoted(folder))), (Argv {program, "/n", folder}));
}

TEST_F(ContextMenuEntriesTest, OpeningAFolderStaysWithTheProgramItWasWith) {
  // An application entry of earlier versions made every folder open in this program.
  const ContextMenuEntries entries = userEntries();
  test::writeFile(entries.oldApplicationEntry(kOneLevel), "[Desktop Entry]\nType=Application\nName=Old\n"
                                                          "Exec=\"/old/foliantpro\" /n %f\nMimeType=inode/directory;\n");
  ASSERT_EQ(xdgMimeDefaultForFolders(), "foliantpro-save-directory-list.desktop\n") << "the fault this guards against";
  EXPECT_TRUE(entries.hasOldApplicationEntry(kOneLevel));
  EXPECT_FALSE(entries.pointsHere(kOneLevel));

  for (const ContextMenuKind kind : {kOneLevel, kRecursive})
    ASSERT_TRUE(entries.add(kind));
  EXPECT_EQ(xdgMimeDefaultForFolders(), "");
  EXPECT_FALSE(entries.hasOldApplicationEntry(kOneLevel));
  EXPECT_TRUE(entries.pointsHere(kOneLevel));
  EXPECT_FALSE(fs::exists(home() / ".local/share/applications/foliantpro-save-directory-and-subdir-list.desktop"));

  // Removing takes the old entry too.
  test::writeFile(entries.oldApplicationEntry(kRecursive), "[Desktop Entry]\nMimeType=inode/directory;\n");
  ASSERT_TRUE(entries.remove(kRecursive));
  EXPECT_FALSE(entries.hasOldApplicationEntry(kRecursive));
}

struct HomeCase {
  const char* label;
  std::function<void(const fs::path& temp)> prepare;
  bool actionOfTheUser;  // Thunar shows an action of the user's (their own or the defaults)
};

TEST_F(ContextMenuEntriesTest, RemovingBothEntriesLeavesTheHomeAsItWas) {
  const std::string userAction = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
                                 "\t<icon>utilities-terminal</icon>\n\t<name>Mine</name>\n\t<unique-id>1-1</unique-id>\n"
                                 "\t<command>xterm -e 'cd %f'</command>\n\t<patterns>*</patterns>\n\t<directories/>\n"
                                 "</action>\n</actions>\n";
  const std::vector<HomeCase> cases = {
      {"an empty home: even the data and configuration folders are made, and go", [](const fs::path&) {}, false},
      {"the user's own actions, scripts and service menus stay as they were",
       [&](const fs::path& temp) {
         test::writeFile(temp / "home/.config/Thunar/uca.xml", userAction);
         test::writeFile(temp / "home/.local/share/nautilus/scripts/Mine", "#!/bin/sh\n");
         test::writeFile(temp / "home/.local/share/kio/servicemenus/mine.desktop", "[Desktop Entry]\n");
         fs::create_directories(temp / "home/.config/caja/scripts");
       },
       true},
      {"Thunar's defaults: the user's list starts as their copy and goes with our actions",
       [&](const fs::path& temp) { test::writeFile(temp / "system/xdg/Thunar/uca.xml", userAction); }, true},
  };
  for (const HomeCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(home());
    fs::remove_all(m_temp / "system");
    fs::create_directories(home());
    c.prepare(m_temp.path());
    const auto before = treeOf(home());
    const ContextMenuEntries entries = userEntries();
    ASSERT_TRUE(entries.add(kOneLevel));
    ASSERT_TRUE(entries.add(kRecursive));
    const std::string list = test::readFile(home() / ".config/Thunar/uca.xml");
    EXPECT_EQ(list.find("<name>Mine</name>") != std::string::npos, c.actionOfTheUser) << list;
    EXPECT_EQ(test::runCommand("xmllint --noout " + test::shellQuoted(home() / ".config/Thunar/uca.xml") + " 2>&1"), "");
    ASSERT_TRUE(entries.remove(kOneLevel));
    EXPECT_TRUE(entries.pointsHere(kRecursive)) << "the other entry is untouched";
    ASSERT_TRUE(entries.remove(kRecursive));
    EXPECT_FALSE(entries.exists(kOneLevel) || entries.exists(kRecursive));
    EXPECT_EQ(treeOf(home()), before);
  }
}

TEST_F(ContextMenuEntriesTest, RootsEntriesServeEveryUserInTheSharedDataFolder) {
  // Only Dolphin and Nemo read entries of every user; nothing goes to root's own folders.
  const fs::path shared = m_temp / "usr/local/share";
  const ContextMenuEntries entries({shared, {}, {}}, m_program.string());
  EXPECT_TRUE(entries.thunarActionsFile().empty());
  ASSERT_TRUE(entries.add(kRecursive));
  EXPECT_EQ(entries.entryFiles(kRecursive),
            (std::vector<fs::path> {shared / "kio/servicemenus/foliantpro-save-directory-and-subdir-list.desktop",
                                    shared / "nemo/actions/foliantpro-save-directory-and-subdir-list.nemo_action"}));
  for (const fs::path& file : entries.entryFiles(kRecursive))
    EXPECT_NE(test::readFile(file).find(" /y %"), std::string::npos) << file;
  EXPECT_TRUE(entries.pointsHere(kRecursive));
  EXPECT_FALSE(fs::exists(home() / ".local/share"));
  EXPECT_FALSE(fs::exists(home() / ".config"));
  ASSERT_TRUE(entries.remove(kRecursive));
  EXPECT_FALSE(fs::exists(m_temp / "usr"));
}

TEST_F(ContextMenuEntriesTest, AMovedProgramNoLongerMatchesItsEntries) {
  ASSERT_TRUE(ContextMenuEntries(ContextMenuPlaces::forUser(), "/old/place/foliantpro").add(kOneLevel));
  const ContextMenuEntries moved = userEntries();
  EXPECT_TRUE(moved.exists(kOneLevel));
  EXPECT_FALSE(moved.pointsHere(kOneLevel));
  EXPECT_FALSE(moved.exists(kRecursive));
}

struct FailureCase {
  const char* label;
  std::function<void(const fs::path& home)> spoil;
};

TEST_F(ContextMenuEntriesTest, AnEntryThatCannotBeWrittenLeavesNothingAndSpoilsNothing) {
  const std::string brokenList = "<actions><action>not closed";
  const std::vector<FailureCase> cases = {
      {"a file where Nemo's folder belongs", [](const fs::path& h) { test::writeFile(h / ".local/share/nemo", "x"); }},
      {"a file where Thunar's folder belongs", [](const fs::path& h) { test::writeFile(h / ".config/Thunar", "x"); }},
      {"a list of Thunar's that is no list", [&](const fs::path& h) { test::writeFile(h / ".config/Thunar/uca.xml", brokenList); }},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(home());
    fs::create_directories(home());
    c.spoil(home());
    const auto before = treeOf(home());
    const ContextMenuEntries entries = userEntries();
    EXPECT_FALSE(entries.add(kOneLevel));
    EXPECT_FALSE(entries.exists(kOneLevel));
    EXPECT_EQ(treeOf(home()), before);
  }
  // What stands in place of Thunar's list is left as it is and not waited for.
  const fs::path list = home() / ".config/Thunar/uca.xml";
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a named pipe for Thunar's list" : "Thunar's list leads to an endless device");
    fs::remove_all(home());
    fs::create_directories(list.parent_path());
    if (pipe)
      ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
    else
      fs::create_symlink("/dev/zero", list);
    EXPECT_FALSE(userEntries().add(kOneLevel));
    EXPECT_EQ(pipe ? fs::is_fifo(list) : fs::is_symlink(list), true);
  }
  // A program path that no desktop entry or XML file can hold.
  fs::remove_all(home());
  fs::create_directories(home());
  for (const std::string& program : {std::string("/opt/bad\xff/foliantpro"), std::string("/opt/tab\tname/foliantpro"), std::string()}) {
    EXPECT_FALSE(ContextMenuEntries(ContextMenuPlaces::forUser(), program).add(kOneLevel)) << program;
    EXPECT_EQ(treeOf(home()).size(), 0u) << program;
  }
}

} // namespace
