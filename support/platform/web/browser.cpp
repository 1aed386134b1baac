// The calls into the page. Each hands over to the page's `Module.pointclick`
// object (page/page.js), which owns the canvas, the input queues and the
// results.
#include "support/platform/web/browser.h"

#include <emscripten.h>

namespace pointclick::browser {

namespace {

EM_JS(double, JsNowMs, (), { return performance.now(); });
// Counts from local midnight, so it falls from just under 86400 back to 0 when the day changes;
// NowMs is the one for measuring spans.
EM_JS(double, JsSecondsSinceMidnight, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
// The C++ caller stands still until the promise resolves, while the page goes on handling its
// events.
EM_ASYNC_JS(void, JsWaitAnimationFrame, (), { await Module.pointclick.nextAnimationFrame(); });
EM_JS(void, JsPutImage, (const std::uint32_t* rgba), { Module.pointclick.putImage(rgba); });
EM_JS(int, JsReadKey, (), { return Module.pointclick.readKey(); });
// A pointer arrives in JavaScript as a byte address; shifting it right by 3 gives the index among
// 8-byte doubles, so address 4096 becomes 512.
EM_JS(void, JsReadPointer, (double* out), { Module.pointclick.readPointer(out >> 3); });
EM_JS(void, JsFinished, (int status), { Module.pointclick.finished(status); });
EM_JS(int, JsReadPortEvent, (double* out), { return Module.pointclick.readPortEvent(out >> 3); });
EM_JS(void, JsSetPortCapture, (int captured), { Module.pointclick.setPortCapture(captured != 0); });
EM_ASYNC_JS(void, JsPersistFiles, (), { await Module.pointclick.persistFiles(); });
// UTF8ToString makes JavaScript strings of the bytes during the call, so the C++ texts need to
// live no longer than that.
EM_JS(void, JsNameThePage, (const char* title, const char* icon, const char* levels),
      { Module.pointclick.nameThePage(UTF8ToString(title), UTF8ToString(icon), UTF8ToString(levels)); });

}  // namespace

double NowMs() { return JsNowMs(); }
double SecondsSinceMidnight() { return JsSecondsSinceMidnight(); }
void WaitAnimationFrame() { JsWaitAnimationFrame(); }
// `ms` must not be negative: the cast would turn -1 into a wait of 4294967295 ms.
void Sleep(int ms) { emscripten_sleep(static_cast<unsigned>(ms)); }
void PutImage(const std::uint32_t* rgba) { JsPutImage(rgba); }
int ReadKey() { return JsReadKey(); }

Pointer ReadPointer() {
  double v[6] = {};
  JsReadPointer(v);
  // The order of the six doubles is an agreement with the page: x, y, width, height, buttons,
  // moves. The last two are whole numbers carried as doubles, and the braces accept them as int
  // only through a cast.
  return {v[0], v[1], v[2], v[3], static_cast<int>(v[4]), static_cast<int>(v[5])};
}

void Finished(int status) { JsFinished(status); }

bool ReadPortEvent(PortEvent& event) {
  double v[6] = {};
  // With no event waiting, `event` keeps what the caller had in it.
  if (JsReadPortEvent(v) == 0) return false;
  // The slots are kind, key, text, x, y and button; a change of this order must be made in the
  // page as well.
  event.kind = static_cast<PortEvent::Kind>(static_cast<int>(v[0]));
  // page.js sends the port's keys by these numbers.
  static_assert(static_cast<int>(PortKey::kTab) == 14 && static_cast<int>(PortKey::kF7) == 21);
  event.key = static_cast<PortKey>(static_cast<int>(v[1]));
  event.text = static_cast<char>(static_cast<int>(v[2]));
  event.x = static_cast<int>(v[3]);
  event.y = static_cast<int>(v[4]);
  event.button = static_cast<int>(v[5]);
  return true;
}

void SetPortCapture(bool captured) { JsSetPortCapture(captured ? 1 : 0); }

void PersistFiles() { JsPersistFiles(); }

void NameThePage(const std::string& title, const std::string& iconPath, const std::string& levelNames) {
  JsNameThePage(title.c_str(), iconPath.c_str(), levelNames.c_str());
}

}  // namespace pointclick::browser
