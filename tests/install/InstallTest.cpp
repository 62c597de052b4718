// What `cmake --install` puts into a prefix: the program, its property module, its launcher,
// icons, AppStream metadata and manual, each accepted by the tool the desktop itself uses to read it.
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <unistd.h>

#include <QImage>

#include <gtest/gtest.h>

#include <string>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class InstalledProgram : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_prefix = new test::TempFolder;
    const test::CommandResult install = test::runCommandCapturing(
        std::string(FOLIANT_CMAKE_COMMAND) + " --install " FOLIANT_BINARY_DIR " --prefix " +
        test::shellQuoted(s_prefix->path()));
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  }
  static void TearDownTestSuite() {
    delete s_prefix;
    s_prefix = nullptr;
  }
  static fs::path prefix() { return s_prefix->path(); }

  // A validator's run on an installed file: it must exist and be accepted.
  static void expectAccepted(const std::string& command, const fs::path& file) {
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    const test::CommandResult run = test::runCommandCapturing(command + " " + test::shellQuoted(file));
    EXPECT_EQ(run.exitCode, 0) << command << ":\n" << run.out << run.err;
  }

  static test::TempFolder* s_prefix;
};

test::TempFolder* InstalledProgram::s_prefix = nullptr;

TEST_F(InstalledProgram, LauncherMetadataAndManualPassTheirValidators) {
  const fs::path launcher = prefix() / "share/applications/foliantpro.desktop";
  expectAccepted("desktop-file-validate", launcher);
  const std::string entry = test::readFile(launcher);
  // The menu shows the product's name and icon; StartupWMClass is the class of its windows.
  for (const char* key : {"\nName=FoliantPro\n", "\nIcon=foliantpro\n", "\nExec=foliantpro\n",
                          "\nStartupWMClass=FoliantPro\n", "\nCategories=Utility;FileTools;\n"})
    EXPECT_NE(entry.find(key), std::string::npos) << key;

  const fs::path metainfo = prefix() / "share/metainfo/example.northvale.foliantpro.metainfo.xml";
  expectAccepted("appstreamcli validate --no-net", metainfo);
  EXPECT_NE(test::readFile(metainfo).find("<launchable type=\"desktop-id\">foliantpro.desktop</launchable>"),
            std::string::npos);

  const fs::path manual = prefix() / "share/man/man1/foliantpro.1.gz";
  ASSERT_TRUE(fs::is_regular_file(manual));
  const test::CommandResult man = test::runCommandCapturing("MANWIDTH=80 man --warnings -l " + test::shellQuoted(manual));
  EXPECT_EQ(man.exitCode, 0);
  EXPECT_EQ(man.err, "") << "groff warns";
  for (const char* named : {"/y FOLDER", "FoliantPro.xml", "Thunar/uca.xml", "--version"})
    EXPECT_NE(man.out.find(named), std::string::npos) << named;
}

TEST_F(InstalledProgram, IconsAreTheScalableDrawingAndEverySize) {
  const fs::path icons = prefix() / "share/icons/hicolor";
  const std::string svg = test::readFile(icons / "scalable/apps/foliantpro.svg");
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  const test::CommandResult wellFormed =
      test::runCommandCapturing("xmllint --noout " + test::shellQuoted(icons / "scalable/apps/foliantpro.svg"));
  EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.err;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const QImage png(QString::fromStdString((icons / name / "apps/foliantpro.png").string()), "PNG");
    ASSERT_FALSE(png.isNull()) << name;
    EXPECT_EQ(png.size(), QSize(size, size)) << name;
    // Transparent corners around an opaque middle: a drawing, not a blank square.
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0) << name;
    EXPECT_EQ(qAlpha(png.pixel(size / 2, size / 2)), 255) << name;
  }
}

TEST_F(InstalledProgram, ProgramAnswersFromItsPrefixAlone) {
  const fs::path program = prefix() / "bin/foliantpro";
  ASSERT_TRUE(fs::is_regular_file(program));
  // No search path into the build folder survives the installation.
  const std::string dynamic = test::runCommand("readelf -d " + test::shellQuoted(program));
  EXPECT_EQ(dynamic.find("RUNPATH"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("RPATH"), std::string::npos) << dynamic;
  const test::CommandResult version =
      test::runCommandCapturing("cd / && env -u DISPLAY -u WAYLAND_DISPLAY " + test::shellQuoted(program) + " --version");
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out, "FoliantPro 2.1\n");
}

// The property libraries (and the dozens of libraries they pull in) are not loaded at start:
// the program finds their module and its helper program in its prefix's lib/foliantpro when
// a column needs them.
TEST_F(InstalledProgram, PropertyModuleAndHelperLieWhereTheProgramLooksAndOnlyTheyLinkTheLibraries) {
  const fs::path module = prefix() / "lib/foliantpro/foliantpro-props.so";
  ASSERT_TRUE(fs::is_regular_file(module));
  const std::string moduleDynamic = test::runCommand("readelf -d --dyn-syms -W " + test::shellQuoted(module));
  EXPECT_EQ(moduleDynamic.find("RUNPATH"), std::string::npos) << moduleDynamic;
  EXPECT_NE(moduleDynamic.find("foliantCreateLibraryProviders_v1"), std::string::npos) << moduleDynamic;
  EXPECT_NE(moduleDynamic.find("libtag.so"), std::string::npos) << moduleDynamic;
  // The helper processes that read properties lie there too, and run from there.
  const fs::path helper = prefix() / "lib/foliantpro/foliantpro-props-helper";
  ASSERT_EQ(::access(helper.c_str(), X_OK), 0) << helper;
  EXPECT_EQ(test::runCommand("readelf -d " + test::shellQuoted(helper)).find("RUNPATH"), std::string::npos);
  EXPECT_EQ(test::runCommand(test::shellQuoted(helper) + " </dev/null; echo status=$?"), "status=0\n")
      << "a helper whose program is gone ends by itself";
  // Neither the program nor the helper links the libraries: the helper loads each kind's
  // readers, a module beside it with its own libraries, when a file of that kind comes.
  const std::string programDynamic = test::runCommand("readelf -d " + test::shellQuoted(prefix() / "bin/foliantpro"));
  const std::string helperDynamic = test::runCommand("readelf -d " + test::shellQuoted(helper));
  for (const char* library : {"libtag.so", "libexiv2.so", "libmediainfo.so", "libpoppler", "libzip.so"}) {
    EXPECT_EQ(programDynamic.find(library), std::string::npos) << library;
    EXPECT_EQ(helperDynamic.find(library), std::string::npos) << library;
  }
  for (const auto& [kind, library] : {std::pair{"documents", "libpoppler"}, std::pair{"pictures", "libexiv2.so"},
                                      std::pair{"music", "libtag.so"}, std::pair{"video", "libmediainfo.so"}}) {
    const fs::path kindModule = prefix() / "lib/foliantpro" / (std::string("foliantpro-props-") + kind + ".so");
    ASSERT_TRUE(fs::is_regular_file(kindModule)) << kindModule;
    const std::string kindDynamic = test::runCommand("readelf -d --dyn-syms -W " + test::shellQuoted(kindModule));
    EXPECT_NE(kindDynamic.find(library), std::string::npos) << kind;
    EXPECT_NE(kindDynamic.find("foliantCreateHelperKindProvider_v1"), std::string::npos) << kind;
    EXPECT_EQ(kindDynamic.find("RUNPATH"), std::string::npos) << kind;
  }
}

// The Debian package as cpack makes it: the copyright file, a compressed manual and
// changelog, and no error from lintian, Debian's own check of a package.
TEST(DebianPackage, LintianFindsNoError) {
  FOLIANT_REQUIRE_TOOLS("lintian", "dpkg-dev");
  const test::TempFolder packages;
  const test::CommandResult made = test::runCommandCapturing(
      std::string(FOLIANT_CPACK_COMMAND) + " -G DEB --config " FOLIANT_BINARY_DIR "/CPackConfig.cmake -B " +
      test::shellQuoted(packages.path()));
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  const fs::path deb = packages / "foliantpro_2.1_amd64.deb";
  ASSERT_TRUE(fs::is_regular_file(deb)) << made.out;
  const std::string contents = test::runCommand("dpkg-deb -c " + test::shellQuoted(deb));
  for (const char* file : {"./usr/share/doc/foliantpro/copyright", "./usr/share/doc/foliantpro/changelog.gz",
                           "./usr/share/man/man1/foliantpro.1.gz"})
    EXPECT_NE(contents.find(file), std::string::npos) << file;
  const test::CommandResult lintian =
      test::runCommandCapturing("lintian --tag-display-limit 0 " + test::shellQuoted(deb) + " 2>&1");
  EXPECT_EQ(lintian.out.find("\nE: "), std::string::npos) << lintian.out;
  EXPECT_NE(lintian.out.rfind("E: ", 0), 0u) << lintian.out;
  EXPECT_EQ(lintian.exitCode, 0) << lintian.out;
}

} // namespace
