// The authoring subcommands: new, build, check, image import and export.
#include "authoring/commands.h"

#include <filesystem>
#include <iostream>

#include "authoring/build/game_build.h"
#include "authoring/check/game_check.h"
#include "authoring/images.h"
#include "authoring/palette_export.h"
#include "authoring/starter/starter_game.h"

namespace pointclick {

namespace {
// Writes to the error stream, which keeps findings apart from a command's normal output.
// RunCheckCommand does not use it, since there the findings are the output.
void Print(const authoring::Findings& f) {
  for (const auto& finding : f.list()) std::cerr << authoring::FormatFinding(finding) << '\n';
}
}  // namespace

int RunNewCommand(const std::string& dirArg) {
  std::string error;
  // Slashes at the end are cut off so that the suggested output folder comes out beside the
  // source: "demo/" gives "demo-game", not "demo/-game". A lone "/" is kept.
  std::string dir = dirArg;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!authoring::WriteStarterGame(dir, error)) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  std::cout << "new: wrote a starter game to " << dir << "; build it with\n  pointclick build " << dir << ' '
            << dir << "-game\n";
  return 0;
}

// Fails if the build says so or if any error was found, even when only one of the two holds.
// Warnings alone get a summary line and still count as success.
int RunBuildCommand(const std::string& src, const std::string& out, const authoring::BuildOptions& options) {
  authoring::Findings findings;
  const bool ok = authoring::BuildGame(src, out, findings, options);
  Print(findings);
  if (!ok || findings.HasErrors()) {
    std::cerr << authoring::SummaryLine("build", findings) << "; nothing written to " << out << '\n';
    return 1;
  }
  if (findings.WarningCount() > 0) std::cerr << authoring::SummaryLine("build", findings) << '\n';
  int levels = 0;
  std::error_code ec;
  // The number reported is counted from the .lvl files in the output folder. If that folder can
  // not be opened the count is 0, and the command still succeeds.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(out) / "Levels", ec)) {
    if (e.path().extension() == ".lvl") ++levels;
  }
  std::cout << "built " << levels << (levels == 1 ? " Level" : " Levels") << " into " << out << '\n';
  return 0;
}

// The exit status is 1 only for errors, so a script that calls this goes on after mere warnings.
int RunCheckCommand(const std::string& dir) {
  authoring::Findings findings;
  authoring::CheckGame(dir, findings);
  for (const auto& finding : findings.list()) std::cout << authoring::FormatFinding(finding) << '\n';
  std::cout << authoring::SummaryLine("check", findings) << '\n';
  return findings.HasErrors() ? 1 : 0;
}

int RunImageImport(const std::string& png, const std::string& bs2) {
  std::string error;
  if (!authoring::ImportBs2(png, bs2, error)) {
    std::cerr << "error: " << png << ": " << error << '\n';
    return 1;
  }
  return 0;
}

int RunImageExport(const std::string& bs2, const std::string& png) {
  std::string error;
  if (!authoring::ExportBs2(bs2, png, error)) {
    std::cerr << "error: " << bs2 << ": " << error << '\n';
    return 1;
  }
  return 0;
}

int RunPaletteExport(const std::string& srcOrGame, int level, const std::string& out) {
  authoring::Findings findings;
  auto palette = authoring::LevelPaletteOf(srcOrGame, level, findings);
  // Printed before the palette is tested, so that a failure has its reasons on the screen and
  // warnings show on success too.
  Print(findings);
  if (!palette) return 1;
  std::string error;
  const std::string title = std::filesystem::path(srcOrGame).lexically_normal().filename().string() +
                            " Level " + std::to_string(level);
  if (!authoring::WritePaletteFile(out, *palette, title, error)) {
    // Names the output file, as the palette was already read and only writing it can fail here.
    std::cerr << "error: " << out << ": " << error << '\n';
    return 1;
  }
  return 0;
}

}  // namespace pointclick
