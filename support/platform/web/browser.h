// What the web backend asks of the page (support/platform/web/page/page.js
// keeps the canvas, the input and the results); built for the browser only.
#pragma once

#include <cstdint>
#include <string>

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
// The next key the player pressed (code | scan << 8), or -1.
int ReadKey();
// The pointer over the canvas: position and size of the canvas in CSS
// pixels, the button bits since the last reading, and how often it moved.
struct Pointer {
  double x = 0, y = 0, width = 1, height = 1;
  int buttons = 0;
  int moves = 0;
};
Pointer ReadPointer();
// The run has ended with this exit status.
void Finished(int status);

}  // namespace pointclick::browser
