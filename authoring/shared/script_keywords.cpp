#include "authoring/shared/script_keywords.h"

#include <array>

namespace pointclick::authoring {

namespace {
using T = ItemType;
using R = ItemRole;

constexpr KeywordItem kSeconds[] = {{T::kDbl, R::kPlain, "seconds"}};
constexpr KeywordItem kFlag[] = {{T::kInt, R::kFlag, "flag"}};
constexpr KeywordItem kWalkTo[] = {
    {T::kNum, R::kActor, "actor"}, {T::kNum, R::kPlain, "x"}, {T::kNum, R::kPlain, "y"}};
constexpr KeywordItem kWalkToObject[] = {{T::kNum, R::kActor, "actor"}, {T::kNum, R::kObject, "object"}};
constexpr KeywordItem kZIndex[] = {{T::kNum, R::kActor, "actor"}, {T::kNum, R::kPlain, "z"}};
constexpr KeywordItem kDirection[] = {{T::kNum, R::kActor, "actor"}, {T::kNum, R::kDirection, "direction"}};
constexpr KeywordItem kBinVar[] = {{T::kNum, R::kBinVar, "BinVar"}};
constexpr KeywordItem kBinVarValue[] = {{T::kNum, R::kBinVar, "BinVar"}, {T::kNum, R::kPlain, "value"}};
constexpr KeywordItem kCurrentPoly[] = {{T::kNum, R::kActor, "actor"}, {T::kInt, R::kPoly, "Poly"}};
constexpr KeywordItem kItem[] = {{T::kNum, R::kItem, "item"}};
constexpr KeywordItem kChooseActor[] = {{T::kInt, R::kActor, "actor"}};
constexpr KeywordItem kPlace[] = {{T::kInt, R::kPlain, "x"}, {T::kInt, R::kPlain, "y"}};
constexpr KeywordItem kValue[] = {{T::kNum, R::kPlain, "value"}};
constexpr KeywordItem kLoadCostume[] = {
    {T::kInt, R::kCostume, "costume"}, {T::kInt, R::kFrameSet, "set"}, {T::kInt, R::kFrame, "frame"}};
constexpr KeywordItem kSetFrames[] = {{T::kInt, R::kCostume, "costume"},
                                      {T::kInt, R::kFrameSet, "set"},
                                      {T::kInt, R::kFrame, "first frame"},
                                      {T::kInt, R::kFrame, "last frame"}};
constexpr KeywordItem kMode[] = {{T::kInt, R::kAnimMode, "mode"}};
constexpr KeywordItem kLevel[] = {{T::kInt, R::kLevel, "Level"}};
constexpr KeywordItem kLoadScript[] = {{T::kNum, R::kActor, "actor"}, {T::kNum, R::kScript, "script"}};
constexpr KeywordItem kActor[] = {{T::kNum, R::kActor, "actor"}};
constexpr KeywordItem kTwoActors[] = {{T::kNum, R::kActor, "actor"}, {T::kNum, R::kActor, "actor"}};
constexpr KeywordItem kSay[] = {{T::kNum, R::kActor, "actor"}, {T::kStr, R::kPlain, "text"}};

constexpr std::span<const KeywordItem> kEmpty{};

const std::array<ScriptKeyword, 40> kKeywords = {{
    {"Update Palette", kEmpty},
    {"End Dialogue", kEmpty},
    {"Wait", kSeconds},
    {"Ego Animating", kFlag},
    {"Fade In", kEmpty},
    {"Fade Out", kEmpty},
    {"Actor Walk To", kWalkTo},
    {"Walk To Object", kWalkToObject},
    {"Set ZIndex", kZIndex},
    {"Set Direction", kDirection},
    {"Set Head Direction", kDirection},
    {"INC BV", kBinVar},
    {"DEC BV", kBinVar},
    {"IF BV Equals", kBinVarValue},
    {"IF BV Less", kBinVarValue},
    {"IF BV Greater", kBinVarValue},
    {"IF BV LE", kBinVarValue},
    {"IF BV GE", kBinVarValue},
    {"Close Files", kEmpty},
    {"Set Current Poly", kCurrentPoly},
    {"Add To Inventory", kItem},
    {"Change BinVar", kBinVarValue},
    {"Choose Actor", kChooseActor},
    {"Place Actor", kPlace},
    {"Set TopX", kValue},
    {"Load Costume", kLoadCostume},
    {"Set Frames", kSetFrames},
    {"Do Animation", kMode},
    {"Stop Animation", kEmpty},
    {"Set Delay", kSeconds},
    {"Load Level", kLevel},
    {"BinVar Status", kBinVar},
    {"Load Script", kLoadScript},
    {"Ego Face Actor", kActor},
    {"Ego Face Camera", kEmpty},
    {"Actor Face Ego", kActor},
    {"Actor Face Actor", kTwoActors},
    {"Say", kSay},
    {"End Script", kEmpty},
    {"Close Script", kEmpty},
}};
}  // namespace

std::span<const ScriptKeyword> ScriptKeywords() { return kKeywords; }

const ScriptKeyword* FindKeyword(std::string_view keyword) {
  for (const auto& k : kKeywords) {
    if (k.keyword == keyword) return &k;
  }
  return nullptr;
}

bool EndsScript(std::string_view k) { return k == "End Script" || k == "Close Script" || k == "Load Level"; }

bool IsCondition(std::string_view k) { return k.substr(0, 6) == "IF BV "; }

}  // namespace pointclick::authoring
