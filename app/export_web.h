// `pointclick export-web GAME_DIR OUT_DIR [--option KEY=VALUE]...`: a folder
// that any static web server serves, holding the page, the engine built for
// the browser, the game packed as game.pack and the player's options the page
// starts with, options.json.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pointclick {

// The files of the page and the engine that an export copies from the web
// build.
inline constexpr const char* kWebEngineFiles[] = {"index.html", "page.js", "page.css", "pointclick.js",
                                                  "pointclick.wasm"};

// The web build next to the program: build/web/site beside build/<preset>/,
// or share/pointclick/web of an installation; empty when there is none.
std::filesystem::path FindWebBuild();

// The file of the published game's options beside the page: a JSON object
// of "KEY": "VALUE" (each as `--option KEY=VALUE` gave it), which the page
// passes the program as its defaults.
inline constexpr const char* kPageOptionsFile = "options.json";

// Refuses an option assignment that is not one (status 2), checks the game
// and refuses it when the check finds errors (naming them), then writes the
// page, the engine files from `webBuild` (FindWebBuild() when empty),
// game.pack and options.json (the `options` "KEY=VALUE"; {} without any)
// into `out`, the pack marked with `version` (the program's, which the
// page's engine must share). Returns the exit status.
int RunExportWebCommand(const std::string& game, const std::string& out, const std::string& webBuild,
                        const std::string& version, const std::vector<std::string>& options = {});

}  // namespace pointclick
