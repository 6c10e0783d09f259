/*
 * Checks how parseCommandLine turns an argument vector into a CommandLine or an error text, and
 * shows which options need a courier. Paths are kept as ArgPath pairs: the argument's index, then
 * the offset where the path starts inside it. For example, "--output=out.txt" at index 4 gives {4,
 * 9}, because "--output=" is nine characters. A bare "-" becomes nullopt in inputs. Errors are
 * matched by their start, so a message can carry more text after it.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace quorvane::cli {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, OptionsInEachForm) {
  const ParsedCommandLine parsed =
      parseCommandLine({"-c", "name", "-l", "list.ini", "--output=out.txt", "--history", "-i0.25", "--host",
                        "example.com:8080", "--utf8", "-q", "a.txt", "-", "--", "-b.txt"});
  ASSERT_EQ(parsed.error, "");
  const CommandLine& line = parsed.commandLine;
  EXPECT_EQ(line.action, CommandLine::Action::Run);
  EXPECT_EQ(line.courierName, "name");
  // "-c" and "name" are arguments 0 and 1, so "list.ini" is argument 3 with the path at offset 0.
  EXPECT_EQ(line.list, (ArgPath{3, 0}));
  EXPECT_EQ(line.output, (ArgPath{4, 9})) << "the path follows \"--output=\"";
  EXPECT_TRUE(line.history);
  EXPECT_EQ(line.intervalMs, 250u);
  EXPECT_EQ(line.host, "example.com:8080");
  EXPECT_TRUE(line.utf8);
  EXPECT_TRUE(line.quiet);
  // "a.txt" is argument 11 and "-" becomes nullopt. "--" at 13 ends the options, so "-b.txt" at 14
  // is a file.
  const std::vector<std::optional<ArgPath>> inputs = {ArgPath{11, 0}, std::nullopt, ArgPath{14, 0}};
  EXPECT_EQ(line.inputs, inputs);
}

TEST(CommandLine, BundledShortOptionsJsonTimeoutAndStandardInputAfterTheOptionsEnd) {
  const ParsedCommandLine parsed =
      parseCommandLine({"--code", "x", "-qo", "out.txt", "-qi0.5", "--json", "--timeout", "2.5", "--", "-", "-q"});
  ASSERT_EQ(parsed.error, "");
  const CommandLine& line = parsed.commandLine;
  EXPECT_TRUE(line.quiet);
  // In "-qo", q is a flag and o takes the next argument, so out.txt is argument 3.
  EXPECT_EQ(line.output, (ArgPath{3, 0}));
  EXPECT_EQ(line.intervalMs, 500u);
  EXPECT_TRUE(line.json);
  EXPECT_EQ(line.timeoutMs, 2500u);
  // After "--", "-" still means standard input, but "-q" at index 10 is a file name.
  const std::vector<std::optional<ArgPath>> inputs = {std::nullopt, ArgPath{10, 0}};
  EXPECT_EQ(line.inputs, inputs) << "\"-\" is standard input after \"--\" too, as for cat";
  // A bundled value follows the option letter: "-qo" is three characters, so the path starts at
  // offset 3 of argument 2.
  EXPECT_EQ(parseCommandLine({"--code", "x", "-qofile"}).commandLine.output, (ArgPath{2, 3}));
  EXPECT_EQ(parseCommandLine({"--code", "x"}).commandLine.timeoutMs, 60'000u) << "the window's deadline";
}

TEST(CommandLine, AnHttpsServiceAndTheCertificatesToTrust) {
  const ParsedCommandLine parsed =
      parseCommandLine({"--code", "x", "--host", "https://127.0.0.1:8443", "--cacert=ca.pem", "a.txt"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.commandLine.host, "https://127.0.0.1:8443");
  // "--cacert=" is nine characters, so the path is argument 4 from offset 9.
  EXPECT_EQ(parsed.commandLine.caFile, (ArgPath{4, 9}));
}

TEST(CommandLine, IntervalsInSecondsWithDecimals) {
  const std::pair<const char*, unsigned> cases[] = {
      {"0", 0}, {"2", 2000}, {"0.5", 500}, {"1.0005", 1001}, {".25", 250}};
  for (const auto& [text, ms] : cases) {
    const ParsedCommandLine parsed = parseCommandLine({"--code", "x", "--interval", text});
    EXPECT_EQ(parsed.error, "") << text;
    EXPECT_EQ(parsed.commandLine.intervalMs, ms) << text;
  }
}

TEST(CommandLine, UsageErrors) {
  const std::pair<Args, std::string> cases[] = {
      {{"--code", "x", "--interval", "-1"}, "--interval wants seconds"},
      {{"--code", "x", "-i", "1e3"}, "--interval wants seconds"},
      {{"--code", "x", "-i", "nan"}, "--interval wants seconds"},
      {{"--code", "x", "-i", "86401"}, "--interval wants seconds"},
      {{"--code", "x", "-i", "."}, "--interval wants seconds"},
      {{"--code", "x", "--host", ""}, "--host wants"},
      {{"--code", "x", "--host", "a:0"}, "--host wants"},
      {{"--code", "x", "--host", "a:65536"}, "--host wants"},
      {{"--code", "x", "--host", "a@b"}, "--host wants"},
      {{"--code", "x", "--host", "a:80/x"}, "--host wants"},
      {{"--code", "x", "--host", "https://"}, "--host wants"},
      {{"--code", "x", "--host", "ftp://a"}, "--host wants"},
      {{"--code", "x", "--cacert", ""}, "--cacert wants a file"},
      {{"--code", "x", "--quiet=yes"}, "--quiet takes no value"},
      {{"--code", "x", "-x"}, "unknown option -x"},
      {{"--code", "x", "-qx"}, "unknown option -x in -qx"},
      {{"--code", "x", "--timeout", "0"}, "--timeout wants seconds above 0"},
      {{"--code", "x", "--timeout", "-5"}, "--timeout wants seconds above 0"},
      {{"--code", "x", "--json=1"}, "--json takes no value"},
      {{"--code", "x", "--courier"}, "--courier wants a value"},
      {{"--code", ""}, "--code wants a company code"},
      {{"--code", "x", "-o", ""}, "--output wants a path"},
      {{"-c", "a", "--code", "b"}, "give either --courier or --code"},
      {{"a.txt"}, "no courier"},
  };
  // args.back() names the case in a failure, since it is the argument each case turns on.
  for (const auto& [args, error] : cases) {
    const ParsedCommandLine parsed = parseCommandLine(args);
    EXPECT_TRUE(parsed.error.starts_with(error)) << args.back() << ": " << parsed.error;
  }
}

TEST(CommandLine, HelpAndVersionNeedNoCourier) {
  EXPECT_EQ(parseCommandLine({"--version"}).commandLine.action, CommandLine::Action::Version);
  // When both are given, help is chosen over the version.
  EXPECT_EQ(parseCommandLine({"--version", "-h"}).commandLine.action, CommandLine::Action::Help);
  // No --code or --courier is given, yet --help raises no "no courier" error.
  EXPECT_EQ(parseCommandLine({"--help"}).error, "");
}

}  // namespace
}  // namespace quorvane::cli
