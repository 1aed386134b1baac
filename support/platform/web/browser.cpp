// The calls into the page. Each hands over to the page's `Module.pointclick`
// object (page/page.js), which owns the canvas, the input queues and the
// results.
#include "support/platform/web/browser.h"

#include <emscripten.h>

namespace pointclick::browser {

namespace {

EM_JS(double, JsNowMs, (), { return performance.now(); });
EM_JS(double, JsSecondsSinceMidnight, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
EM_ASYNC_JS(void, JsWaitAnimationFrame, (), { await Module.pointclick.nextAnimationFrame(); });
EM_JS(void, JsPutImage, (const std::uint32_t* rgba), { Module.pointclick.putImage(rgba); });
EM_JS(int, JsReadKey, (), { return Module.pointclick.readKey(); });
EM_JS(void, JsReadPointer, (double* out), { Module.pointclick.readPointer(out >> 3); });
EM_JS(void, JsFinished, (int status), { Module.pointclick.finished(status); });

}  // namespace

double NowMs() { return JsNowMs(); }
double SecondsSinceMidnight() { return JsSecondsSinceMidnight(); }
void WaitAnimationFrame() { JsWaitAnimationFrame(); }
void Sleep(int ms) { emscripten_sleep(static_cast<unsigned>(ms)); }
void PutImage(const std::uint32_t* rgba) { JsPutImage(rgba); }
int ReadKey() { return JsReadKey(); }

Pointer ReadPointer() {
  double v[6] = {};
  JsReadPointer(v);
  return {v[0], v[1], v[2], v[3], static_cast<int>(v[4]), static_cast<int>(v[5])};
}

void Finished(int status) { JsFinished(status); }

}  // namespace pointclick::browser
