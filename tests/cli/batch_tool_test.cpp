// quorvane-batch as a user runs it: the real program against the stand-in
// service (or a recording server), its output bytes and its exit status.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "batch_tool_fixture.h"
#include "recording_server.h"

namespace quorvane {
namespace {

using test::ChildProcess;
using test::ToolRun;
using BatchTool = test::BatchTool;
namespace fs = std::filesystem;
using test::kBadNumber;
using test::kNoInformation;
using test::kQueryFailed;
using test::kScanned;

// The lines of a file as the window's import reads them: CR LF and LF ends, a
// line of no bytes skipped, a line that begins with a space an empty number,
// the text after the first space dropped, a SUB as the last byte the end of the text.
const std::string kImportFile =
    "XJ1000000001 first parcel\r\n"
    "\r\n"
    " XJ1000000002\r\n"
    "AB12\n"
    "XJ1000000003\tx\n"
    "\xB2\xE9\xD1\xAF\r\n"
    "XJ9999999999\x1A";
// Seven input lines give six output lines, because the line of no bytes yields nothing. Each
// number is joined to its result by two spaces, and every line ends in CR LF whatever ending it
// came with. The tab is not a space, so "XJ1000000003\tx" stays whole and is a bad number. The
// non-ASCII line comes back byte for byte, and the SUB is gone from the last number.
const std::string kExportedLines = "XJ1000000001  " + kScanned + "\r\n" +  //
                                   "  " + kBadNumber + "\r\n" +            //
                                   "AB12  " + kBadNumber + "\r\n" +        //
                                   "XJ1000000003\tx  " + kBadNumber + "\r\n" + "\xB2\xE9\xD1\xAF  " + kBadNumber +
                                   "\r\n" +  //
                                   "XJ9999999999  " + kNoInformation + "\r\n";

// Each input route must give the same export, so the line rules sit in the reader and not in one
// route.
TEST_F(BatchTool, ImportLineRulesFromAFileStandardInputOrBoth) {
  test::writeFile(path("numbers.txt"), kImportFile);
  const ToolRun fromFile = run(known({path("numbers.txt")}));
  EXPECT_EQ(fromFile.exitStatus, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, kExportedLines);
  EXPECT_EQ(fromFile.err, "");

  // Empty standard input means no lines, so nothing is written.
  EXPECT_EQ(run(known()).out, "") << "standard input, empty";
  EXPECT_EQ(run(known(), kImportFile).out, kExportedLines);
  // Inputs are read in the order given, the file before "-". The last standard-input line has no
  // ending and still gets its result line with CR LF.
  EXPECT_EQ(run(known({path("numbers.txt"), "-"}), "XJ1000000005").out,
            kExportedLines + "XJ1000000005  " + kScanned + "\r\n");
}

// With --utf8 the CR before LF is dropped along with the byte order mark. The third input line
// comes back as a lone "?" that still carries the bad-number result.
TEST_F(BatchTool, Utf8InputAndOutput) {
  // A byte order mark is dropped; 查询 comes back as it went in; LF ends the lines.
  const ToolRun utf8 =
      run(known({"--utf8"}), "\xEF\xBB\xBFXJ1000000001\r\n\xE6\x9F\xA5\xE8\xAF\xA2\n\xF0\x9F\x93\xA6\n");
  EXPECT_EQ(utf8.exitStatus, 0) << utf8.err;
  EXPECT_EQ(utf8.out,
            "XJ1000000001  \xE5\xB7\xB2\xE6\x89\xAB\xE6\x8F\x8F\n"
            "\xE6\x9F\xA5\xE8\xAF\xA2  \xE5\x8D\x95\xE5\x8F\xB7\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE\n"
            "?  \xE5\x8D\x95\xE5\x8F\xB7\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE\n");
}

TEST_F(BatchTool, HistoryLinesFollowTheirResultLine) {
  const ToolRun gbk = run(known({"--history"}), "XJ1000000001\nAB12\nXJ1000000005\n");
  EXPECT_EQ(gbk.exitStatus, 0) << gbk.err;
  // The headline on a line of its own, then the entries newest first, as the
  // page lists them; each entry its time, then its text.
  const std::string headline = "\xD2\xD1\xC7\xA9\xCA\xD5\xA3\xAC\xC7\xA9\xCA\xD5\xC8\xCB\xA3\xBA\xC3\xC5\xCE\xC0";
  const std::string expectedStart = "XJ1000000001  " + kScanned + "\r\n" +  //
                                    "  " + headline + "\r\n" +              // 已签收，签收人：门卫
                                    "  2024-11-08 12:29:38\r\n"
                                    "  \xA1\xBE\xB3\xC9\xB6\xBC\xCA\xD0\xA1\xBF";  // 【成都市】
  EXPECT_TRUE(gbk.out.starts_with(expectedStart)) << gbk.out;
  // AB12 gets no history, so the next result line follows it directly. XJ1000000005 is scanned, so
  // an indented line follows it.
  EXPECT_NE(gbk.out.find("\r\nAB12  " + kBadNumber + "\r\nXJ1000000005  " + kScanned + "\r\n  "), std::string::npos)
      << gbk.out;
  // Each history entry's time starts with "20" after CR LF and two spaces, so each match counts
  // one entry. Searching again from at + 1 moves past the last match.
  std::size_t lines = 0;
  for (std::size_t at = gbk.out.find("\r\n  20"); at != std::string::npos; at = gbk.out.find("\r\n  20", at + 1)) {
    ++lines;
  }
  EXPECT_GE(lines, 9u) << "eight entries of XJ1000000001 and those of XJ1000000005";

  // The same history under --utf8 comes in UTF-8 with LF endings. The time line sits between the
  // headline and the entry text.
  const ToolRun utf8 = run(known({"--history", "--utf8"}), "XJ1000000001\n");
  EXPECT_TRUE(utf8.out.starts_with("XJ1000000001  \xE5\xB7\xB2\xE6\x89\xAB\xE6\x8F\x8F\n  \xE5\xB7\xB2")) << utf8.out;
  EXPECT_NE(utf8.out.find("\n  2024-11-08 12:29:38\n  \xE3\x80\x90\xE6\x88\x90\xE9\x83\xBD\xE5\xB8\x82\xE3\x80\x91"),
            std::string::npos)
      << utf8.out;
}

// The courier is looked up by its name in the list file given with -l, instead of by --code. The
// name is passed in UTF-8.
TEST_F(BatchTool, CourierChosenByItsNameInTheList) {
  const std::vector<std::string> args = {"--host",
                                         service().host(),
                                         "-q",
                                         "-l",
                                         path("infor.ini"),
                                         "-c",
                                         "\xE8\xBF\x85\xE6\x8D\xB7\xE5\xBF\xAB\xE9\x80\x92"};  // 迅捷快递, UTF-8
  const ToolRun byName = run(args, "XJ1000000001\n");
  EXPECT_EQ(byName.exitStatus, 0) << byName.err;
  EXPECT_EQ(byName.out, "XJ1000000001  " + kScanned + "\r\n");
}

TEST_F(BatchTool, EachExitStatusWithItsMessage) {
  test::writeFile(path("numbers.txt"), "XJ1000000001\n");
  fs::create_directories(path("folder"));
  // Each row names its case for SCOPED_TRACE and gives the arguments, the exit status expected,
  // and a piece of standard error. An empty piece means standard error must stay empty.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitStatus;
    std::string message;  // a part of standard error
  } const cases[] = {
      {"every number answered", known({path("numbers.txt")}), 0, ""},
      {"a query failed",
       {"--host", service().host(), "--code", "fault-empty-reply", path("numbers.txt")},
       1,
       "1 number done, 1 of 1 query failed"},
      {"unknown option", {"--frobnicate"}, 2, "unknown option --frobnicate"},
      {"no courier", {path("numbers.txt")}, 2, "no courier: give --courier NAME or --code CODE"},
      {"both courier and code", {"-c", "x", "--code", "y"}, 2, "give either --courier or --code"},
      {"interval not a number", {"--code", "xjkd", "-i", "soon"}, 2, "--interval wants seconds"},
      {"negative interval", {"--code", "xjkd", "--interval=-1"}, 2, "--interval wants seconds"},
      {"host with a path",
       {"--code", "xjkd", "--host", "a/b"},
       2,
       "--host wants HOST[:PORT], http://HOST[:PORT] or https://HOST[:PORT]"},
      {"option without its value", {"--code"}, 2, "--code wants a value"},
      {"unknown courier", {"-l", path("infor.ini"), "-c", "nobody"}, 2, "no courier named \"nobody\" in "},
      {"unreadable courier list",
       {"-l", path("missing.ini"), "-c", "x"},
       2,
       "cannot read the courier list: " + path("missing.ini") + ": No such file or directory"},
      {"missing input file", known({path("missing.txt")}), 2, path("missing.txt") + ": No such file or directory"},
      {"a folder as input", known({path("folder")}), 2, path("folder") + ": Is a directory"},
      {"unwritable output", known({"-o", path("no/such/folder/out.txt"), path("numbers.txt")}), 2,
       path("no/such/folder/out.txt") + ": No such file or directory"},
      {"a folder as output", known({"--output=" + path("folder"), path("numbers.txt")}), 2,
       path("folder") + ": Is a directory"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const ToolRun result = run(testCase.args);
    EXPECT_EQ(result.exitStatus, testCase.exitStatus);
    if (testCase.message.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(testCase.message), std::string::npos) << result.err;
      // Every failing case writes exactly one line to standard error, not a message followed by
      // usage text.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << "one message: " << result.err;
    }
    // Status 2 cases stop before any result, so nothing reaches standard output.
    if (testCase.exitStatus == 2) {
      EXPECT_EQ(result.out, "");
    }
  }
  // A failed -o leaves no file at the target path, and a directory given as output is left as a
  // directory.
  EXPECT_FALSE(fs::exists(path("no/such/folder/out.txt")));
  EXPECT_TRUE(fs::is_directory(path("folder")));
}

TEST_F(BatchTool, ABarredAddressStopsTheRunAndKeepsTheNumbersLeft) {
  // With --bar-limit 1 the service answers one query and then bars the address. That bar holds for
  // the second run too, since both runs use the same service.
  test::ServiceProcess barring({"--bar-limit", "1"});
  // Three numbers over four lines. The blank line counts for line numbers but not as a number.
  const std::string numbers = "XJ1000000001\nXJ1000000002 second\n\nXJ1000000003\n";
  test::writeFile(path("numbers.txt"), numbers);
  const std::vector<std::string> args = {"--host", barring.host(), "--code", "xjkd", "-q"};
  std::vector<std::string> toStandardOutput = args;
  toStandardOutput.push_back(path("numbers.txt"));
  const ToolRun first = run(toStandardOutput);
  EXPECT_EQ(first.exitStatus, 1);
  // The second query meets the bar, so it gets no line, and neither does anything after it.
  EXPECT_EQ(first.out, "XJ1000000001  " + kScanned + "\r\n") << "no line for the barred query or after it";
  EXPECT_EQ(first.err,
            "quorvane-batch: the service barred this address after 1 answered query; 2 numbers not queried, from " +
                path("numbers.txt") + " line 2 on; a longer --interval may keep it from barring\n");

  // Still barred: the first query meets the bar, and the output file lists every number as its line stood.
  std::vector<std::string> toFile = args;
  // With -o, the numbers not queried are written after the finished lines. Each is written as its
  // line stood, " second" kept, with CR LF.
  toFile.insert(toFile.end(), {"-o", path("out.txt"), path("numbers.txt")});
  const ToolRun second = run(toFile);
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_EQ(test::readFile(path("out.txt")), "XJ1000000001\r\nXJ1000000002 second\r\nXJ1000000003\r\n");
  EXPECT_NE(second.err.find("after 0 answered queries; 3 numbers not queried, from " + path("numbers.txt") +
                            " line 1 on; they follow the finished lines in " + path("out.txt")),
            std::string::npos)
      << second.err;
}

// The old content of out.txt must be fully gone. With -o, standard output stays empty.
TEST_F(BatchTool, OutputFileReplacesTheTargetWhenTheRunEnds) {
  test::writeFile(path("out.txt"), "old\r\n");
  const ToolRun result = run(known({"-o", path("out.txt")}), "XJ1000000001\nAB12\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(test::readFile(path("out.txt")), "XJ1000000001  " + kScanned + "\r\nAB12  " + kBadNumber + "\r\n");
  // Five entries counts the fixture's four files plus out.txt. A sixth would be a temporary file
  // left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(path("")), fs::directory_iterator()), 5)
      << "infor.ini, stdin, stdout, stderr and out.txt; no temporary file left";
}

TEST_F(BatchTool, IntervalSpacesTheRequests) {
  test::RecordingServer server;
  const ToolRun result = run({"--host", server.host(), "--code", "xjkd", "-q", "-i", "0.25"},
                             "XJ1000000001\nAB12\nXJ1000000002\nXJ1000000003\n");
  // AB12 is refused before any request is made, so four lines give three requests. The empty pages
  // fail each of them, hence status 1.
  EXPECT_EQ(result.exitStatus, 1) << "the recording server answers with empty pages";
  const auto times = server.requestTimes();
  ASSERT_EQ(times.size(), 3u);
  // With -i 0.25, each gap between the arrivals of consecutive requests must be at least 250 ms.
  for (std::size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(250)) << "between requests " << i << " and " << i + 1;
  }
}

// The third query never gets its answer; a signal comes while it waits.
class InterruptedRun : public BatchTool {
 protected:
  // Sends the signals one right after the other.
  ToolRun interrupt(std::vector<std::string> extraArgs, std::vector<int> signals, const std::string& input = "-") {
    // The old server is dropped before a new one is made. The 3 sets which request the server
    // holds.
    server.reset();  // each run its own server, whose third request is held
    server.emplace(3);
    // The tool is started directly with its own streams in files instead of through run().
    std::vector<std::string> args = {QUORVANE_BATCH_EXE, "--host", server->host(), "--code", "xjkd", "-q"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // The default "-" reads the stdin file. A path here reads that file, with the stdin file
    // unused.
    args.push_back(input);
    test::writeFile(path("stdin"), kNumbers);
    ChildProcess tool(args, {.in = path("stdin"), .out = path("stdout"), .err = path("stderr")});
    // Signalling only after the third request has arrived means two answers are done and the tool
    // is waiting on the third.
    EXPECT_TRUE(server->waitForRequests(3));
    for (const int signal : signals) tool.signal(signal);
    ToolRun result;
    // A 20-second limit ends a tool that ignores the signal. On a timeout the status is nullopt
    // and the checks fail.
    result.exitStatus = tool.wait(std::chrono::seconds(20));
    result.out = test::readFile(path("stdout"));
    result.err = test::readFile(path("stderr"));
    return result;
  }
  std::size_t filesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(path("")), fs::directory_iterator()));
  }
  std::optional<test::RecordingServer> server;
  const std::string kNumbers = "XJ1000000001\nXJ1000000002\nXJ1000000003 third\n\nXJ1000000004\n";
  // The recording server's empty pages fail the first two queries.
  const std::string finishedLines = "XJ1000000001  " + kQueryFailed + "\r\nXJ1000000002  " + kQueryFailed + "\r\n";
  // The held third number and the one after it are written as their lines stood: " third" kept,
  // the blank line dropped, CR LF added.
  const std::string unqueriedLines = "XJ1000000003 third\r\nXJ1000000004\r\n";
};

TEST_F(InterruptedRun, KeepsTheFinishedLinesOnStandardOutput) {
  // Without -o the numbers left are only counted in the message; standard output keeps just the
  // finished lines.
  const ToolRun result = interrupt({}, {SIGINT});
  EXPECT_EQ(result.exitStatus, 130);
  EXPECT_EQ(result.out, finishedLines);
  EXPECT_EQ(result.err, "quorvane-batch: stopped; 2 numbers not queried, from standard input line 3 on\n");
}

TEST_F(InterruptedRun, EachStopSignalListsTheNumbersLeftAfterTheFinishedLines) {
  const struct {
    int signal;
    int exitStatus;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    // out.txt is reset each round, so every case must replace it afresh.
    test::writeFile(path("out.txt"), "old\r\n");
    const ToolRun result = interrupt({"-o", path("out.txt")}, {c.signal});
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(test::readFile(path("out.txt")), finishedLines + unqueriedLines);
    EXPECT_EQ(result.err,
              "quorvane-batch: stopped; 2 numbers not queried, from standard input line 3 on; they "
              "follow the finished lines in " +
                  path("out.txt") + "\n");
    EXPECT_EQ(filesInFolder(), 5u) << "infor.ini, stdin, stdout, stderr and out.txt; no temporary file left";
  }
}

// The input file is also the output. The finished and unqueried lines together keep every number
// of the list.
TEST_F(InterruptedRun, AnInPlaceRefreshLosesNoNumber) {
  test::writeFile(path("list.txt"), kNumbers);
  const ToolRun result = interrupt({"-o", path("list.txt")}, {SIGTERM}, path("list.txt"));
  EXPECT_EQ(result.exitStatus, 143);
  EXPECT_EQ(test::readFile(path("list.txt")), finishedLines + unqueriedLines);
  EXPECT_NE(result.err.find("from " + path("list.txt") + " line 3 on"), std::string::npos) << result.err;
}

// SIGKILL cannot be caught, so wait reports -SIGKILL. out.txt keeps "old", because results are not
// written to the target until the run ends.
TEST_F(InterruptedRun, KilledOutrightLeavesTheOutputFileAsItWas) {
  test::writeFile(path("out.txt"), "old\r\n");
  const ToolRun result = interrupt({"-o", path("out.txt")}, {SIGKILL});
  EXPECT_EQ(result.exitStatus, -SIGKILL);
  EXPECT_EQ(test::readFile(path("out.txt")), "old\r\n");
}

TEST_F(InterruptedRun, ASecondSignalEndsAtOnceWithoutATemporaryFile) {
  test::writeFile(path("out.txt"), "old\r\n");
  // Two different signals, which never merge into one as two of the same may.
  const ToolRun result = interrupt({"-o", path("out.txt")}, {SIGINT, SIGTERM});
  // -SIGTERM means the second signal killed the process instead of it exiting with 143. The target
  // stays untouched all the same.
  EXPECT_EQ(result.exitStatus, -SIGTERM);
  EXPECT_EQ(test::readFile(path("out.txt")), "old\r\n");
  EXPECT_EQ(filesInFolder(), 5u) << "infor.ini, stdin, stdout, stderr and out.txt; no temporary file left";
}

TEST_F(BatchTool, TwoThousandNumbersWithoutASpuriousFailure) {
  std::string numbers;
  // i % 9 cycles the last digit through 1 to 9; for example, i = 9 gives "XJ1000000001" again.
  // Every number is known, so any failure is spurious.
  for (int i = 0; i < 2000; ++i) numbers += "XJ100000000" + std::to_string(1 + i % 9) + "\r\n";
  const ToolRun result = run(known(), numbers);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // One output line per input number, none of them a failed query.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2000);
  EXPECT_EQ(result.out.find(kQueryFailed), std::string::npos);
}

TEST_F(BatchTool, HelpAndVersion) {
  const ToolRun version = run({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // QUORVANE_VERSION is pasted into the string literal, so the line is exactly the name, a space,
  // the version and LF.
  EXPECT_EQ(version.out, "quorvane-batch " QUORVANE_VERSION "\n");
  const ToolRun help = run({"-h"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quorvane-batch [OPTIONS] [FILE...]\n"));
}

}  // namespace
}  // namespace quorvane
