// make_app_seeds <output folder> <scenario>...
// Writes fuzz_app's seeds: each scenario's input as the target's records
// (fuzz/app_input.h), in a file named after the scenario. A shot waits as
// the emulator does for the display to settle (a few idle passes); exit
// and report steps have no record: the target always leaves through Exit.
#include <cstdio>
#include <string>
#include <vector>

#include "emu/scenario.h"
#include "fuzz/app_input.h"

namespace {

constexpr int32_t kPassMs = 50;
constexpr int32_t kSettlePasses = 6;

std::string Records(const std::vector<ScenarioStep>& steps) {
  using namespace app_input;
  std::string out;
  bool pulled = false, inactive = false;
  for (const ScenarioStep& s : steps) {
    switch (s.kind) {
      case ScenarioStep::kTap:
        AppendPoint(out, kTap, s.x, s.y);
        break;
      case ScenarioStep::kPress:
        AppendPoint(out, kPress, s.x, s.y);
        break;
      case ScenarioStep::kMove:
        AppendPoint(out, kMove, s.x, s.y);
        break;
      case ScenarioStep::kRelease:
        AppendPoint(out, kRelease, s.x, s.y);
        break;
      case ScenarioStep::kKey:
        AppendKey(out, s.value);
        break;
      case ScenarioStep::kWait:
        AppendIdle(out, (s.value + kPassMs - 1) / kPassMs);
        break;
      case ScenarioStep::kShot:
      case ScenarioStep::kExpectShot:
        AppendIdle(out, kSettlePasses);
        break;
      case ScenarioStep::kPullCard:
      case ScenarioStep::kInsertCard:
        if (pulled != (s.kind == ScenarioStep::kPullCard)) {
          AppendToggle(out, kCard);
          pulled = !pulled;
        }
        break;
      case ScenarioStep::kInactive:
      case ScenarioStep::kActive:
        if (inactive != (s.kind == ScenarioStep::kInactive)) {
          AppendToggle(out, kHandoff);
          inactive = !inactive;
        }
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_app_seeds <output folder> <scenario>...\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::vector<ScenarioStep> steps;
    std::string error;
    if (!ReadScenarioFile(argv[i], steps, error)) {
      std::fprintf(stderr, "make_app_seeds: %s\n", error.c_str());
      return 1;
    }
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') + 1);
    if (name.size() > 9 && name.compare(name.size() - 9, 9, ".scenario") == 0) name.resize(name.size() - 9);
    const std::string path = folder + "/" + name;
    const std::string bytes = Records(steps);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "make_app_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
