// The desktop install: `cmake --install` into a fresh prefix gives a binary that starts from a
// desktop's menu (entry, icon, AppStream data) and reads its data from that prefix, wherever it is
// started from; --help and --version answer without starting the game.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/shell.h"
#include "tests/temp_folder.h"

namespace kr::test {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = makeTempFolder("install");
    prefix_ = root_ / "usr";
    ShellOutcome r = shell(std::string(KICKROLL_CMAKE) + " --install " + quoted(KICKROLL_BUILD_DIR) +
                           " --prefix " + quoted(prefix_));
    ASSERT_EQ(r.status, 0) << r.out;
    game_ = prefix_ / "bin" / "kickroll";
  }
  void TearDown() override { fs::remove_all(root_); }
  // The installed game, started from a folder far from the build and the source tree.
  ShellOutcome game(const std::string& arguments) {
    return shell("cd " + quoted(root_) + " && " + quoted(game_) + " " + arguments);
  }

  fs::path root_, prefix_, game_;
};

TEST_F(Install, PlacesTheGameItsDataAndItsDesktopEntry) {
  const fs::path share = prefix_ / "share";
  for (const fs::path& file :
       {game_, share / "kickroll/assets/scenes/build-list.json",
        share / "kickroll/assets/prefabs/LevelRig.json", share / "kickroll/assets/settings.json",
        share / "kickroll/generated/sounds/win.wav",
        share / "kickroll/generated/textures/textureWoodBall.png", share / "man/man6/kickroll.6"})
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  // Every size a desktop asks for, each a PNG of its own size.
  for (int size : {16, 32, 48, 64, 128, 256, 512}) {
    const std::string px = std::to_string(size);
    fs::path icon = share / "icons/hicolor" / (px + "x" + px) / "apps/org.kickroll.Kickroll.png";
    std::ifstream in(icon, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(in) << icon;
    auto be32 = [&](int at) {
      return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), size) << icon << " width";
    EXPECT_EQ(be32(20), size) << icon << " height";
  }
  ShellOutcome man =
      shell("man --warnings -E UTF-8 -l " + quoted(share / "man/man6/kickroll.6") + " 2>&1 >/dev/null");
  EXPECT_EQ(man.status, 0) << man.out;
  EXPECT_EQ(man.out, "") << "the man page formats without a warning";
  fs::path entry = share / "applications/org.kickroll.Kickroll.desktop";
  fs::path metainfo = share / "metainfo/org.kickroll.Kickroll.metainfo.xml";
  ShellOutcome valid = shell("desktop-file-validate " + quoted(entry));
  EXPECT_EQ(valid.status, 0) << valid.out;
  std::stringstream text;
  text << std::ifstream(entry).rdbuf();
  EXPECT_NE(text.str().find("\nExec=kickroll\n"), std::string::npos) << "started by name from the PATH";
  EXPECT_NE(text.str().find("\nIcon=org.kickroll.Kickroll\n"), std::string::npos) << "the installed icon";
  EXPECT_NE(text.str().find("\nStartupWMClass=org.kickroll.Kickroll\n"), std::string::npos)
      << "the class the game's window carries";
  ShellOutcome appstream = shell("appstreamcli validate --no-net " + quoted(metainfo));
  EXPECT_EQ(appstream.status, 0) << appstream.out;
  std::stringstream meta;
  meta << std::ifstream(metainfo).rdbuf();
  EXPECT_NE(meta.str().find("version=\"" KICKROLL_VERSION "\""), std::string::npos)
      << "the release is the build's";
  EXPECT_NE(meta.str().find("<content_attribute id=\"money-advertising\">"), std::string::npos)
      << "the rating declares the adverts";
  EXPECT_NE(meta.str().find("<developer_name>"), std::string::npos);
  // The binary names no folder of the machine that built it: not the build folder (debug info),
  // not the source's assets, not a source file's full path.
  const fs::path source = fs::path(KICKROLL_TEST_DIR).parent_path();
  ShellOutcome found =
      shell("strings -a " + quoted(game_) + " | grep -F " + quoted(fs::path(source.string() + "/")));
  std::istringstream lines(found.out);
  std::string leaks;
  for (std::string line; std::getline(lines, line);) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
    // GCC's sanitizers record each source file's full path for their reports and ignore
    // -ffile-prefix-map there, so a sanitizer build names its sources wherever the tree was
    // given to the compiler whole; a release build does not.
    fs::path named = line.substr(line.find(source.string()));
    const std::string ext = named.extension().string();
    if ((ext == ".cpp" || ext == ".h") && fs::is_regular_file(named)) continue;
#endif
    leaks += line + "\n";
  }
  EXPECT_EQ(leaks, "") << "the binary names folders of the machine that built it";
}

// A linked build names the libraries it needs, so a package's dependencies are found from the
// binary, and opens none by name; one built to open them late names none of them.
TEST_F(Install, TheBinaryNamesTheLibrariesItNeeds) {
  ShellOutcome needed = shell("readelf -d " + quoted(game_) + " | grep NEEDED");
  ASSERT_EQ(needed.status, 0) << needed.out;
  const bool linked = !KICKROLL_LIBRARIES_OPENED_LATE;
  for (const char* library :
       {"[libSDL2-2.0.so.0]", "[libSDL2_mixer-2.0.so.0]", "[libepoxy.so.0]", "[libfontconfig.so.1]"})
    EXPECT_EQ(needed.out.find(library) != std::string::npos, linked) << library << " in\n" << needed.out;
  EXPECT_NE(needed.out.find("[libsqlite3.so.0]"), std::string::npos) << "the system's SQLite";
  ShellOutcome resolved = shell("ldd " + quoted(game_));
  ASSERT_EQ(resolved.status, 0) << resolved.out;
  EXPECT_EQ(resolved.out.find("not found"), std::string::npos) << resolved.out;
  ShellOutcome imports = shell("nm -D --undefined-only " + quoted(game_) + " | grep -w dlopen");
  EXPECT_EQ(imports.status == 0, !linked) << "dlopen imported: " << imports.out;
}

TEST_F(Install, TheInstalledGameRunsHeadlessOnItsOwnData) {
  std::ofstream(root_ / "script") << "frames 5\nload ShopScene\nframes 5\nscreenshot "
                                  << (root_ / "shop.png").string() << "\nstate\n";
  ShellOutcome r =
      game("--headless --prefs " + quoted(root_ / "prefs.db") + " --script " + quoted(root_ / "script"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(R"("scene":{"name":"ShopScene")"), std::string::npos) << r.out.substr(0, 400);
  EXPECT_EQ(r.out.find("could not be read"), std::string::npos)
      << "every texture found: " << r.out.substr(0, 400);
  EXPECT_TRUE(fs::is_regular_file(root_ / "shop.png"));

  // Proof that the scenes come from the prefix: a broken installed scene is named by its path.
  fs::path menu = prefix_ / "share/kickroll/assets/scenes/Menu.json";
  std::ofstream(menu) << "{ broken";
  ShellOutcome broken = game("--headless --prefs " + quoted(root_ / "prefs.db") + " < /dev/null");
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.out.find(menu.lexically_normal().string()), std::string::npos) << broken.out;
}

TEST_F(Install, HelpAndVersionAnswerAndExit) {
  ShellOutcome help = game("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: kickroll", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  ShellOutcome version = game("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kickroll " KICKROLL_VERSION "\n");
  ShellOutcome bad = game("--jump");
  EXPECT_EQ(bad.status, 2) << "an unknown option is still refused";
  EXPECT_NE(bad.out.find("unknown option \"--jump\""), std::string::npos);
}

}  // namespace
}  // namespace kr::test
