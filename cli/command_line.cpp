/*
 * Turns the argument list into a CommandLine: each argument is an input, the "--" that ends the
 * options, a long option looked up by its text before any "=", or a bundle of short letters. Every
 * option goes through apply, which checks its value and stores it; a value that is a path is kept
 * as an ArgPath (argument index and prefix length) rather than as text. The first error stops the
 * scan, and only when there is none does checkComplete ask for exactly one of --courier and
 * --code.
 */
#include "cli/command_line.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "tracking/query_url.h"

namespace quorvane::cli {
namespace {

enum class Option {
  Courier,
  Code,
  List,
  Output,
  History,
  Interval,
  Timeout,
  Host,
  CaCert,
  Utf8,
  Json,
  Quiet,
  Help,
  Version
};

struct OptionName {
  Option option;
  std::string_view longName;
  char shortName;  // 0: none
  bool takesValue;
};

// findLong and findShort search this front to back and take the first match, so no long or short
// name may appear twice; the order of the entries does not otherwise matter.
constexpr OptionName kOptions[] = {
    {Option::Courier, "--courier", 'c', true}, {Option::Code, "--code", 0, true},
    {Option::List, "--list", 'l', true},       {Option::Output, "--output", 'o', true},
    {Option::History, "--history", 0, false},  {Option::Interval, "--interval", 'i', true},
    {Option::Host, "--host", 0, true},         {Option::Utf8, "--utf8", 0, false},
    {Option::Quiet, "--quiet", 'q', false},    {Option::Help, "--help", 'h', false},
    {Option::Version, "--version", 0, false},  {Option::CaCert, "--cacert", 0, true},
    {Option::Json, "--json", 0, false},        {Option::Timeout, "--timeout", 0, true},
};

// One day; this also keeps seconds * 1000 (at most 86,400,000) well inside a 32-bit unsigned.
constexpr double kMaxIntervalSeconds = 86'400;

// Only an exact match on the whole name counts, so an abbreviation such as "--out" is an unknown
// option.
const OptionName* findLong(std::string_view name) {
  for (const OptionName& option : kOptions) {
    if (option.longName == name) return &option;
  }
  return nullptr;
}

const OptionName* findShort(char name) {
  for (const OptionName& option : kOptions) {
    // The shortName check keeps a zero letter from matching the options that have no short name.
    if (option.shortName != 0 && option.shortName == name) return &option;
  }
  return nullptr;
}

// Seconds as plain decimals ("2", "0.25"): no sign, exponent, infinity or NaN.
std::optional<unsigned> parseMilliseconds(std::string_view text) {
  // Allowing only digits and dots keeps out the signs, exponents, "inf" and "nan" that from_chars
  // would otherwise read.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  double seconds = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The end check refuses text that from_chars left unread, such as the second dot of "1.2.3",
  // which would otherwise parse as 1.2.
  if (ec != std::errc() || end != text.data() + text.size() || seconds > kMaxIntervalSeconds) return std::nullopt;
  // Rounds to the nearest millisecond: "2.5" gives 2500, and "0.0004" gives 0.
  return static_cast<unsigned>(std::lround(seconds * 1000));
}

// Stores one option; returns what is wrong with it, empty if nothing.
std::string apply(const OptionName& option, std::string_view value, ArgPath valuePlace, CommandLine& line) {
  // Names and codes are copied into owned strings because value points into args. Path options
  // keep only valuePlace, so the caller can reopen that argument in its platform's form.
  switch (option.option) {
    case Option::Courier:
      if (value.empty()) return "--courier wants a courier name";
      line.courierName = std::string(value);
      break;
    case Option::Code:
      if (value.empty()) return "--code wants a company code";
      line.companyCode = std::string(value);
      break;
    case Option::List:
      if (value.empty()) return "--list wants a path";
      line.list = valuePlace;
      break;
    case Option::Output:
      if (value.empty()) return "--output wants a path";
      line.output = valuePlace;
      break;
    case Option::Interval:
      // Zero is allowed here (no wait between queries). Any value that does not parse or is out of
      // range is quoted back in the message.
      if (const auto ms = parseMilliseconds(value)) {
        line.intervalMs = *ms;
      } else {
        return "--interval wants seconds from 0 to 86400, such as 2 or 0.5, not \"" + std::string(value) + "\"";
      }
      break;
    case Option::Timeout:
      // Unlike --interval, a result of 0 ms is refused, so "0" is an error and so is "0.0004",
      // which rounds to 0.
      if (const auto ms = parseMilliseconds(value); ms && *ms > 0) {
        line.timeoutMs = *ms;
      } else {
        return "--timeout wants seconds above 0, up to 86400, such as 60 or 2.5, not \"" + std::string(value) + "\"";
      }
      break;
    case Option::Json:
      line.json = true;
      break;
    case Option::Host:
      if (!isServiceAddress(value)) {
        return "--host wants HOST[:PORT], http://HOST[:PORT] or https://HOST[:PORT], not \"" + std::string(value) +
               "\"";
      }
      line.host = std::string(value);
      break;
    case Option::CaCert:
      if (value.empty()) return "--cacert wants a file";
      line.caFile = valuePlace;
      break;
    case Option::History:
      line.history = true;
      break;
    case Option::Utf8:
      line.utf8 = true;
      break;
    case Option::Quiet:
      line.quiet = true;
      break;
    case Option::Help:
      line.action = CommandLine::Action::Help;
      break;
    // Version replaces only Run, and Help replaces anything, so "--help --version" and "--version
    // --help" both give Help.
    case Option::Version:
      if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
      break;
  }
  return {};
}

// What a run needs beyond well-formed options.
std::string checkComplete(const CommandLine& line) {
  // Help and Version need no courier, so they skip these checks.
  if (line.action != CommandLine::Action::Run) return {};
  if (line.courierName && line.companyCode) return "give either --courier or --code, not both";
  if (!line.courierName && !line.companyCode) return "no courier: give --courier NAME or --code CODE";
  return {};
}

// An option with the value attached to its argument (at prefixLength), or,
// for one that takes a value, in the next argument, which i then steps over.
std::string applyWithValue(const OptionName& option, std::optional<std::string_view> attached,
                           const std::vector<std::string>& args, std::size_t& i, std::size_t prefixLength,
                           CommandLine& line) {
  // A flag given with "=value" ("--quiet=1") is an error. Otherwise apply gets an empty value and
  // a default ArgPath, which no flag case reads.
  if (!option.takesValue) {
    if (attached) return std::string(option.longName) + " takes no value";
    return apply(option, {}, {}, line);
  }
  // The value lies inside args[i] after prefixLength characters: "--output=r.txt" gives a prefix
  // of 9, and "-or.txt" gives 2.
  if (attached) return apply(option, *attached, {i, prefixLength}, line);
  // An option that needs a value but is the last argument is reported here, so nothing is read
  // past the end of args.
  if (i + 1 == args.size()) return std::string(option.longName) + " wants a value";
  // Advancing the caller's i makes the main loop step over the value. It is then never taken as an
  // input or an option, even when it starts with "-".
  ++i;
  return apply(option, args[i], {i, 0}, line);
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  CommandLine& line = parsed.commandLine;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
    const std::string_view arg = args[i];
    // After "--", and for a bare "-" anywhere, the argument is an input. "-" becomes nullopt
    // (standard input), and any other input is recorded by its index.
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      line.inputs.push_back(arg == "-" ? std::nullopt : std::optional(ArgPath{i, 0}));
      continue;
    }
    // Reached only while options are still open, so a second "--" is taken as an input named "--".
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg.starts_with("--")) {
      // Without "=", equals is npos and substr takes the whole argument as the name.
      const std::size_t equals = arg.find('=');
      const OptionName* option = findLong(arg.substr(0, equals));
      if (!option) {
        parsed.error = "unknown option " + std::string(arg);
        break;
      }
      std::optional<std::string_view> attached;
      if (equals != std::string_view::npos) attached = arg.substr(equals + 1);
      // The prefix length is the argument's length minus the attached value's: "--code=ZT" has 9
      // characters and a value of 2, so the prefix is 7. Without "=" the value comes from the next
      // argument and this number is not used.
      parsed.error = applyWithValue(*option, attached, args, i, arg.size() - (attached ? attached->size() : 0), line);
      continue;
    }
    // Short options, bundled: each one without a value lets the next letter be another option.
    for (std::size_t letter = 1; letter < arg.size() && parsed.error.empty(); ++letter) {
      const OptionName* option = findShort(arg[letter]);
      if (!option) {
        parsed.error = "unknown option -" + std::string(1, arg[letter]) + " in " + std::string(arg);
        break;
      }
      // A flag uses only its own letter, so "-qh" applies --quiet and then --help.
      if (!option->takesValue) {
        parsed.error = apply(*option, {}, {}, line);
        continue;
      }
      std::optional<std::string_view> attached;
      // Every letter after an option that takes a value is that value: "-i0.5" gives "0.5". "-qo"
      // has nothing after "o", so it takes the next argument.
      if (letter + 1 < arg.size()) attached = arg.substr(letter + 1);
      parsed.error = applyWithValue(*option, attached, args, i, letter + 1, line);
      // The value, attached or next, ends the bundle, so no later letter is read as an option.
      break;
    }
  }
  // Runs only when every argument parsed, so a missing courier is reported only if nothing else
  // was wrong.
  if (parsed.error.empty()) parsed.error = checkComplete(line);
  return parsed;
}

// The option list here is written by hand, so an option added to kOptions needs its own line here
// too.
std::string usageText() {
  return "Usage: quorvane-batch [OPTIONS] [FILE...]\n"
         "Looks up the state of each tracking number in the files (or standard input) and\n"
         "writes one line per number, \"number  status\", as the window's export does.\n"
         "\n"
         "  -c, --courier NAME      the courier by its name in the courier list\n"
         "      --code CODE         the company code itself, instead of --courier\n"
         "  -l, --list PATH         the courier list (default: infor.ini beside the program,\n"
         "                          else in the current folder)\n"
         "  -o, --output PATH       write the results there (\"-\": standard output); a file is\n"
         "                          replaced when the run ends, a device or FIFO written through\n"
         "      --history           after each result line, that number's history: its headline,\n"
         "                          then each entry, every line indented\n"
         "      --json              one JSON object per number and line (UTF-8), instead of text\n"
         "  -i, --interval SECONDS  wait this long between two queries (default 0; decimals allowed)\n"
         "      --timeout SECONDS   the longest one query may take (default 60)\n"
         "      --host [https://]HOST[:PORT]\n"
         "                          the tracking service (default: the one the build names)\n"
         "      --cacert FILE       trust the certificates in FILE (PEM) instead of the system's\n"
         "      --utf8              input files and standard input are UTF-8, and so is the output\n"
         "  -q, --quiet             no progress on standard error\n"
         "  -h, --help              print this help\n"
         "      --version           print the version\n"
         "\n"
         "A FILE of \"-\" is standard input. Ctrl+C, SIGTERM and SIGHUP stop the run before the\n"
         "next query; with -o the numbers not yet queried follow the finished lines. Exit\n"
         "status: 0 when the service answered every query; 1 when a query failed, the\n"
         "service barred the address (the run stops there) or an input was cut short; 2\n"
         "when the run could not start or its output could not be written; 128 + the\n"
         "signal after a stop (130 for Ctrl+C).\n";
}

}  // namespace quorvane::cli
