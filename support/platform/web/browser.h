// What the web backend asks of the page (support/platform/web/page/page.js
// keeps the canvas, the input and the results); built for the browser only.
#pragma once

#include <cstdint>
#include <string>

#include "support/platform.h"

namespace pointclick::browser {

// performance.now(): milliseconds, monotonic.
double NowMs();
// The local time of day, in seconds since midnight.
double SecondsSinceMidnight();
// Returns to the browser until its next animation frame (Asyncify).
void WaitAnimationFrame();
// Returns to the browser for about `ms` milliseconds (Asyncify).
void Sleep(int ms);
// Shows 320 x 200 pixels of 4 bytes each (R, G, B, A) in the canvas.
void PutImage(const std::uint32_t* rgba);
// The next key the player pressed (code | scan << 8), or a release of the
// hint's key (kKeyReleased | ' '; the page tells of no other release), or -1.
inline constexpr int kKeyReleased = 1 << 16;
int ReadKey();
// The pointer over the canvas: position and size of the canvas in CSS
// pixels, the button bits since the last reading, and how often it moved.
struct Pointer {
  double x = 0, y = 0, width = 1, height = 1;
  int buttons = 0;
  int moves = 0;
};
Pointer ReadPointer();
// The next event for the port (its keys, and everything while captured):
// false when there is none.
bool ReadPortEvent(PortEvent& event);
// While captured, every key and pointer event of the canvas goes to the port.
void SetPortCapture(bool captured);
// Writes the page's saves folder (the IndexedDB mount) to IndexedDB and
// returns when it is there (Asyncify).
void PersistFiles();
// The run has ended with this exit status.
void Finished(int status);
// The game's own title for the page's title ("" leaves the page's), its
// icon's file in the program's file system for the page's icon ("": none),
// and its Level names as a JSON object (by the engine's Level name) for the
// saves panel.
void NameThePage(const std::string& title, const std::string& iconPath, const std::string& levelNames);

}  // namespace pointclick::browser
