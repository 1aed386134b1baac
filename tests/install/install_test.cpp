// pointclick installed like any program: `cmake --install` of this build
// into a DESTDIR, the installed program playing the installed demo from a
// folder that holds no game, the Debian package's file list and
// dependencies, the man page against --help, the desktop entry and
// metadata against the installed files, and the icons against their
// generator.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/golden.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = TestDataDir().parent_path().parent_path();
constexpr const char* kPrefix = "usr";

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool HaveTool(const std::string& name) { return Shell("command -v " + name + " > /dev/null 2>&1") == 0; }

// Every file a player's desktop needs, below the prefix.
const std::vector<std::string> kInstalledFiles = {
    "bin/pointclick",
    "share/pointclick/demo/default.inv",
    "share/pointclick/demo/Font.bs2",
    "share/pointclick/demo/Levels/0.lvl",
    "share/applications/pointclick.desktop",
    "share/metainfo/io.github.pointclick.metainfo.xml",
    "share/man/man6/pointclick.6",
    "share/icons/hicolor/16x16/apps/pointclick.png",
    "share/icons/hicolor/32x32/apps/pointclick.png",
    "share/icons/hicolor/48x48/apps/pointclick.png",
    "share/icons/hicolor/64x64/apps/pointclick.png",
    "share/icons/hicolor/128x128/apps/pointclick.png",
    "share/icons/hicolor/256x256/apps/pointclick.png",
};

// This build installed once into a DESTDIR with the prefix /usr, as the
// package lays it out.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    rc_ = Shell("DESTDIR='" + (dir_->path() / "root").string() + "' '" POINTCLICK_CMAKE "' --install '" +
                POINTCLICK_BUILD_DIR + "' --prefix /usr > '" + (dir_->path() / "install.log").string() +
                "' 2>&1");
  }
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override {
    ASSERT_EQ(rc_, 0) << "cmake --install failed:\n" << ReadFile(dir_->path() / "install.log");
  }
  static fs::path Prefix() { return dir_->path() / "root" / kPrefix; }
  static const fs::path& Dir() { return dir_->path(); }

 private:
  static inline std::unique_ptr<TempDir> dir_;
  static inline int rc_ = -1;
};

TEST_F(Installed, HoldsTheProgramGameDesktopEntryIconsAndManPage) {
  for (const std::string& file : kInstalledFiles) {
    EXPECT_TRUE(fs::is_regular_file(Prefix() / file)) << file << " is not installed";
  }
  const auto perms = fs::status(Prefix() / "bin" / "pointclick").permissions();
  EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << "the program is executable by everyone";
}

// `pointclick` alone, found on the PATH and started in a folder without a
// game, plays the demo installed beside it: the walkthrough reaches the
// committed dumps, every value equal.
TEST_F(Installed, PlaysTheInstalledDemoFromAFolderWithoutAGame) {
  const fs::path elsewhere = Dir() / "elsewhere";
  fs::create_directories(elsewhere);
  const int rc = Shell("cd '" + elsewhere.string() + "' && PATH='" + (Prefix() / "bin").string() +
                       "':\"$PATH\" pointclick --headless --input '" +
                       (TestDataDir() / "demo" / "walkthrough.txt").string() + "' > run.log 2>&1");
  ASSERT_EQ(rc, 0) << ReadFile(elsewhere / "run.log");
  for (const char* name : {"walk_door.json", "walk_level1.json", "walk_dialogue.json", "final.json"}) {
    EXPECT_EQ(CompareWithCommittedDump(elsewhere / name, TestDataDir() / "demo" / "walkthrough" / name), "");
  }
}

// The value of KEY= in a desktop entry; empty when it has none.
std::string DesktopValue(const std::string& entry, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(entry, m, std::regex("(^|\n)" + key + "=([^\n]*)"))) return "";
  return m[2];
}

// The desktop entry starts the installed program and shows the installed
// icon, in the Game menu; the metadata names the entry.
TEST_F(Installed, DesktopEntryAndMetadataNameTheInstalledFiles) {
  const std::string entry = ReadFile(Prefix() / "share/applications/pointclick.desktop");
  ASSERT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_EQ(DesktopValue(entry, "Type"), "Application");
  EXPECT_FALSE(DesktopValue(entry, "Name").empty());
  EXPECT_FALSE(DesktopValue(entry, "Comment").empty());
  const std::string exec = DesktopValue(entry, "Exec");
  EXPECT_TRUE(fs::is_regular_file(Prefix() / "bin" / exec))
      << "Exec=" << exec << " is not an installed program";
  const std::string icon = DesktopValue(entry, "Icon");
  for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
    EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/icons/hicolor" / size / "apps" / (icon + ".png")))
        << "Icon=" << icon << " at " << size;
  }
  const std::string categories = DesktopValue(entry, "Categories");
  for (const char* category : {"Game;", "AdventureGame;"}) {
    EXPECT_NE(categories.find(category), std::string::npos) << "Categories=" << categories;
  }
  if (HaveTool("desktop-file-validate")) {
    EXPECT_EQ(Shell("desktop-file-validate '" +
                    (Prefix() / "share/applications/pointclick.desktop").string() + "'"),
              0);
  }

  const fs::path metainfo = Prefix() / "share/metainfo/io.github.pointclick.metainfo.xml";
  std::smatch m;
  const std::string xml = ReadFile(metainfo);
  ASSERT_TRUE(std::regex_search(xml, m, std::regex("<launchable type=\"desktop-id\">([^<]*)</launchable>")));
  EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/applications" / m[1].str()))
      << "the metadata launches " << m[1];
  if (!HaveTool("appstreamcli")) {
    std::cout << "appstreamcli is not installed: the metadata is not validated\n";
    return;
  }
  const fs::path log = Dir() / "appstream.log";
  EXPECT_EQ(Shell("appstreamcli validate --no-net '" + metainfo.string() + "' > '" + log.string() + "' 2>&1"),
            0)
      << ReadFile(log);
}

// The Debian package holds what the install does, below /usr, and depends
// on the libraries the program links.
TEST(Package, HoldsTheInstalledFilesAndDependsOnTheLibraries) {
  if (!HaveTool("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed: the Debian package is not built";
  TempDir dir;
  const fs::path log = dir.path() / "cpack.log";
  ASSERT_EQ(
      Shell("cd '" + dir.path().string() + "' && '" POINTCLICK_CPACK "' --config '" + POINTCLICK_BUILD_DIR +
            "/CPackConfig.cmake' -B '" + dir.path().string() + "' > '" + log.string() + "' 2>&1"),
      0)
      << ReadFile(log);
  fs::path deb;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << "no .deb written:\n" << ReadFile(log);
  EXPECT_EQ(deb.filename().string().rfind("pointclick_", 0), 0u) << deb;

  ASSERT_EQ(Shell("dpkg-deb -c '" + deb.string() + "' > '" + (dir.path() / "files.txt").string() + "'"), 0);
  std::set<std::string> files;
  std::istringstream listing(ReadFile(dir.path() / "files.txt"));
  for (std::string line; std::getline(listing, line);) {
    const auto at = line.find(" ./");
    if (at != std::string::npos) files.insert(line.substr(at + 3));
  }
  for (const std::string& file : kInstalledFiles) {
    EXPECT_TRUE(files.count(std::string(kPrefix) + "/" + file)) << file << " is not in the package";
  }

  ASSERT_EQ(
      Shell("dpkg-deb -f '" + deb.string() + "' Depends > '" + (dir.path() / "depends.txt").string() + "'"),
      0);
  const std::string depends = ReadFile(dir.path() / "depends.txt");
  for (const char* library : {"libsdl2-", "libpng16-", "zlib1g", "libstdc++6"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << "Depends: " << depends;
  }
}

// The options and subcommands a list names: "--name" and "-h" words, and
// the subcommands as the first word of a line in their part.
struct CommandLine {
  std::set<std::string> options;
  std::set<std::string> subcommands;
};

void AddOptions(const std::string& text, std::set<std::string>& options) {
  static const std::regex kOption("(^|[^a-z0-9-])(--?[a-z][a-z0-9-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kOption); it != std::sregex_iterator(); ++it)
    options.insert((*it)[2]);
}

CommandLine FromHelp(const std::string& help) {
  CommandLine c;
  std::istringstream lines(help);
  std::string part;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != ' ') {
      part = line;
    } else if (part == "Options:" && line.rfind("  -", 0) == 0) {
      // The option's words, before its description.
      const auto gap = line.find("  ", 2);
      AddOptions(line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2), c.options);
    } else if (part == "Subcommands:" && line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
      c.subcommands.insert(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return c;
}

// The tags of the man page's OPTIONS and SUBCOMMANDS entries (the line after
// each .TP), with roff's escaped hyphens and fonts taken out.
CommandLine FromManPage(const std::string& roff) {
  CommandLine c;
  std::istringstream lines(roff);
  std::string section;
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
    if (line == ".TP") {
      tag = true;
      continue;
    }
    if (!tag) continue;
    tag = false;
    line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ )"), "");
    line = std::regex_replace(line, std::regex("\""), "");
    if (section == "OPTIONS") {
      // The option words, not the argument's name.
      std::istringstream words(line);
      for (std::string word; words >> word;)
        if (word.rfind("-", 0) == 0) AddOptions(word, c.options);
    } else if (section == "SUBCOMMANDS") {
      c.subcommands.insert(line.substr(0, line.find(' ')));
    }
  }
  return c;
}

std::string Listed(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += " " + n;
  return out;
}

// The man page describes the command line the program has: every option
// and subcommand of --help has its entry, and no entry names one the program
// lacks.
TEST(ManPage, DescribesEveryOptionAndSubcommandOfTheHelp) {
  TempDir dir;
  ASSERT_EQ(RunProgramIn(dir.path(), "--help"), 0);
  const CommandLine help = FromHelp(ReadFile(dir.path() / "run.log"));
  ASSERT_TRUE(help.options.count("--headless") && help.subcommands.count("build")) << "the help is read";
  const CommandLine man = FromManPage(ReadFile(kRoot / "docs" / "pointclick.6"));
  std::set<std::string> missing, extra;
  for (const auto* pair : {&help.options, &help.subcommands}) {
    const auto& inMan = pair == &help.options ? man.options : man.subcommands;
    for (const std::string& n : *pair)
      if (!inMan.count(n)) missing.insert(n);
    const auto& inHelp = *pair;
    for (const std::string& n : inMan)
      if (!inHelp.count(n)) extra.insert(n);
  }
  EXPECT_TRUE(missing.empty()) << "docs/pointclick.6 has no entry for:" << Listed(missing);
  EXPECT_TRUE(extra.empty()) << "docs/pointclick.6 describes what --help does not list:" << Listed(extra);
}

// A PNG as 8-bit RGBA rows; empty when it cannot be read.
std::vector<std::uint8_t> ReadRgba(const fs::path& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return rgba;
}

// The committed icons are the generator's own, pixel for pixel, each of the
// size its folder names, with a transparent outside.
TEST(Icons, AreTheGeneratorsOwn) {
  TempDir dir;
  ASSERT_EQ(Shell("'" POINTCLICK_ICONS "' '" + dir.path().string() + "'"), 0) << "the icon generator failed";
  const fs::path committed = kRoot / "data" / "icons" / "hicolor";
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path rel = fs::path(name) / "apps" / "pointclick.png";
    int w = 0, h = 0, gw = 0, gh = 0;
    const std::vector<std::uint8_t> want = ReadRgba(committed / rel, w, h);
    const std::vector<std::uint8_t> got = ReadRgba(dir.path() / "hicolor" / rel, gw, gh);
    ASSERT_FALSE(want.empty()) << rel << " is not committed";
    EXPECT_EQ(w, size) << rel;
    EXPECT_EQ(h, size) << rel;
    EXPECT_EQ(want[3], 0) << rel << ": the corner is transparent";
    EXPECT_TRUE(got == want && gw == w && gh == h)
        << rel << " differs from what authoring/art/app_icon.cpp draws (run pointclick_icons data/icons)";
  }
}

}  // namespace
}  // namespace pointclick::testing
