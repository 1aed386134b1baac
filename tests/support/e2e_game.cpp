/*
 * Supplies a logging platform double, a harness that takes an engine through start-up on files in
 * a temporary directory, and the three-Level game that is played from title to end. E2eGame keeps
 * the images and items of MinimalGame, replaces its Level 0 and adds Levels 1 and 2, using the
 * small builders in the unnamed namespace. StartedGame writes a game to disk and runs StartUp;
 * Pass and PassUntilWalkEnds then drive the main loop. Plain numbers tie the game data together:
 * verb entries name scripts and BinVars, and scripts name items and the next Level, so both ends
 * must change together.
 */
#include "tests/support/e2e_game.h"

#include <algorithm>

#include "core/main_loop.h"
#include "core/startup.h"
#include "tests/support/test_game.h"

namespace pointclick::testing {

bool RecordingPlatform::ExtendedMemoryPresent() {
  log.push_back("xms?");
  return extendedPresent;
}

bool RecordingPlatform::GrantExtendedBlock(int kilobytes) {
  // The counter goes up before it is compared, so requests count from 1: refuseBlockRequest = 2
  // refuses the second request and grants the others, and the default 0 matches none. A refused
  // request counts as well.
  const bool granted = ++blockRequests_ != refuseBlockRequest;
  log.push_back((granted ? "grant " : "refuse ") + std::to_string(kilobytes));
  return granted;
}

void RecordingPlatform::ReleaseExtendedBlock(int handle) {
  log.push_back("release " + std::to_string(handle));
}

bool RecordingPlatform::ExpandedMemoryPresent() {
  log.push_back("ems?");
  return expandedPresent;
}

bool RecordingPlatform::GrantExpandedPages(int pages) {
  log.push_back((grantPages ? "pages " : "no pages ") + std::to_string(pages));
  return grantPages;
}

void RecordingPlatform::ReleaseExpandedPages() { log.push_back("free pages"); }

void RecordingPlatform::PrintLine(const std::string& text) {
  log.push_back("print " + text);
  // The memory services above answer from the flags without asking the base class; a printed line
  // is passed on as well as logged, so the headless platform still handles it.
  HeadlessPlatform::PrintLine(text);
}

std::vector<std::string> RecordingPlatform::Entries(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& entry : log) {
    // With position 0, rfind can match at the start of the entry only: "pages " finds "pages 12"
    // but not "no pages 12". An empty prefix returns the whole log.
    if (entry.rfind(prefix, 0) == 0) out.push_back(entry);
  }
  return out;
}

StartedGame::StartedGame(const authoring::GameFiles& files) {
  // The files must be on disk before the engine is given the directory. Pointer and button must be
  // set before StartUp, which runs to its end inside this constructor and leaves no chance to
  // press the button meanwhile.
  WriteTestGame(dir.path(), files);
  engine = std::make_unique<Engine>(platform, GameDirectory(dir.path()));
  platform.MovePointer(kStartButtonX, kStartButtonY);
  platform.SetButtons(1);
  StartUp(*engine);
  platform.SetButtons(0);
}

void StartedGame::Pass(int x, int y, int buttons) {
  // Pointer and buttons stay as set after the pass, so the passes made by PassUntilWalkEnds still
  // see them.
  platform.MovePointer(x, y);
  platform.SetButtons(buttons);
  MainLoopPass(*engine);
}

int StartedGame::PassUntilWalkEnds(int limit) {
  int passes = 0;
  // The limit keeps a walk that never ends from hanging the test. A result equal to the limit can
  // therefore mean that the Ego is still walking.
  while (passes < limit && engine->state.walking != 0) {
    MainLoopPass(*engine);
    ++passes;
  }
  return passes;
}

namespace {

using authoring::Bitmap;
using authoring::Item;

Bitmap Filled(int w, int h, std::uint8_t colour) {
  return Bitmap{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), colour)};
}

// Both corners belong to the rectangle, so columns 400 to 416 are 17 columns. Parts outside the
// bitmap are clipped away.
void FillRect(Bitmap& b, int x1, int y1, int x2, int y2, std::uint8_t c) {
  for (int y = std::max(0, y1); y <= std::min(b.height - 1, y2); ++y) {
    for (int x = std::max(0, x1); x <= std::min(b.width - 1, x2); ++x) {
      b.pixels[static_cast<std::size_t>(y * b.width + x)] = c;
    }
  }
}

// A figure frame: a body of `colour` with a darker outline; `seed` shifts a
// stripe so that frames differ.
Bitmap Figure(int w, int h, int seed, std::uint8_t colour) {
  // Columns 0 and w - 1 keep this 255, since the body covers columns 1 to w - 2. The stripe's row
  // wraps at the height: seed 7 is row 7 in a figure 20 high and row 1 in one 6 high.
  Bitmap b = Filled(w, h, 255);
  FillRect(b, 1, 0, w - 2, h - 1, colour);
  FillRect(b, 1, seed % h, w - 2, seed % h, static_cast<std::uint8_t>(colour + 1));
  return b;
}

// Builds four sets of 16, 4, 16 and 8 frames. Each set has its own pair of colours: body 100 and
// head 140 give 100/101, 104/105, 140/141 and 144/145.
authoring::Costume CharacterCostume(std::uint8_t body, std::uint8_t head) {
  authoring::Costume c;
  c.sets.resize(4);
  for (int f = 0; f < 16; ++f) c.sets[0].push_back(Figure(10, 20, f, body));
  for (int f = 0; f < 4; ++f) c.sets[1].push_back(Figure(10, 20, f, static_cast<std::uint8_t>(body + 4)));
  for (int f = 0; f < 16; ++f) c.sets[2].push_back(Figure(8, 6, f, head));
  for (int f = 0; f < 8; ++f) c.sets[3].push_back(Figure(8, 6, f, static_cast<std::uint8_t>(head + 4)));
  return c;
}

// A command is its keyword followed by its numbers in a flat list. Text arguments do not fit this
// form and are pushed separately, as Level 2 does for "Say".
std::vector<Item> Cmd(const std::string& keyword, std::initializer_list<double> numbers = {}) {
  std::vector<Item> items{Item::Text(keyword)};
  for (double n : numbers) items.push_back(Item::Number(n));
  return items;
}

// Joins the commands end to end with nothing between them, so a command's arguments are told apart
// from the next command by item order alone.
std::vector<Item> Script(std::initializer_list<std::vector<Item>> commands) {
  std::vector<Item> out;
  for (const auto& c : commands) out.insert(out.end(), c.begin(), c.end());
  return out;
}

// A palette with distinct colours for the scenery ranges used below.
PaletteArray RoomPalette(int shift) {
  PaletteArray p{};
  // For example, entry 100 with shift 20 becomes {0, 2, 56}: 320 % 64, 66 % 64 and 120 % 64.
  for (int i = 0; i < 256; ++i) {
    p[static_cast<std::size_t>(i)] = PaletteColour{static_cast<std::int16_t>((i * 3 + shift) % 64),
                                                   static_cast<std::int16_t>((i / 2 + 16) % 64),
                                                   static_cast<std::int16_t>((200 - i + shift) % 64)};
  }
  // These fixed entries come after the loop, which would otherwise overwrite them, and do not
  // depend on shift, so text looks the same in each room.
  p[0] = {0, 0, 0};
  p[15] = {63, 63, 63};   // Ego's speech
  p[244] = {60, 60, 20};  // sentence text
  p[245] = {63, 30, 10};  // highlighted sentence
  return p;
}

Poly Floor(std::int16_t right, std::int16_t zIndex) {
  Poly floor;
  floor.corners = {PolyCorner{0, 100}, PolyCorner{right, 100}, PolyCorner{right, 143}, PolyCorner{0, 143}};
  floor.zIndex = zIndex;
  return floor;
}

// Record and picture take the same w and h, so they agree. imageOffset is stored as given, not
// worked out from earlier pictures, so check later offsets when an object changes size.
authoring::LevelObject Object(std::int16_t number, const std::string& name, std::int16_t binVar,
                              std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h,
                              std::int16_t imageOffset, PolyCorner walkTo, std::uint8_t colour) {
  authoring::LevelObject o;
  o.record.number = number;
  o.record.stateBinVar = binVar;
  o.record.x = x;
  o.record.y = y;
  o.record.width = w;
  o.record.height = h;
  o.record.imageOffset = imageOffset;
  o.record.walkToX = walkTo.x;
  o.record.walkToY = walkTo.y;
  o.name = name;
  Bitmap image = Filled(w, h, colour);
  // Leaves a border two pixels wide: the 20 x 20 box gets a 16 x 16 centre in colour 112 inside a
  // frame in 110.
  FillRect(image, 2, 2, w - 3, h - 3, static_cast<std::uint8_t>(colour + 2));
  o.images = {image};
  return o;
}

// Assigns whole entry lists, so it must run before a Level sets its own entries; called afterwards
// it would wipe them.
void SilentDefaults(authoring::LevelFiles& lv) {
  for (std::size_t s = 0; s < 8; ++s) lv.verbs.sections[s].entries = {authoring::VerbEntry{}};
  for (auto& sec : lv.iverbs.sections) sec.entries = {authoring::IVerbEntry{}};
}

}  // namespace

authoring::GameFiles E2eGame() {
  authoring::GameFiles g = MinimalGame();
  const authoring::Costume egoCostume = CharacterCostume(100, 140);

  // --- Level 0: the scrolling room with the puzzle ---
  {
    authoring::LevelFiles lv;
    authoring::LevelFile& level = lv.level;
    level.levelNumber = 0;
    level.roomWidth = 640;
    level.actors = {authoring::LevelActorEntry{3001, "Guard", 0}};
    level.polys = {Floor(639, 10)};
    level.nextPoly = {{1.0f}};
    level.polyGate = {{PolyCorner{320, 120}}};
    level.palette = RoomPalette(0);
    level.picture = Filled(640, 144, 0);
    level.depth = Filled(640, 144, 100);
    // Sky colours run from 30 to 39 and floor colours from 60 to 69, with ten posts at x = 0 to
    // 576. The pixel index relies on the picture being 640 wide.
    for (int y = 0; y < 144; ++y) {
      for (int x = 0; x < 640; ++x) {
        // Sky rows above a floor; a post every 64 columns shows the scroll.
        std::uint8_t c =
            y < 100 ? static_cast<std::uint8_t>(30 + y / 10) : static_cast<std::uint8_t>(60 + x / 64);
        if (x % 64 == 0) c = 90;
        level.picture.pixels[static_cast<std::size_t>(y * 640 + x)] = c;
      }
    }
    // A pillar in front of the floor that hides the Ego (depth 5 < zIndex 10).
    FillRect(level.picture, 400, 50, 416, 143, 95);
    // The rectangle must be the same as in the picture, or the Ego would vanish where no pillar is
    // drawn.
    FillRect(level.depth, 400, 50, 416, 143, 5);

    // BinVars 20 and 21 hold the state of box and door. Script 1 sets both to 1, and script 4
    // clears 20 to make the box disappear.
    level.objects = {
        Object(5, "box", 20, 200, 90, 20, 20, 0, PolyCorner{210, 125}, 110),
        Object(6, "door", 21, 520, 30, 40, 70, 410, PolyCorner{540, 110}, 120),
    };
    lv.costumes.costumes = {egoCostume, CharacterCostume(160, 180)};

    // Script numbers are list positions counted from 1. The idle scripts 2 and 3 hold their places
    // so that the numbers 4 to 7 used by the verb entries and the dialogue stay right.
    lv.scripts.scripts = {
        // 1: the opening: Ego and guard placed, box and door shown, fade in.
        Script({Cmd("Set Current Poly", {1, 1}), Cmd("Load Costume", {1, 2, 3}),
                Cmd("Place Actor", {100, 130}), Cmd("Choose Actor", {2}), Cmd("Load Costume", {2, 2, 3}),
                Cmd("Place Actor", {300, 125}), Cmd("Change BinVar", {20, 1}), Cmd("Change BinVar", {21, 1}),
                Cmd("Fade In"), Cmd("End Script")}),
        // 2: Esc on the title room does nothing visible.
        Script({Cmd("End Script")}),
        Script({Cmd("End Script")}),
        // 4: Pick up the box: it disappears and the key is taken.
        Script({Cmd("Change BinVar", {20, 0}), Cmd("Add To Inventory", {4001}), Cmd("End Script")}),
        // 5: the guard's dialogue gives the rope.
        Script({Cmd("Add To Inventory", {4002}), Cmd("End Script")}),
        // 6: key and rope together open the way.
        Script({Cmd("Change BinVar", {22, 1}), Cmd("End Script")}),
        // 7: through the door to Level 1.
        Script({Cmd("Fade Out"), Cmd("Load Level", {1})}),
    };

    SilentDefaults(lv);
    // VerbFile sections start at verb 2 (Open); IVerbFile sections at verb 1.
    lv.verbs.sections[2].entries = {authoring::VerbEntry{5, 0, 0, "Got a key.", 4, 0},
                                    authoring::VerbEntry{0, 0, 0, "I can not pick that up.", 0, 0}};
    // Section index plus 2 is the verb here: Pick up is 4, Talk to is 6 and Push is 8. For the
    // inventory verbs it is index plus 1, so their section 6 is verb 7, Use.
    lv.verbs.sections[4].entries = {authoring::VerbEntry{3001, 0, 0, "", 0, 1}, authoring::VerbEntry{}};
    // The door's entry depends on BinVar 22 being 1, which script 6 sets once key and rope are
    // combined, and then names script 7.
    lv.verbs.sections[6].entries = {authoring::VerbEntry{6, 22, 1, "", 7, 0},
                                    authoring::VerbEntry{0, 0, 0, "It will not move.", 0, 0}};
    lv.iverbs.sections[6].entries = {authoring::IVerbEntry{4001, 4002, 0, 0, "They fit together.", 6},
                                     authoring::IVerbEntry{}};

    authoring::DialogueNode node;
    node.number = 1;
    node.choices = {"Hello.", "Goodbye."};
    // Responses match choices by position: "Hello." brings the rope line and script 5. A next of
    // -1 names no further node.
    node.responses = {authoring::DialogueResponse{"", "Take this rope.", 1, 2, -1, 5},
                      authoring::DialogueResponse{"", "Bye.", 1, 2, -1, 0}};
    lv.dialogues.dialogues = {authoring::Dialogue{{node}}};
    // Replaces the Level 0 that came from MinimalGame. The reference level must not be used after
    // this move.
    g.levels[0] = std::move(lv);
  }

  // --- Level 1: a room with a glowing lamp (a palette effect) ---
  {
    authoring::LevelFiles lv;
    authoring::LevelFile& level = lv.level;
    level.levelNumber = 1;
    level.roomWidth = 320;
    level.polys = {Floor(319, 10)};
    level.nextPoly = {{1.0f}};
    level.polyGate = {{PolyCorner{160, 120}}};
    level.palette = RoomPalette(20);
    // The leading 200 is the palette entry in which the lamp is painted below; change one and the
    // other must follow.
    level.effects = {authoring::LevelPaletteEffect{200, 0, 0, 0, 63, 63, 0, 2}};
    level.picture = Filled(320, 144, 40);
    FillRect(level.picture, 0, 100, 319, 143, 70);
    FillRect(level.picture, 150, 30, 169, 59, 200);  // the lamp, in the animated colour
    level.depth = Filled(320, 144, 100);
    // Covers the same columns 150 to 169 and rows 30 to 59 as the lamp in the picture.
    level.objects = {Object(7, "lamp", 0, 150, 30, 20, 30, 0, PolyCorner{160, 110}, 200)};
    lv.costumes.costumes = {egoCostume};
    lv.scripts.scripts = {
        // A Level change keeps TopX: the narrow room sets it back.
        Script({Cmd("Set TopX", {0}), Cmd("Set Current Poly", {1, 1}), Cmd("Place Actor", {40, 130}),
                Cmd("Fade In"), Cmd("End Script")}),
        Script({Cmd("Fade Out"), Cmd("Load Level", {2})}),
    };
    SilentDefaults(lv);
    // Script 2 is looked up in this Level's own list, where it loads Level 2; it is not Level 0's
    // script 2.
    lv.verbs.sections[3].entries = {authoring::VerbEntry{7, 0, 0, "A glowing lamp.", 2, 0},
                                    authoring::VerbEntry{}};
    // Copies Level 0's dialogue out of g, so that Level must already be stored there.
    lv.dialogues.dialogues = {authoring::Dialogue{{g.levels.at(0).dialogues.dialogues[0].nodes}}};
    g.levels[1] = std::move(lv);
  }

  // --- Level 2: the end ---
  {
    authoring::LevelFiles lv;
    authoring::LevelFile& level = lv.level;
    level.levelNumber = 2;
    level.roomWidth = 320;
    level.polys = {Floor(319, 10)};
    level.nextPoly = {{1.0f}};
    level.polyGate = {{PolyCorner{160, 120}}};
    level.palette = RoomPalette(40);
    level.picture = Filled(320, 144, 20);
    FillRect(level.picture, 0, 100, 319, 143, 50);
    level.depth = Filled(320, 144, 100);
    lv.costumes.costumes = {egoCostume};
    // The number of "Say" comes last here because its text and then the closing command must
    // follow directly.
    std::vector<Item> opening = Script({Cmd("Set TopX", {0}), Cmd("Set Current Poly", {1, 1}),
                                        Cmd("Place Actor", {160, 130}), Cmd("Fade In"), Cmd("Say", {1})});
    opening.push_back(Item::Text("The end."));
    opening.push_back(Item::Text("End Script"));
    lv.scripts.scripts = {opening};
    SilentDefaults(lv);
    lv.dialogues.dialogues = {authoring::Dialogue{{g.levels.at(0).dialogues.dialogues[0].nodes}}};
    g.levels[2] = std::move(lv);
  }
  return g;
}

}  // namespace pointclick::testing
