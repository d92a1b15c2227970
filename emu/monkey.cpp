#include "emu/monkey.h"

#include "device/input_reader.h"
#include "emu/whole_number.h"

namespace {

// The screens are laid out on 320 x 240 and scale with the panel.
constexpr int32_t kLayoutWidth = 320;
constexpr int32_t kLayoutHeight = 240;

// Where taps go, in the 320 x 240 layout, and how often. The bottom row's
// right half holds Exit, Cancel and the keyboards' Back: tapped less, so that
// a run goes deep before it leaves.
struct TapArea {
  int32_t left, top, right, bottom;  // inclusive
  int32_t weight;
};
constexpr TapArea kTapAreas[] = {
    {10, 28, 275, 190, 5},   // list rows (folders and files)
    {290, 28, 312, 50, 1},   // a list's page up
    {290, 140, 312, 188, 1}, // a list's page down (its place differs by screen)
    {5, 192, 159, 235, 3},   // bottom row, left: Open, Edit, Delete, Save & Exit, keys
    {160, 192, 315, 235, 1}, // bottom row, right: Save, Exit, Cancel, Back
    {5, 46, 315, 64, 2},     // the edit-line screen's field, which opens the keyboard
    {0, 80, 319, 235, 4},    // the keyboards' keys
};
constexpr int32_t kAnywhereWeight = 3;
constexpr int32_t kOffEdgeWeight = 1;
constexpr int32_t kOffEdge = 16;

struct WeightName {
  const char* name;
  int32_t MonkeyWeights::*weight;
};
constexpr WeightName kWeightNames[] = {{"tap", &MonkeyWeights::tap},
                                       {"drag", &MonkeyWeights::drag},
                                       {"key", &MonkeyWeights::key},
                                       {"card", &MonkeyWeights::card},
                                       {"handoff", &MonkeyWeights::handoff}};

ScenarioStep Step(ScenarioStep::Kind kind, int32_t x = 0, int32_t y = 0, int32_t value = 0) {
  ScenarioStep s;
  s.kind = kind;
  s.x = x;
  s.y = y;
  s.value = value;
  return s;
}

}  // namespace

uint64_t CMonkeyRandom::Next() {
  uint64_t z = (iState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t CMonkeyRandom::Below(uint32_t n) {
  if (n == 0) return 0;
  // Values past the last whole multiple of n are drawn again.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  uint64_t v;
  do {
    v = Next();
  } while (v >= limit);
  return static_cast<uint32_t>(v % n);
}

int32_t CMonkeyRandom::Between(int32_t low, int32_t high) {
  const uint32_t span = static_cast<uint32_t>(int64_t{high} - low + 1);
  return static_cast<int32_t>(int64_t{low} + Below(span));
}

bool ParseMonkeySeed(const std::string& word, uint64_t& seed) {
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const std::string digits = hex ? word.substr(2) : word;
  if (digits.empty() || digits.size() > (hex ? 16u : 20u)) return false;
  uint64_t v = 0;
  for (char c : digits) {
    uint64_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint64_t>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') d = static_cast<uint64_t>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') d = static_cast<uint64_t>(c - 'A' + 10);
    else return false;
    const uint64_t base = hex ? 16 : 10;
    if (v > (UINT64_MAX - d) / base) return false;
    v = v * base + d;
  }
  seed = v;
  return true;
}

bool ParseMonkeyWeights(const std::string& text, MonkeyWeights& weights, std::string& error) {
  MonkeyWeights w = weights;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    at = end + 1;
    const size_t eq = item.find('=');
    const std::string name = item.substr(0, eq);
    const WeightName* found = nullptr;
    for (const WeightName& n : kWeightNames)
      if (name == n.name) found = &n;
    if (eq == std::string::npos || found == nullptr) {
      error = "--weights takes NAME=N items separated by commas, NAME one of tap, drag, key, card, handoff; not \"" +
              item.substr(0, 40) + "\"";
      return false;
    }
    if (!ParseWholeNumber(item.substr(eq + 1), 0, kMaxMonkeyWeight, w.*(found->weight))) {
      error = "--weights: " + name + " takes a whole number from 0 to " + std::to_string(kMaxMonkeyWeight);
      return false;
    }
  }
  if (w.tap + w.drag + w.key + w.card + w.handoff == 0) {
    error = "--weights: every weight is 0, so there is nothing to do";
    return false;
  }
  weights = w;
  return true;
}

std::string FormatMonkeyWeights(const MonkeyWeights& w) {
  std::string text;
  for (const WeightName& n : kWeightNames)
    text += std::string(text.empty() ? "" : ",") + n.name + "=" + std::to_string(w.*(n.weight));
  return text;
}

const char* MonkeyEventName(MonkeyEvent::Kind kind) {
  switch (kind) {
    case MonkeyEvent::kTap:
      return "tap";
    case MonkeyEvent::kDrag:
      return "drag";
    case MonkeyEvent::kKey:
      return "key";
    case MonkeyEvent::kCard:
      return "card";
    case MonkeyEvent::kHandoff:
      return "handoff";
  }
  return "?";
}

CMonkeyGenerator::CMonkeyGenerator(uint64_t seed, const MonkeyWeights& weights, int32_t width, int32_t height)
    : iRandom(seed), iWeights(weights), iWidth(width), iHeight(height) {}

CMonkeyGenerator::Point CMonkeyGenerator::Scaled(int32_t x, int32_t y) const {
  return Point{static_cast<int32_t>(int64_t{x} * iWidth / kLayoutWidth),
               static_cast<int32_t>(int64_t{y} * iHeight / kLayoutHeight)};
}

CMonkeyGenerator::Point CMonkeyGenerator::TapPoint() {
  int32_t total = kAnywhereWeight + kOffEdgeWeight;
  for (const TapArea& a : kTapAreas) total += a.weight;
  int32_t pick = static_cast<int32_t>(iRandom.Below(static_cast<uint32_t>(total)));
  for (const TapArea& a : kTapAreas) {
    if (pick < a.weight)
      return Scaled(iRandom.Between(a.left, a.right), iRandom.Between(a.top, a.bottom));
    pick -= a.weight;
  }
  if (pick < kAnywhereWeight) return Point{iRandom.Between(0, iWidth - 1), iRandom.Between(0, iHeight - 1)};
  return Point{iRandom.Between(-kOffEdge, iWidth - 1 + kOffEdge), iRandom.Between(-kOffEdge, iHeight - 1 + kOffEdge)};
}

MonkeyEvent CMonkeyGenerator::Next() {
  const MonkeyWeights& w = iWeights;
  const int32_t total = w.tap + w.drag + w.key + w.card + w.handoff;
  int32_t pick = static_cast<int32_t>(iRandom.Below(static_cast<uint32_t>(total)));
  MonkeyEvent e;
  if ((pick -= w.tap) < 0) {
    e.kind = MonkeyEvent::kTap;
    const Point p = TapPoint();
    e.steps.push_back(Step(ScenarioStep::kTap, p.x, p.y));
  } else if ((pick -= w.drag) < 0) {
    e.kind = MonkeyEvent::kDrag;
    Point p = TapPoint();
    e.steps.push_back(Step(ScenarioStep::kPress, p.x, p.y));
    const int32_t moves = iRandom.Between(1, kMaxDragMoves);
    // Strides long enough to pass the reader's repeat filter, sometimes off
    // the widget the pen went down on.
    const int32_t reach = iWidth / 4;
    for (int32_t i = 0; i < moves; ++i) {
      p.x += iRandom.Between(-reach, reach);
      p.y += iRandom.Between(-reach, reach);
      if (p.x < 0) p.x = 0;
      if (p.x >= iWidth) p.x = iWidth - 1;
      if (p.y < 0) p.y = 0;
      if (p.y >= iHeight) p.y = iHeight - 1;
      e.steps.push_back(Step(ScenarioStep::kMove, p.x, p.y));
    }
    e.steps.push_back(Step(ScenarioStep::kRelease, p.x, p.y));
  } else if ((pick -= w.key) < 0) {
    e.kind = MonkeyEvent::kKey;
    e.steps.push_back(Step(ScenarioStep::kKey, 0, 0, iRandom.Between(kRemoteUp, kRemoteSmall)));
  } else if ((pick -= w.card) < 0) {
    e.kind = MonkeyEvent::kCard;
    e.steps.push_back(Step(iCardOut ? ScenarioStep::kInsertCard : ScenarioStep::kPullCard));
    iCardOut = !iCardOut;
  } else {
    e.kind = MonkeyEvent::kHandoff;
    e.steps.push_back(Step(ScenarioStep::kInactive));
    e.steps.push_back(Step(ScenarioStep::kWait, 0, 0, iRandom.Between(kMinHandoffMs, kMaxHandoffMs)));
    e.steps.push_back(Step(ScenarioStep::kActive));
    // Made active again, the program draws at once: certainly, as the
    // emulator hands over only once the program has seen it.
    e.steps.push_back(Step(ScenarioStep::kExpectRedraw));
  }
  return e;
}

std::vector<ScenarioStep> MonkeyExitRound(int32_t width, int32_t height) {
  // The message box keeps its 320 x 240 place on every panel; the screens scale.
  return {Step(ScenarioStep::kTap, width / 2, 215),
          Step(ScenarioStep::kTap, static_cast<int32_t>(int64_t{275} * width / kLayoutWidth),
               static_cast<int32_t>(int64_t{215} * height / kLayoutHeight))};
}
