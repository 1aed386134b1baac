/*
 * Turns a game directory into a folder for static web hosting. The command settles where the
 * engine's files come from, checks the game and packs it in memory, and only then makes the output
 * folder. The engine files are written there first and the pack last. A step that fails prints its
 * reason to stderr and ends the run with a non-zero status.
 */
#include "app/export_web.h"

#include <fstream>
#include <iostream>
#include <system_error>
#include <vector>

#include "authoring/check/game_check.h"
#include "authoring/shared/findings.h"
#include "support/platform/web/game_pack.h"

namespace pointclick {

namespace fs = std::filesystem;

namespace {

// Gives the first name in kWebEngineFiles that is not a regular file in dir, or null when the set
// is complete. A lookup error counts as missing.
const char* MissingEngineFile(const fs::path& dir) {
  std::error_code ec;
  for (const char* name : kWebEngineFiles) {
    if (!fs::is_regular_file(dir / name, ec)) return name;
  }
  return nullptr;
}

// Writes bytes through a temporary file renamed into place, so that an
// interrupted export never leaves a half-written file under the real name.
bool WriteAtomically(const fs::path& path, const std::vector<char>& bytes, std::string& error) {
  const fs::path temporary = path.string() + ".tmp";
  {
    // The inner scope closes the stream before the rename. The flush comes before the test so that
    // a failed write of buffered bytes is noticed too.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    // The message is built before the removal below, which overwrites ec.
    error = "cannot write " + path.string() + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

bool ReadAll(const fs::path& path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file is a success with no bytes; is_open tells it from one that could not be opened.
  return !in.bad() && in.is_open();
}

}  // namespace

fs::path FindWebBuild() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path bin = exe.parent_path();
  // The first candidate holding the full set of files wins, so a partly built site is passed over
  // for an installed one.
  for (const fs::path& candidate :
       {bin / ".." / "web" / "site", bin / ".." / "share" / "pointclick" / "web"}) {
    if (MissingEngineFile(candidate) == nullptr) return fs::weakly_canonical(candidate, ec);
  }
  return {};
}

// Returns 2 when the game directory does not exist, 1 for later failures and 0 on success.
int RunExportWebCommand(const std::string& game, const std::string& out, const std::string& webBuild) {
  std::error_code ec;
  if (!fs::is_directory(game, ec)) {
    std::cerr << "pointclick: no game directory named " << game << '\n';
    return 2;
  }
  const fs::path engine = webBuild.empty() ? FindWebBuild() : fs::path(webBuild);
  if (engine.empty()) {
    std::cerr << "error: no web build of the engine next to this program; build it with `make web` "
                 "(or name one with --web-build DIR)\n";
    return 1;
  }
  // Matters for a folder named by the caller: one from FindWebBuild has already passed this test.
  if (const char* missing = MissingEngineFile(engine)) {
    std::cerr << "error: " << (engine / missing).string()
              << ": missing from the web build; build it with `make web`\n";
    return 1;
  }

  authoring::Findings findings;
  authoring::CheckGame(game, findings);
  // Warnings are printed as well, but only errors stop the export.
  for (const auto& finding : findings.list()) std::cerr << authoring::FormatFinding(finding) << '\n';
  if (findings.HasErrors()) {
    std::cerr << authoring::SummaryLine("export-web", findings) << "; nothing written to " << out << '\n';
    return 1;
  }

  std::vector<std::uint8_t> pack;
  try {
    pack = PackGameDirectory(game);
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
  // A failure partway leaves the files already copied in place. A target that does not exist yet
  // is not equivalent to its source, so it is copied.
  for (const char* name : kWebEngineFiles) {
    // Exporting into the web build itself (as the build does for the demo)
    // leaves its files in place.
    if (fs::equivalent(engine / name, fs::path(out) / name, ec)) continue;
    std::vector<char> bytes;
    if (!ReadAll(engine / name, bytes)) {
      std::cerr << "error: cannot read " << (engine / name).string() << '\n';
      return 1;
    }
    if (!WriteAtomically(fs::path(out) / name, bytes, error)) {
      std::cerr << "error: " << error << '\n';
      return 1;
    }
  }
  if (!WriteAtomically(fs::path(out) / "game.pack", std::vector<char>(pack.begin(), pack.end()), error)) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  std::cout << "exported " << game << " to " << out
            << ": serve that folder with any static web server and open "
            << "index.html\n";
  return 0;
}

}  // namespace pointclick
