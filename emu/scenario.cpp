/*
 * Turns scenario text into ScenarioStep values and back. The kCommands table drives both
 * directions. ParseScenario splits the text into lines, drops everything from '#', splits the rest
 * into words with Words, finds the command by its first word, and lets ParseArgs check the count
 * and range of its arguments. FormatScenarioStep walks the same table to write a step back as a
 * line. ReadScenarioFile only reads a bounded file and then parses it.
 */
#include "emu/scenario.h"

#include <cstring>

#include "device/input_reader.h"
#include "emu/bounded_file.h"
#include "emu/whole_number.h"

namespace {

// A remote key's scenario name and its code; FormatScenarioStep prints the name instead of the
// number when a code appears here.
struct KeyName {
  const char* name;
  int32_t code;
};
constexpr KeyName kKeyNames[] = {
    {"up", kRemoteUp},
    {"down", kRemoteDown},
    {"back", kRemoteFocusBack},
    {"forward", kRemoteFocusForward},
    {"keyboard", kRemoteKeyboard},
    {"ok", kRemoteOk},
    {"page-up", kRemotePageUp},
    {"page-down", kRemotePageDown},
    {"capital", kRemoteCapital},
    {"small", kRemoteSmall},
};

// Splits at runs of spaces, tabs and carriage returns, so a line ending in CR LF parses like one
// ending in LF: "tap  10<tab>20<CR>" gives tap, 10 and 20, and leading or trailing blanks give no
// empty word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}


// Picture names become file names: letters, digits, '-' and '_' only.
bool PictureName(const std::string& word) {
  if (word.empty() || word.size() > 64) return false;
  for (char c : word) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// A scenario word, the step kind it makes and the form of its arguments; the Args values index
// kUsage in ParseArgs, so their order must match that table.
struct Command {
  const char* word;
  ScenarioStep::Kind kind;
  enum Args { kNone, kPoint, kKeyArg, kMs, kName, kCode, kMiB } args;
};
// The first word of a line is looked up here, and the list of commands in an unknown-command error
// follows this order.
constexpr Command kCommands[] = {
    {"tap", ScenarioStep::kTap, Command::kPoint},
    {"press", ScenarioStep::kPress, Command::kPoint},
    {"move", ScenarioStep::kMove, Command::kPoint},
    {"release", ScenarioStep::kRelease, Command::kPoint},
    {"key", ScenarioStep::kKey, Command::kKeyArg},
    {"wait", ScenarioStep::kWait, Command::kMs},
    {"shot", ScenarioStep::kShot, Command::kName},
    {"expect-shot", ScenarioStep::kExpectShot, Command::kName},
    {"expect-exit", ScenarioStep::kExpectExit, Command::kCode},
    {"inactive", ScenarioStep::kInactive, Command::kNone},
    {"active", ScenarioStep::kActive, Command::kNone},
    {"pull-card", ScenarioStep::kPullCard, Command::kNone},
    {"insert-card", ScenarioStep::kInsertCard, Command::kNone},
    {"report", ScenarioStep::kReport, Command::kNone},
    {"expect-redraw", ScenarioStep::kExpectRedraw, Command::kNone},
    {"expect-memory", ScenarioStep::kExpectMemory, Command::kMiB},
    {"expect-card-unchanged", ScenarioStep::kExpectCardUnchanged, Command::kNone},
};
// The most memory expect-memory names, in MiB.
constexpr int32_t kMaxExpectedMiB = 1 << 20;

// What is wrong with a line's arguments, empty when nothing.
std::string ParseArgs(const Command& c, const std::vector<std::string>& w, ScenarioStep& step) {
  // The count includes the command word: 1 for no argument, 3 for X Y, 2 for every single-argument
  // kind.
  const size_t wanted = c.args == Command::kNone ? 1 : c.args == Command::kPoint ? 3 : 2;
  static const char* kUsage[] = {"", "X Y", "a key code 1 to 10 or a key name", "milliseconds", "a picture name",
                                 "an exit status 0 to 255", "MiB"};
  // Built before the count check so that a wrong count gets one message per command, e.g. "wait
  // takes milliseconds" for "wait" alone.
  const std::string usage = std::string(c.word) + (c.args == Command::kNone ? " takes no argument" :
                                                   std::string(" takes ") + kUsage[c.args]);
  if (w.size() != wanted) return usage;
  switch (c.args) {
    case Command::kNone:
      return std::string();
    case Command::kPoint:
      // The touch driver's fields are signed 16-bit.
      if (!ParseWholeNumber(w[1], -32768, 32767, step.x) || !ParseWholeNumber(w[2], -32768, 32767, step.y))
        return std::string(c.word) + ": X and Y must be whole numbers from -32768 to 32767";
      return std::string();
    case Command::kKeyArg:
      // ParseKeyName returns 0 for anything it does not know, so 0 is the failure test here.
      step.value = ParseKeyName(w[1]);
      if (step.value == 0) {
        std::string names;
        for (const KeyName& k : kKeyNames) names += std::string(names.empty() ? "" : ", ") + k.name;
        return "key: unknown key \"" + w[1] + "\" (a code 1 to 10 or one of " + names + ")";
      }
      return std::string();
    case Command::kMs:
      if (!ParseWholeNumber(w[1], 0, kMaxWaitMs, step.value))
        return "wait: milliseconds must be a whole number from 0 to " + std::to_string(kMaxWaitMs);
      return std::string();
    case Command::kName:
      if (!PictureName(w[1]))
        return std::string(c.word) + ": a picture name is 1 to 64 letters, digits, '-' or '_'";
      step.name = w[1];
      return std::string();
    case Command::kCode:
      if (!ParseWholeNumber(w[1], 0, 255, step.value)) return "expect-exit: the status must be a whole number from 0 to 255";
      return std::string();
    case Command::kMiB:
      if (!ParseWholeNumber(w[1], 1, kMaxExpectedMiB, step.value))
        return std::string(c.word) + ": MiB must be a whole number from 1 to " + std::to_string(kMaxExpectedMiB);
      return std::string();
  }
  // Reached only if args holds a value outside the enum; every listed case returns above.
  return usage;
}

std::string CommandWords() {
  std::string words;
  for (const Command& c : kCommands) words += std::string(words.empty() ? "" : ", ") + c.word;
  return words;
}

}  // namespace

std::string FormatScenarioStep(const ScenarioStep& step) {
  for (const Command& c : kCommands) {
    if (c.kind != step.kind) continue;
    const std::string word = c.word;
    switch (c.args) {
      case Command::kNone:
        return word;
      case Command::kPoint:
        return word + " " + std::to_string(step.x) + " " + std::to_string(step.y);
      case Command::kKeyArg:
        for (const KeyName& k : kKeyNames)
          if (k.code == step.value) return word + " " + k.name;
        return word + " " + std::to_string(step.value);
      case Command::kMs:
      case Command::kCode:
      case Command::kMiB:
        return word + " " + std::to_string(step.value);
      case Command::kName:
        return word + " " + step.name;
    }
  }
  return std::string();
}

int32_t ParseKeyName(const std::string& word) {
  int32_t code = 0;
  // A number is tried first, within the codes from kRemoteUp to kRemoteSmall; only a word that is
  // not such a number is looked up by name.
  if (ParseWholeNumber(word, kRemoteUp, kRemoteSmall, code)) return code;
  for (const KeyName& k : kKeyNames)
    if (word == k.name) return k.code;
  return 0;
}

bool ParseScenario(const std::string& text, const std::string& source, std::vector<ScenarioStep>& steps,
                   std::string& error) {
  steps.clear();
  if (text.size() > kMaxScenarioBytes) {
    error = source + ": longer than " + std::to_string(kMaxScenarioBytes) + " bytes";
    return false;
  }
  // Checked on the whole text before any line is read, so a binary file fails with this message
  // rather than with an unknown-command one.
  if (text.find('\0') != std::string::npos) {
    error = source + ": not a text file (it holds a NUL byte)";
    return false;
  }
  int lineNumber = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line needs no newline; a text ending in one stops with at equal to its size, so no
    // empty extra line is counted.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // Counted for blank and comment lines too, so messages and step.line name the line as it
    // stands in the file.
    ++lineNumber;
    const size_t hash = line.find('#');
    // A '#' anywhere ends the line, also inside a word: "shot a#b" becomes "shot a".
    if (hash != std::string::npos) line.resize(hash);
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    const Command* command = nullptr;
    for (const Command& c : kCommands)
      if (w[0] == c.word) command = &c;
    const std::string where = source + ":" + std::to_string(lineNumber) + ": ";
    if (command == nullptr) {
      steps.clear();
      // The unknown word is cut to 40 characters so a long token cannot swell the message.
      error = where + "unknown command \"" + w[0].substr(0, 40) +
              "\" (" + CommandWords() + ")";
      return false;
    }
    ScenarioStep step;
    step.kind = command->kind;
    step.line = lineNumber;
    const std::string wrong = ParseArgs(*command, w, step);
    if (!wrong.empty()) {
      steps.clear();
      error = where + wrong;
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

bool ReadScenarioFile(const std::string& path, std::vector<ScenarioStep>& steps, std::string& error) {
  std::string text;
  // The parse runs only if the bounded read succeeded; either one leaves its reason in error.
  return ReadBoundedFile(path, kMaxScenarioBytes, text, error) && ParseScenario(text, path, steps, error);
}
