/*
 * Writes a folder from which a static web server can serve a game to a browser.
 * RunExportWebCommand settles the arguments, the game check and the packing first and only then
 * makes the output folder, so a game that is refused leaves nothing behind. After that it copies
 * the engine files and writes game.pack and the page's options. Each failure prints to stderr and
 * returns at once: 2 for a bad option or a game directory that does not exist, 1 for the rest.
 */
#include "app/export_web.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "authoring/check/game_check.h"
#include "authoring/shared/findings.h"
#include "authoring/shared/folders.h"
#include "port/options/player_options.h"
#include "support/atomic_file.h"
#include "support/platform/web/game_pack.h"

namespace pointclick {

namespace fs = std::filesystem;

namespace {

// Gives the first name in kWebEngineFiles that is no regular file in `dir`, or nullptr when all
// are there. A lookup that fails counts as missing too, because is_regular_file returns false
// then. The names are string literals, so the caller may keep the pointer.
const char* MissingEngineFile(const fs::path& dir) {
  std::error_code ec;
  for (const char* name : kWebEngineFiles) {
    if (!fs::is_regular_file(dir / name, ec)) return name;
  }
  return nullptr;
}

// Replaces whatever `bytes` held. A file that cannot be opened gives false and no bytes; an empty
// file gives true and no bytes, so the result and not the size tells them apart.
bool ReadAll(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && in.is_open();
}

// "2.1 MB", "14.0 KB", "912 bytes".
std::string SizeText(std::size_t bytes) {
  constexpr double kKilobyte = 1024.0;
  constexpr std::size_t kMegabyte = std::size_t{1} << 20;
  char text[32];
  // The unit is chosen before rounding: 1536 gives "1.5 KB", while 1048575, one byte short of a
  // megabyte, still counts as kilobytes and prints "1024.0 KB".
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%zu bytes", bytes);
  } else if (bytes < kMegabyte) {
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / kKilobyte);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / static_cast<double>(kMegabyte));
  }
  return text;
}

}  // namespace

fs::path FindWebBuild() {
  std::error_code ec;
  // On Linux this link names the running executable, so the search depends neither on the current
  // directory nor on how the program was started.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path bin = exe.parent_path();
  // The first folder that holds every engine file wins; one that holds only some is passed over.
  // The ".." parts are resolved only for the path returned.
  for (const fs::path& candidate :
       {bin / ".." / "web" / "site", bin / ".." / "share" / "pointclick" / "web"}) {
    if (MissingEngineFile(candidate) == nullptr) return fs::weakly_canonical(candidate, ec);
  }
  return {};
}

int RunExportWebCommand(const std::string& game, const std::string& out, const std::string& webBuild,
                        const std::string& version, const std::vector<std::string>& options) {
  // The page's options as the program would take them, each as given.
  nlohmann::json pageOptions = nlohmann::json::object();
  for (const std::string& assignment : options) {
    OptionLayer layer;
    // The parse serves only to refuse a bad assignment: `layer` is dropped, and the page gets the
    // text as it was typed.
    if (const auto problem = ParseOptionAssignment(assignment, layer)) {
      std::cerr << "pointclick: --option " << assignment << ": " << *problem << '\n';
      return 2;
    }
    // Only the first '=' splits, so a value may hold more of them: "a=b=c" gives key "a" and value
    // "b=c". A key given twice keeps its last value.
    const std::size_t eq = assignment.find('=');
    pageOptions[assignment.substr(0, eq)] = assignment.substr(eq + 1);
  }
  std::error_code ec;
  if (!fs::is_directory(game, ec)) {
    std::cerr << "pointclick: no game directory named " << game << '\n';
    return 2;
  }
  // An export inside the game would be packed with the game by the next one.
  if (authoring::FolderWithin(out, game)) {
    std::cerr << "error: " << out << ": the output folder lies inside the game; refusing to write into it\n";
    return 1;
  }
  const fs::path engine = webBuild.empty() ? FindWebBuild() : fs::path(webBuild);
  if (engine.empty()) {
    std::cerr << "error: no web build of the engine next to this program; build it with `make web` "
                 "(or name one with --web-build DIR)\n";
    return 1;
  }
  // A folder named with --web-build has not been looked at until here, so this is where an
  // incomplete one is refused by the name of its first missing file.
  if (const char* missing = MissingEngineFile(engine)) {
    std::cerr << "error: " << (engine / missing).string()
              << ": missing from the web build; build it with `make web`\n";
    return 1;
  }

  authoring::Findings findings;
  authoring::CheckGame(game, findings);
  // Every finding is printed, but only errors stop the export; a game with mere warnings goes on.
  for (const auto& finding : findings.list()) std::cerr << authoring::FormatFinding(finding) << '\n';
  if (findings.HasErrors()) {
    std::cerr << authoring::SummaryLine("export-web", findings) << "; nothing written to " << out << '\n';
    return 1;
  }

  // The files the engine reads and nothing else: no hidden file, no file
  // that happens to lie in the folder, nothing a link leads to outside it.
  const std::vector<std::string> files = authoring::FilesOfGame(game);
  // The whole pack is built in memory before the output folder is touched, so a packing error
  // leaves no half-made export.
  std::vector<std::uint8_t> pack;
  try {
    pack = PackGameFiles(game, files, version);
  } catch (const GamePackError& err) {
    std::cerr << "error: " << err.what() << '\n';
    return 1;
  }
  fs::create_directories(out, ec);
  if (ec) {
    std::cerr << "error: cannot make " << out << ": " << ec.message() << '\n';
    return 1;
  }
  std::string error;
  // For a first export the target does not exist yet; equivalent then reports through `ec` and
  // returns false, so the file is copied. That `ec` is deliberately not looked at.
  for (const char* name : kWebEngineFiles) {
    // Exporting into the web build itself (as the build does for the demo)
    // leaves its files in place.
    if (fs::equivalent(engine / name, fs::path(out) / name, ec)) continue;
    std::vector<std::uint8_t> bytes;
    if (!ReadAll(engine / name, bytes)) {
      std::cerr << "error: cannot read " << (engine / name).string() << '\n';
      return 1;
    }
    if (!WriteAtomicFile(fs::path(out) / name, bytes, error)) {
      std::cerr << "error: " << error << '\n';
      return 1;
    }
  }
  if (!WriteAtomicFile(fs::path(out) / "game.pack", pack, error)) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  const std::string optionsText = pageOptions.dump(2) + "\n";
  if (!WriteAtomicFile(fs::path(out) / kPageOptionsFile,
                       std::vector<std::uint8_t>(optionsText.begin(), optionsText.end()), error)) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  std::cout << "packed " << files.size() << (files.size() == 1 ? " file, " : " files, ")
            << SizeText(pack.size()) << '\n';
  std::cout << "exported " << game << " to " << out
            << ": serve that folder with any static web server and open "
            << "index.html\n";
  return 0;
}

}  // namespace pointclick
