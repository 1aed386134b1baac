// Spoken text: a line, broken at "~", drawn in the large font above its
// speaker for 0.3 s per space plus 0.5 s. Every call draws and presents one
// whole frame; the first call while no line runs starts the timer.
#include "interface/speech.h"

#include <algorithm>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "core/frame_presentation.h"
#include "core/numeric.h"
#include "interface/font_text.h"
#include "resources/room.h"
#include "script/actor_drawing.h"
#include "script/actors.h"
#include "support/mouse.h"
#include "support/store_layout.h"

namespace pointclick {

namespace {

constexpr char kLineBreak = kSpeechLineBreak;
constexpr int kSpaceAdvance = 5;
constexpr int kLineSpacing = 10;
constexpr int kRaise = 30;         // rows between the speaker's top and the text
constexpr int kCentreOffset = 17;  // the line centres 17 pixels right of the actor's left edge
constexpr float kRightLimit = 319.0f;

int Advance(unsigned char c) {
  // The space's advance is part of the measure, whether or not the font
  // table lists it.
  if (c == ' ') return kSpaceAdvance;
  return std::max(0, LargeFontRule(c).advance);
}

float PlaceLine(float left, int lineWidth) {
  float x = left + static_cast<float>(kCentreOffset) - static_cast<float>(lineWidth / 2);
  if (x + static_cast<float>(lineWidth) >= kRightLimit) x = kRightLimit - static_cast<float>(lineWidth);
  if (x < 0) x = 0;
  return x;
}

}  // namespace

int SpokenLineWidth(const std::string& text, std::size_t from) {
  int width = 0;
  for (std::size_t i = from; i < text.size() && text[i] != kLineBreak; ++i) {
    width += Advance(static_cast<unsigned char>(text[i]));
  }
  return width;
}

void ShowSpeech(Engine& e, const std::string& text, float x, float y, float actor) {
  DrawActors(e);
  const int spaces = static_cast<int>(std::count(text.begin(), text.end(), ' '));
  EngineState& st = e.state;
  if (st.speechShowing == 0) {
    st.speechStart = Clock(e);
    st.speechDuration = 0.3f * static_cast<float>(spaces) + 0.5f;
    // The player's text speed; at 1 the game's own time is kept untouched.
    const float factor = e.port.textSpeed;
    if (factor != 1.0f) st.speechDuration *= factor;
    st.speechShowing = -1;
    st.speechText = text;
    st.speechX = toInt16(x);
    st.speechY = toInt16(y);
    st.speechActor = toInt16(actor);
    if (const auto& started = e.port.lineStarted) started(text);
  }
  const double speaker = roundHalfEven(actor);
  if (!(speaker >= 0 && speaker <= kMaxActors)) {
    throw GameDataError(e.scriptChannel.Name(), 0, 0,
                        "a line is spoken by actor " + std::to_string(toInt32(actor)) + ", outside 0..25");
  }
  const int n = static_cast<int>(speaker);
  const Actor& a = e.actor(n);
  const float left = static_cast<float>(wrap16(a.x - div16(a.width, 2))) - st.TopX;
  const int top = a.y - a.height;
  const int colour = n == kEgo ? kEgoSpeechColour : n;

  float penY = static_cast<float>(top - kRaise);
  if (penY < 0) penY = 0;
  float penX = PlaceLine(left, SpokenLineWidth(text, 0));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == kLineBreak) {
      penY += kLineSpacing;
      if (i + 1 < text.size()) penX = PlaceLine(left, SpokenLineWidth(text, i + 1));
      continue;
    }
    const GlyphRule rule = LargeFontRule(c);
    if (rule.offset >= 0) {
      DrawGlyph(e, rule.offset, kLargeGlyphSlot, toInt32(penX), toInt32(penY + static_cast<float>(rule.drop)),
                colour);
      penX += static_cast<float>(rule.advance);
    } else if (c == ' ') {
      penX += kSpaceAdvance;
    }
  }
  PresentFrame(e);
}

bool SpokenLineOver(Engine& e) {
  EngineState& st = e.state;
  if (e.port.skipLines && e.platform.TakeLineSkipInput()) {
    st.speechDuration = 0;
    // The main loop reads the pointer before it looks here, so the press
    // that ends the line may be in this pass's reading already: forgotten,
    // it becomes no click in the next pass (a click on the speaker would say
    // the line again, one on the floor would walk).
    if (st.mouseButtons == kLeftButton) st.mouseButtons = 0;
  }
  return Clock(e) - st.speechStart >= st.speechDuration;
}

}  // namespace pointclick
