/*
 * Turns the emulator's command line into EmuOptions and writes its usage text. ParseEmuOptions
 * makes one pass over the arguments and stops at the first bad option with a message naming it.
 * Two local helpers take an option's value and check a number's range. Once every argument is
 * read, it checks the options against each other: the lent config's size, lending over a writable
 * card or a card copy, options that need --monkey, and modes that exclude each other.
 */
#include "emu/emu_options.h"

#include "emu/whole_number.h"

// The defaults come from the caller, from kDefaultMonkeyEvents and from FormatMonkeyWeights of the
// default weights, so the text follows the values the parser uses.
std::string EmuUsage(const std::string& defaultCard, const std::string& defaultProgram) {
  return "usage: kestrel-emu [options] [-- PROGRAM [ARGS...]]\n"
         "Runs the program on an emulated device: the card at /mnt/sdcard, the display,\n"
         "the touch screen and the remote, the master UI process, the launcher and the\n"
         "navigation server.\n"
         "  --card DIR         card folder (default " + defaultCard + ")\n"
         "  --writable-card    let the program write to the card (read-only otherwise)\n"
         "  --filter TEXT      lend the card a kestrel/config.txt with the line TEXT; repeatable;\n"
         "                     --filter '' is the empty filter, which lets every name through\n"
         "  --demo-skin        lend the card the demo's skin folder\n"
         "  --lend-missing     lend the empty filter and the demo's skin where the card lacks them\n"
         "                     (lent files are seen by the program only: the card is not written)\n"
         "  --model N          device model: 27 (default, 320x240 row-major panel),\n"
         "                     144 (480x272 row-major panel), any other: 320x240 plain memory\n"
         "  --scenario FILE    play FILE headless (see emu/scenario.h for its commands)\n"
         "  --window           live window: mouse = touch, keyboard = remote\n"
         "  --scale N          window scale, 1 to 8 (default 2)\n"
         "  --out DIR          where shots and the program's log go (default kestrel-shots)\n"
         "  --goldens DIR      where expect-shot finds NAME.png (default the scenario's folder)\n"
         "  --log FILE         the program's standard output and error (default OUT/kestrel.log)\n"
         "  --timeout S        longest wait for the display to settle or the program to end (default 60)\n"
         "  --copy-card        run on a writable copy of the card in a temporary folder (for scenarios\n"
         "                     that pull it); the card itself is only read\n"
         "  --monkey SEED      random use of the program: taps (mostly on the widgets), drags, the\n"
         "                     remote's keys, card pulls and display handoffs, from SEED (0 to 2^64-1,\n"
         "                     or 0x...), on fresh runs until the events are played; every run must\n"
         "                     end through Exit with status 0. A fault (a death, a sanitizer report,\n"
         "                     a hang, a stuck display, memory over the limit, a changed card, no\n"
         "                     exit) is shrunk and written as OUT/monkey-SEED.scenario\n"
         "  --events N         monkey: play N events (default " + std::to_string(kDefaultMonkeyEvents) + ")\n"
         "  --minutes M        monkey: play for M minutes instead\n"
         "  --weights LIST     monkey: how often each event comes, as NAME=N,... of tap, drag, key,\n"
         "                     card, handoff (default " + FormatMonkeyWeights(MonkeyWeights{}) + "; names left out\n"
         "                     keep theirs); card above 0 runs on a copy of the card (--copy-card)\n"
         "  --rss-limit-mb N   monkey: the most resident memory the program may take (default 512)\n"
         "  --hang-seconds S   monkey: input not read, no pass or no drawing for S s is a hang (default 20)\n"
         "  --shrink-tries N   monkey: the most fresh runs spent shrinking a fault (default 40)\n"
         "  --help\n"
         "PROGRAM defaults to " + defaultProgram + ".\n"
         "Without --scenario or --window it waits for the first settled screen, saves it\n"
         "as OUT/screen.png and stops the program.\n";
}

bool ParseEmuOptions(const std::vector<std::string>& args, EmuOptions& o, std::string& error) {
  // Counts the bytes the lent config will take, each filter plus its newline. Example: filters "a"
  // and "bc" come to 2 + 3 = 5 bytes.
  size_t lentBytes = 0;
  // Checked only after the loop, because --monkey may come after these options; the message names
  // the last one given.
  std::string monkeyOnly;  // the last option that goes with --monkey only
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value and moves past it. A missing value, or an empty one
    // unless emptyToo is set, is an error that names the option, so --card '' is refused.
    auto value = [&](std::string& out, bool emptyToo = false) {
      if (i + 1 >= args.size() || (args[i + 1].empty() && !emptyToo)) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // Accepts a value that ParseWholeNumber finds within low and high; the error echoes at most 40
    // characters of a bad value.
    auto number = [&](long low, long high, int32_t& out) {
      std::string v;
      if (!value(v)) return false;
      if (!ParseWholeNumber(v, low, high, out)) {
        error = a + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                ", not \"" + v.substr(0, 40) + "\"";
        return false;
      }
      return true;
    };
    // Branches that use the helpers set ok, which is checked once after the chain; the other
    // branches return at once.
    bool ok = true;
    if (a == "--") {
      // Everything after -- is the program and its arguments, even words that look like options.
      // The loop ends there, but the checks after it still run.
      o.command.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      if (o.command.empty()) {
        error = "-- must be followed by the program to run";
        return false;
      }
      break;  // the rest is the program's
    } else if (a == "--card") {
      ok = value(o.card);
    } else if (a == "--writable-card") {
      o.writableCard = true;
    } else if (a == "--filter") {
      // The empty word is a filter too: the one every name passes.
      std::string line;
      // emptyToo lets '' through as a value.
      if (!value(line, true)) return false;
      // A newline would let one option lend more than one config line.
      if (line.find('\n') != std::string::npos) {
        error = a + " takes one line; give it once for each filter";
        return false;
      }
      o.filters.push_back(line);
      // One byte more for the newline that ends this line in the lent config.
      lentBytes += line.size() + 1;
    } else if (a == "--demo-skin") {
      o.demoSkin = true;
    } else if (a == "--lend-missing") {
      o.lendMissing = true;
    } else if (a == "--model") {
      ok = number(0, 1000000, o.model);
    } else if (a == "--scenario") {
      ok = value(o.scenario);
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--scale") {
      ok = number(1, 8, o.scale);
    } else if (a == "--out") {
      ok = value(o.outDir);
    } else if (a == "--goldens") {
      ok = value(o.goldenDir);
    } else if (a == "--log") {
      ok = value(o.log);
    } else if (a == "--timeout") {
      ok = number(1, 3600, o.timeoutSeconds);
    } else if (a == "--copy-card") {
      o.copyCard = true;
    } else if (a == "--monkey") {
      std::string v;
      if (!value(v)) return false;
      // o.monkey is set only once the seed parses.
      if (!ParseMonkeySeed(v, o.monkeySeed)) {
        error = a + " takes a seed from 0 to 18446744073709551615 (or 0x and hexadecimal), not \"" + v.substr(0, 40) + "\"";
        return false;
      }
      o.monkey = true;
    } else if (a == "--events") {
      ok = number(1, 100000000, o.monkeyEvents);
      monkeyOnly = a;
    } else if (a == "--minutes") {
      ok = number(1, 10080, o.monkeyMinutes);
      monkeyOnly = a;
    } else if (a == "--weights") {
      std::string v;
      if (!value(v)) return false;
      // ParseMonkeyWeights writes its own error.
      if (!ParseMonkeyWeights(v, o.monkeyWeights, error)) return false;
      monkeyOnly = a;
    } else if (a == "--rss-limit-mb") {
      // The upper bound is 1 << 20, that is 1048576 MB.
      ok = number(1, 1 << 20, o.rssLimitMb);
      monkeyOnly = a;
    } else if (a == "--hang-seconds") {
      ok = number(1, 3600, o.hangSeconds);
      monkeyOnly = a;
    } else if (a == "--shrink-tries") {
      // Zero is allowed here, unlike for the other monkey counts.
      ok = number(0, 100000, o.shrinkTries);
      monkeyOnly = a;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      // The echoed option is cut to 60 characters.
      error = "unknown option \"" + a.substr(0, 60) + "\"";
      return false;
    }
    if (!ok) return false;
  }
  // Runs after the loop, so every filter is counted.
  if (lentBytes > kMaxLentConfigBytes) {
    error = "the filters come to more than " + std::to_string(kMaxLentConfigBytes) +
            " bytes, more than the program reads of its kestrel/config.txt";
    return false;
  }
  // Lending is refused with --writable-card, as the message says.
  if (o.writableCard && (!o.filters.empty() || o.demoSkin)) {
    error = "--filter and --demo-skin lend files over a read-only card, not over a --writable-card";
    return false;
  }
  if (!monkeyOnly.empty() && !o.monkey) {
    error = monkeyOnly + " goes with --monkey";
    return false;
  }
  // Both default to 0, so this fails only when both were given.
  if (o.monkeyEvents > 0 && o.monkeyMinutes > 0) {
    error = "--events and --minutes cannot be used together: give one";
    return false;
  }
  // The default event count is filled in only after that check, so --minutes given alone still
  // runs by time.
  if (o.monkey && o.monkeyEvents == 0 && o.monkeyMinutes == 0) o.monkeyEvents = kDefaultMonkeyEvents;
  if (o.monkey && (o.window || !o.scenario.empty())) {
    error = "--monkey cannot be used with --window or --scenario";
    return false;
  }
  // Card pulls under --monkey run on a copy instead, so a writable card is refused here.
  if (o.monkey && o.writableCard) {
    error = "--monkey with --writable-card would let random input change your card: leave it out (card pulls run on a copy)";
    return false;
  }
  // EmuRunsOnCardCopy covers both --copy-card and a monkey with a card weight above 0; the message
  // names whichever applies.
  if (EmuRunsOnCardCopy(o) && (!o.filters.empty() || o.demoSkin)) {
    error = std::string("--filter and --demo-skin lend files over a read-only card, not over the writable copy that ") +
            (o.copyCard ? "--copy-card" : "the monkey's card pulls (--weights card=0 leaves them out)") + " needs";
    return false;
  }
  if (o.window && !o.scenario.empty()) {
    error = "--window and --scenario cannot be used together";
    return false;
  }
  return true;
}
