/*
 * Builds a game in a dot-named folder beside the output folder and swaps it in by renames, so that
 * a failed build leaves the old game standing. BuildGame wraps BuildUnsorted, which first refuses
 * an output folder it must not replace, then reads the game and its audio, writes both with the
 * source map, and runs the game check over the result. The steps share one findings list, and a
 * step that fails ends the build. BuildGame sorts that list at the end, on success and failure
 * alike.
 */
#include "authoring/build/game_build.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <system_error>

#include "authoring/build/audio_source.h"
#include "authoring/build/game_source.h"
#include "authoring/build/source_map_build.h"
#include "authoring/check/game_check.h"
#include "authoring/shared/folders.h"
#include "resources/game_paths.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;

namespace {
// An output folder may be replaced when it is empty or surely a game.
bool MayReplace(const fs::path& dir) {
  // With an error code is_empty gives false instead of throwing, so a folder that cannot be read
  // must still pass the second test.
  std::error_code ec;
  return fs::is_empty(dir, ec) || ExamineGameFolder(dir) >= GameFolder::kCore;
}

bool BuildUnsorted(const fs::path& sourceDir, const fs::path& outDir, Findings& findings,
                   const BuildOptions& options) {
  const std::string outShown = outDir.generic_string();
  std::error_code ec;
  const fs::path out = fs::absolute(outDir, ec).lexically_normal();
  fs::path parent = out.parent_path();
  std::string name = out.filename().string();
  if (name.empty()) {  // "out/" names the folder out
    parent = out.parent_path().parent_path();
    name = out.parent_path().filename().string();
  }
  if (FolderWithin(sourceDir, out)) {
    findings.Error(outShown, 0, 0, "the output folder holds the source; refusing to replace it");
    return false;
  }
  if (fs::exists(out, ec) && (!fs::is_directory(out, ec) || !MayReplace(out))) {
    findings.Error(outShown, 0, 0,
                   "exists and is not a game folder (no default.inv, no Levels); refusing to replace it");
    return false;
  }
  GameSources sources;
  auto game = ReadGameSource(sourceDir, findings, &sources, options.art);
  if (!game) return false;
  bool audioOk = true;
  const auto audio = ReadAudioSource(sourceDir, sources, findings, audioOk);
  if (!audioOk) return false;

  // The process number keeps two builds running at once apart. Both names share the output
  // folder's parent, so the renames below stay within one folder.
  const std::string tag = std::to_string(::getpid());
  const fs::path temp = parent / ("." + name + ".build-" + tag);
  const fs::path old = parent / ("." + name + ".old-" + tag);
  fs::remove_all(temp, ec);
  try {
    fs::create_directories(parent);
    WriteGameDirectory(temp, *game);
    if (audio) WriteAudioFolder(temp, *audio);
    std::ofstream(temp / kSourceMapFile, std::ios::binary)
        << WriteSourceMap(SourceMapEntries(*game, sources));
  } catch (const std::exception& e) {
    findings.Error(outShown, 0, 0, std::string("cannot write the game: ") + e.what());
    fs::remove_all(temp, ec);
    return false;
  }
  // The written game must pass the check the engine's own way; the check
  // places what it finds at the sources by the map.
  Findings checked;
  CheckGame(temp, checked);
  for (Finding f : checked.list()) {
    // A finding placed at a built file is shown under the output folder, since the temporary
    // folder is about to be renamed or removed.
    if (fs::exists(temp / f.file, ec)) f.file = (fs::path(outShown) / f.file).generic_string();
    findings.Add(f);
  }
  if (checked.HasErrors()) {
    fs::remove_all(temp, ec);
    return false;
  }
  const bool hadOld = fs::exists(out, ec);
  if (hadOld) {
    fs::remove_all(old, ec);
    fs::rename(out, old, ec);
    if (ec) {
      findings.Error(outShown, 0, 0, "cannot move the old game aside: " + ec.message());
      fs::remove_all(temp, ec);
      return false;
    }
  }
  fs::rename(temp, out, ec);
  if (ec) {
    findings.Error(outShown, 0, 0, "cannot put the new game in place: " + ec.message());
    // The old game returns by the reverse rename. A failure here is not reported: the finding
    // above already tells of the failed build.
    std::error_code ignored;
    if (hadOld) fs::rename(old, out, ignored);
    fs::remove_all(temp, ignored);
    return false;
  }
  if (hadOld) fs::remove_all(old, ec);
  return true;
}

}  // namespace

bool BuildGame(const fs::path& sourceDir, const fs::path& outDir, Findings& findings,
               const BuildOptions& options) {
  const bool built = BuildUnsorted(sourceDir, outDir, findings, options);
  findings.Sort();
  return built;
}

}  // namespace pointclick::authoring
