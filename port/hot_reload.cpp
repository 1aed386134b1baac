#include "port/hot_reload.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "authoring/build/game_build.h"
#include "core/engine.h"
#include "port/author_views.h"
#include "script/script_commands.h"
#include "support/fnv_hash.h"

namespace pointclick {

namespace fs = std::filesystem;

namespace {

void Print(const authoring::Findings& findings) {
  for (const auto& f : findings.list()) std::cerr << authoring::FormatFinding(f) << '\n';
}

// The line shown over the picture for a failed build: its first error.
std::string FailureLine(const authoring::Findings& findings) {
  for (const auto& f : findings.list()) {
    if (f.error) return "build failed: " + authoring::FormatFinding(f).substr(0, 200);
  }
  return "build failed";
}

}  // namespace

std::uint64_t SourceSignature(const fs::path& sourceDir) {
  std::vector<std::string> entries;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(sourceDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const auto size = it->file_size(fileEc);
    const auto time = it->last_write_time(fileEc).time_since_epoch().count();
    if (fileEc) continue;
    entries.push_back(it->path().string() + '\n' + std::to_string(size) + '\n' + std::to_string(time));
  }
  std::sort(entries.begin(), entries.end());
  // FNV-1a over the sorted entries, each ended by a zero byte.
  std::uint64_t h = kFnvOffsetBasis;
  for (const std::string& entry : entries) h = Fnv1a64(std::string_view(entry.c_str(), entry.size() + 1), h);
  return h;
}

SourceWatcher::SourceWatcher(fs::path sourceDir) : sourceDir_(std::move(sourceDir)) {
  std::string pattern = (fs::temp_directory_path() / "pointclick-play-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder for the game in " +
                             fs::temp_directory_path().string());
  }
  tempDir_ = pattern;
  // The built game takes the sources' folder name: the game's identity (the
  // window's title, the folder of its saves) stays the same from run to run.
  std::error_code ec;
  fs::path name = fs::weakly_canonical(fs::absolute(sourceDir_, ec), ec).filename();
  if (name.empty() || name == "." || name == "..") name = "game";
  gameDir_ = tempDir_ / name;
}

SourceWatcher::~SourceWatcher() {
  std::error_code ec;
  fs::remove_all(tempDir_, ec);
}

bool SourceWatcher::BuildFirst() {
  built_ = SourceSignature(sourceDir_);
  authoring::Findings findings;
  const bool ok = authoring::BuildGame(sourceDir_, gameDir_, findings) && !findings.HasErrors();
  Print(findings);
  if (!ok) std::cerr << authoring::SummaryLine("build", findings) << '\n';
  lastLook_ = Clock::now();
  return ok;
}

bool SourceWatcher::BetweenPasses(Engine& e, AuthorViews& views) {
  return BetweenPasses(e, views, Clock::now());
}

bool SourceWatcher::BetweenPasses(Engine& e, AuthorViews& views, Clock::time_point now) {
  if (now - lastLook_ < kLookInterval) return false;
  lastLook_ = now;
  const std::uint64_t signature = SourceSignature(sourceDir_);
  if (signature == built_) {
    changed_.reset();
    return false;
  }
  if (changed_ != signature) {
    changed_ = signature;  // let it settle for one look
    return false;
  }
  changed_.reset();
  built_ = signature;
  return Rebuild(e, views);
}

bool SourceWatcher::Rebuild(Engine& e, AuthorViews& views) {
  authoring::Findings findings;
  // The build leaves the game directory as it was unless it succeeds.
  const bool ok = authoring::BuildGame(sourceDir_, gameDir_, findings) && !findings.HasErrors();
  Print(findings);
  if (!ok) {
    views.SetMessage(FailureLine(findings));
    std::cerr << authoring::SummaryLine("build", findings) << "; the game plays on as it was\n";
    return false;
  }
  views.SetMessage("");
  // The engine's own Level entry, as "Load Level" runs it, for the Level
  // the game is in: its files are read again from the new build.
  ChangeLevel(e, e.state.levelNumber);
  std::cerr << "play-source: rebuilt; Level " << e.state.levelName << " reloaded\n";
  return true;
}

}  // namespace pointclick
