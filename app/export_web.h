// `pointclick export-web GAME_DIR OUT_DIR`: a folder that any static web
// server serves, holding the page, the engine built for the browser and the
// game packed as game.pack.
#pragma once

#include <filesystem>
#include <string>

namespace pointclick {

// The files of the page and the engine that an export copies from the web
// build.
inline constexpr const char* kWebEngineFiles[] = {"index.html", "page.js", "page.css", "pointclick.js",
                                                  "pointclick.wasm"};

// The web build next to the program: build/web/site beside build/<preset>/,
// or share/pointclick/web of an installation; empty when there is none.
std::filesystem::path FindWebBuild();

// Checks the game and refuses it when the check finds errors (naming them),
// then writes the page, the engine files from `webBuild` (FindWebBuild()
// when empty) and game.pack into `out`. Returns the exit status.
int RunExportWebCommand(const std::string& game, const std::string& out, const std::string& webBuild);

}  // namespace pointclick
