// quorvane-batch with what a shell gives it besides plain files: pipes, FIFOs,
// process substitution, symlinks, device nodes, terminals; and what it says
// when a file, the courier list or the input is not what it should be. Every
// FIFO and device node is made in the test's own folder.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "batch_tool_fixture.h"
#include "recording_server.h"

namespace quorvane::test {
namespace {

const std::string kScannedLine = "XJ1000000001  " + kScanned + "\r\n";

// Writes the bytes into a FIFO from a thread of its own, which opens it (and so
// waits for a reader) when it starts.
class FifoWriter {
 public:
  FifoWriter(const std::string& path, std::string bytes)
      : thread_([path, bytes = std::move(bytes)] {
          const int fd = ::open(path.c_str(), O_WRONLY);
          if (fd < 0) return;
          EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
          ::close(fd);
        }) {}
  ~FifoWriter() { thread_.join(); }

 private:
  std::thread thread_;
};

std::string readWhole(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(count));
  return bytes;
}

TEST_F(BatchTool, InputsThatCanBeReadOnlyOnce) {
  // Process substitution: a pipe named /dev/fd/N.
  const ToolRun substituted = runCommand({"/bin/bash", "-c", "exec \"$0\" \"$@\" <(printf 'XJ1000000001\\n')",
                                          QUORVANE_BATCH_EXE, "--host", service().host(), "--code", "xjkd", "-q"});
  EXPECT_EQ(substituted.exitStatus, 0) << substituted.err;
  EXPECT_EQ(substituted.out, kScannedLine);

  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  const FifoWriter writer(path("fifo"), "XJ1000000001\n");
  const ToolRun fromFifo = run(known({path("fifo")}));
  EXPECT_EQ(fromFifo.exitStatus, 0) << fromFifo.err;
  EXPECT_EQ(fromFifo.out, kScannedLine);
}

TEST_F(BatchTool, ALivePipeGetsEachResultBeforeItsNextLine) {
  ASSERT_EQ(::mkfifo(path("stdin-fifo").c_str(), 0600), 0);
  // Opened for reading and writing, which never waits, so that the child's open for reading does not wait either.
  const int input = ::open(path("stdin-fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(input, 0);
  std::vector<std::string> args = known();
  args.insert(args.begin(), QUORVANE_BATCH_EXE);
  ChildProcess tool(args, {.in = path("stdin-fifo"), .out = std::nullopt});  // standard output: a pipe, line by line
  ASSERT_EQ(::write(input, "XJ1000000001\n", 13), 13);
  EXPECT_EQ(tool.readOutputLine(), "XJ1000000001  " + kScanned + "\r") << "the first result, the second line unwritten";
  ASSERT_EQ(::write(input, "XJ1000000005\n", 13), 13);
  EXPECT_EQ(tool.readOutputLine(), "XJ1000000005  " + kScanned + "\r");
  ::close(input);
  EXPECT_EQ(tool.wait(), 0);
}

TEST_F(BatchTool, EachKindOfOutputPath) {
  test::writeFile(path("numbers.txt"), "XJ1000000001\n");

  // A symlink stays a link; its target gets the results.
  test::writeFile(path("real.txt"), "old\r\n");
  fs::create_symlink("real.txt", path("link.txt"));
  EXPECT_EQ(run(known({"-o", path("link.txt"), path("numbers.txt")})).exitStatus, 0);
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(test::readFile(path("real.txt")), kScannedLine);

  // A FIFO is written straight through, to its reader.
  ASSERT_EQ(::mkfifo(path("out-fifo").c_str(), 0600), 0);
  std::string fromFifo;
  std::thread reader([&] {
    const int fd = ::open(path("out-fifo").c_str(), O_RDONLY);
    fromFifo = readWhole(fd);
    ::close(fd);
  });
  EXPECT_EQ(run(known({"-o", path("out-fifo"), path("numbers.txt")})).exitStatus, 0);
  reader.join();
  EXPECT_EQ(fromFifo, kScannedLine);
  EXPECT_TRUE(fs::is_fifo(path("out-fifo")));

  // A device node of the test's own (the null device's numbers) stays a device.
  if (::mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    EXPECT_EQ(run(known({"-o", path("null"), path("numbers.txt")})).exitStatus, 0);
    EXPECT_TRUE(fs::is_character_file(path("null")));
  }

  // "-" is standard output.
  const ToolRun toStandardOutput = run(known({"-o", "-", path("numbers.txt")}));
  EXPECT_EQ(toStandardOutput.out, kScannedLine);
  EXPECT_FALSE(fs::exists(path("-")));

  // A replaced file keeps its permission bits and, where the process may give it, its owner.
  test::writeFile(path("kept.txt"), "old\r\n");
  ::chmod(path("kept.txt").c_str(), 0640);
  const bool mayGiveAway = ::chown(path("kept.txt").c_str(), 1234, 5678) == 0;
  EXPECT_EQ(run(known({"-o", path("kept.txt"), path("numbers.txt")})).exitStatus, 0);
  struct stat kept {};
  ASSERT_EQ(::stat(path("kept.txt").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 07777, 0640u);
  if (mayGiveAway) {
    EXPECT_EQ(kept.st_uid, 1234u);
    EXPECT_EQ(kept.st_gid, 5678u);
  }
  EXPECT_EQ(test::readFile(path("kept.txt")), kScannedLine);
}

TEST_F(BatchTool, AnOutputTheUserMayNotWriteIsRefusedBeforeAnyQuery) {
  test::writeFile(path("numbers.txt"), "XJ1000000001\n");
  test::writeFile(path("locked.txt"), "old\r\n");
  ::chmod(path("locked.txt").c_str(), 0444);
  // Root may write any file: the refusal is shown as an ordinary user (nobody) meets it.
  std::vector<std::string> args = {QUORVANE_BATCH_EXE, "--host",           "", "--code", "xjkd", "-q", "-o",
                                   path("locked.txt"), path("numbers.txt")};
  if (::geteuid() == 0)
    args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  test::RecordingServer server;
  *std::find(args.begin(), args.end(), "") = server.host();
  ChildProcess tool(args, {.out = path("stdout"), .err = path("stderr")});
  EXPECT_EQ(tool.wait(), 2);
  EXPECT_EQ(test::readFile(path("stderr")), "quorvane-batch: " + path("locked.txt") + ": Permission denied\n");
  EXPECT_EQ(test::readFile(path("locked.txt")), "old\r\n");
  EXPECT_TRUE(server.requestTimes().empty());
}

TEST_F(BatchTool, MessagesSayWhy) {
  const std::string name = "\xE8\xBF\x85\xE6\x8D\xB7\xE5\xBF\xAB\xE9\x80\x92";  // 迅捷快递, UTF-8
  // No courier list in either default place: both are named, each with its reason.
  const ToolRun noList = run({"-c", name, "-q"});
  EXPECT_EQ(noList.exitStatus, 2);
  EXPECT_NE(noList.err.find("cannot read the courier list: "), std::string::npos) << noList.err;
  EXPECT_NE(noList.err.find("/cli/infor.ini: No such file or directory; infor.ini: No such file or directory\n"),
            std::string::npos)
      << noList.err;

  // A list saved as UTF-8 gets a hint.
  test::writeFile(path("utf8.ini"), "[Number]\r\n1=" + name + "-xjkd\r\n");
  const ToolRun utf8List = run({"-l", path("utf8.ini"), "-c", name, "-q"});
  EXPECT_EQ(utf8List.exitStatus, 2);
  EXPECT_NE(utf8List.err.find("must be GBK"), std::string::npos) << utf8List.err;

  // Under the C locale, as cron runs it, a UTF-8 courier name still names its courier.
  std::vector<std::string> cLocale = ChildProcess::inheritedEnvironment();
  cLocale.back() = "LC_ALL=C";
  const ToolRun underCron =
      run({"--host", service().host(), "-l", path("infor.ini"), "-c", name, "-q"}, "XJ1000000001\n", cLocale);
  EXPECT_EQ(underCron.exitStatus, 0) << underCron.err;
  EXPECT_EQ(underCron.out, kScannedLine);

  // Failed queries: the summary names the cause the fetch saw last.
  const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(closed, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string refusingHost = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));  // bound, never listening
  const ToolRun refused = run({"--host", refusingHost, "--code", "xjkd", "-q"}, "XJ1000000001\nXJ1000000002\n");
  ::close(closed);
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err, "quorvane-batch: 2 numbers done, 2 of 2 queries failed (last cause: connection refused)\n");
}

TEST_F(BatchTool, AFailedWriteOrCommitSaysWhy) {
  // Bad numbers need no query: the lines come at once, and only the writing is under test.
  std::string numbers;
  for (int i = 0; i < 200; ++i) numbers += "AB" + std::to_string(i) + "\n";
  test::writeFile(path("numbers.txt"), numbers);
  const auto runTo = [&](const std::vector<std::string>& args, const std::string& standardOutput) {
    ChildProcess tool(args, {.out = standardOutput, .err = path("stderr")});
    const std::optional<int> status = tool.wait();
    return std::pair(status, test::readFile(path("stderr")));
  };
  const std::vector<std::string> tool = {QUORVANE_BATCH_EXE, "--code", "xjkd", "-q"};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), tool.begin(), tool.end());
    return more;
  };

  // The replaced file's write: a file size limit of 1 KiB (its signal ignored), which the results pass.
  const auto limited = runTo({"/bin/bash", "-c", "ulimit -f 1; trap '' XFSZ; exec \"$@\"", "_", QUORVANE_BATCH_EXE,
                              "--code", "xjkd", "-q", "-o", path("limited.txt"), path("numbers.txt")},
                             path("stdout"));
  EXPECT_EQ(limited, std::pair(std::optional(2), "quorvane-batch: " + path("limited.txt") + ": File too large\n"));
  EXPECT_FALSE(fs::exists(path("limited.txt")));

  // The replaced file's commit: its target became a folder while the run waited for its input.
  ASSERT_EQ(::mkfifo(path("stdin-fifo").c_str(), 0600), 0);
  const int input = ::open(path("stdin-fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(input, 0);
  ChildProcess waiting(with({"-o", path("folder")}),
                       {.in = path("stdin-fifo"), .out = path("stdout"), .err = path("stderr")});
  ASSERT_EQ(::write(input, "AB1\n", 4), 4);
  const auto temporaryFileMade = [&] {
    for (const auto& entry : fs::directory_iterator(path("")))
      if (entry.path().filename().string().starts_with("folder.tmp-")) return true;
    return false;
  };
  for (int tries = 0; tries < 500 && !temporaryFileMade(); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  fs::create_directory(path("folder"));
  ::close(input);
  EXPECT_EQ(waiting.wait(), 2);
  EXPECT_EQ(test::readFile(path("stderr")), "quorvane-batch: " + path("folder") + ": Is a directory\n");
  EXPECT_FALSE(temporaryFileMade());

  // A device that is always full (the numbers of the system's full device), written straight through and as
  // standard output. Only root may make one.
  if (::mknod(path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "a device node needs root: the full device's cases did not run";
  }
  EXPECT_EQ(runTo(with({"-o", path("full"), path("numbers.txt")}), path("stdout")),
            std::pair(std::optional(2), "quorvane-batch: " + path("full") + ": No space left on device\n"));
  EXPECT_EQ(runTo(with({path("numbers.txt")}), path("full")),
            std::pair(std::optional(2), std::string("quorvane-batch: standard output: No space left on device\n")));
  EXPECT_TRUE(fs::is_character_file(path("full")));
}

TEST_F(BatchTool, TimeoutBoundsAQueryThatNeverGetsAnAnswer) {
  const auto started = std::chrono::steady_clock::now();
  const ToolRun result =
      run({"--host", service().host(), "--code", "fault-never-answer", "-q", "--timeout", "1"}, "XJ1000000001\n");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "not the default minute";
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "XJ1000000001  " + kQueryFailed + "\r\n");
  EXPECT_EQ(result.err, "quorvane-batch: 1 number done, 1 of 1 query failed (last cause: timed out)\n");
}

// ASCII text in UTF-16.
std::string utf16(std::string_view ascii, bool bigEndian) {
  std::string bytes;
  for (const char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

TEST_F(BatchTool, InputCutShortIsReportedAndByteOrderMarksAreRead) {
  const struct {
    const char* name;
    std::string input;
    int exitStatus;
    std::string out;
    std::string warning;  // empty: none
  } cases[] = {
      {"NUL byte", std::string("XJ1000000001\nAB\0CD\nXJ1000000005\n", 30), 1,
       kScannedLine + "AB  " + kBadNumber + "\r\n",
       "quorvane-batch: standard input: line 2, byte 3: a NUL byte; reading stopped there\n"},
      {"SUB with more after it", "XJ1000000001\n\x1AXJ1000000005\n", 1, kScannedLine,
       "quorvane-batch: standard input: line 2, byte 1: a SUB byte (Ctrl+Z) with more text after it; reading stopped "
       "there\n"},
      {"SUB as the last byte", "XJ1000000001\r\n\x1A", 0, kScannedLine, ""},
      {"line over 1 MiB", "XJ1000000001\n" + std::string((1 << 20) + 1, 'A') + "\nXJ1000000005\n", 1, kScannedLine,
       "quorvane-batch: standard input: line 2, byte 1048577: a line longer than 1 MiB; reading stopped there\n"},
      {"UTF-16 without a mark", std::string("X\0J\0", 4), 1, "X  " + kBadNumber + "\r\n",
       "quorvane-batch: standard input: line 1, byte 2: a NUL byte; reading stopped there\n"},
      {"UTF-8 mark", "\xEF\xBB\xBFXJ1000000001\n", 0, kScannedLine, ""},
      {"UTF-16LE mark", "\xFF\xFE" + utf16("XJ1000000001\n", false), 0, kScannedLine, ""},
      {"UTF-16BE mark", "\xFE\xFF" + utf16("XJ1000000001", true), 0, kScannedLine, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun result = run(known(), c.input);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.out, c.out);
    if (c.warning.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_TRUE(result.err.starts_with(c.warning)) << result.err;
      EXPECT_NE(result.err.find("an input was cut short"), std::string::npos) << result.err;
    }
  }
}

// A detail page whose headline and entry hold raw line breaks of every kind (UTF-8).
const std::string kPageWithLineBreaks =
    "<html><body><p style='color:#F21818;'>\xE5\xB7\xB2\xE6\x89\xAB\xE6\x8F\x8F\r\nXJ1000000009</p>\n"
    "<p>&middot;2024-11-09 16:38:43<br /> one\rXJ1000000007\nXJ1000000008\r\nfour</p>\n"
    "<p>&middot;2024-11-08 10:00:00<br /> plain</p>\n</body></html>";

TEST_F(BatchTool, HistoryLinesReadBackAsExactlyTheirNumbers) {
  test::RecordingServer server(0, kPageWithLineBreaks);
  const ToolRun history =
      run({"--host", server.host(), "--code", "xjkd", "-q", "--history"}, "XJ1000000001\nXJ1000000005\n");
  EXPECT_EQ(history.exitStatus, 0) << history.err;
  EXPECT_NE(history.out.find("\r\n  " + kScanned +
                             "\r\n  XJ1000000009\r\n"
                             "  2024-11-09 16:38:43\r\n  one\r\n  XJ1000000007\r\n  XJ1000000008\r\n  four\r\n"),
            std::string::npos)
      << history.out;

  // Read back, every history line has an empty number: the numbers are those of the first run.
  const ToolRun readBack = run(known(), history.out);
  std::vector<std::string> numbers;
  std::size_t start = 0;
  for (std::size_t end; (end = readBack.out.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string number = readBack.out.substr(start, readBack.out.find("  ", start) - start);
    if (!number.empty()) numbers.push_back(number);
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"XJ1000000001", "XJ1000000005"})) << readBack.out;
}

TEST_F(BatchTool, JsonLinesParseBack) {
  const ToolRun result = run(known({"--json", "--history"}), "XJ1000000001\nAB12\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(nlohmann::json::parse(result.out.substr(start, end - start)));
  }
  ASSERT_EQ(lines.size(), 2u) << result.out;
  EXPECT_EQ(lines[0]["number"], "XJ1000000001");
  EXPECT_EQ(lines[0]["status"], "\xE5\xB7\xB2\xE6\x89\xAB\xE6\x8F\x8F");  // 已扫描
  EXPECT_EQ(lines[0]["headline"],
            "\xE5\xB7\xB2\xE7\xAD\xBE\xE6\x94\xB6\xEF\xBC\x8C\xE7\xAD\xBE\xE6\x94\xB6\xE4\xBA\xBA"
            "\xEF\xBC\x9A\xE9\x97\xA8\xE5\x8D\xAB");  // 已签收，签收人：门卫
  ASSERT_EQ(lines[0]["history"].size(), 8u);
  EXPECT_EQ(lines[0]["history"][0]["time"], "2024-11-08 12:29:38");
  EXPECT_TRUE(lines[0]["history"][0]["text"].get<std::string>().starts_with("\xE3\x80\x90"));     // 【
  EXPECT_EQ(lines[1]["status"], "\xE5\x8D\x95\xE5\x8F\xB7\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE");  // 单号不正确
  EXPECT_TRUE(lines[1]["history"].empty());

  const ToolRun plain = run(known({"--json"}), "XJ1000000001\n");
  EXPECT_EQ(plain.out, "{\"number\":\"XJ1000000001\",\"status\":\"\xE5\xB7\xB2\xE6\x89\xAB\xE6\x8F\x8F\"}\n");
}

// Columns a UTF-8 text takes on a terminal: two for each CJK character (three bytes), one for the rest.
std::size_t columnsOf(std::string_view utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) ++columns;
    if (byte >= 0xE0) columns += 2;
  }
  return columns;
}

TEST_F(BatchTool, ProgressAndResultsShareATerminal) {
  // Through script(1): standard output and standard error on one pseudo-terminal, 24 columns wide; the input
  // by process substitution, which can be read only once.
  test::writeFile(path("run.sh"), "stty cols 24\nexec \"$@\" <(printf 'XJ1000000001\\nAB12\\nXJ1000000005\\n')\n");
  const ToolRun result = runCommand(
      {"/usr/bin/script", "-qec",
       "bash " + path("run.sh") + " " + QUORVANE_BATCH_EXE + " --host " + service().host() + " --code xjkd -i 0.05",
       "/dev/null"});
  EXPECT_EQ(result.exitStatus, 0) << result.out;
  const std::string scanned = "\xE5\xB7\xB2\xE6\x89\xAB\xE6\x8F\x8F";  // 已扫描 in the terminal's UTF-8
  // Each result after the first comes once the progress line was erased.
  EXPECT_TRUE(result.out.starts_with("XJ1000000001  " + scanned + "\r\n")) << result.out;
  EXPECT_NE(result.out.find("\r\x1b[KAB12  "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\r\x1b[KXJ1000000005  " + scanned + "\r\n"), std::string::npos) << result.out;
  // Every progress line drawn fits in 23 columns.
  std::size_t drawn = 0;
  for (std::size_t at = result.out.find('\r'); at != std::string::npos; at = result.out.find('\r', at + 1)) {
    const std::size_t erase = result.out.find("\x1b[K", at);
    if (erase == std::string::npos || result.out.find('\n', at) < erase || erase == at + 1) continue;
    EXPECT_LE(columnsOf(std::string_view(result.out).substr(at + 1, erase - at - 1)), 23u) << result.out;
    ++drawn;
  }
  EXPECT_GE(drawn, 3u) << result.out;
}

TEST_F(BatchTool, GnuCommandLineHabits) {
  EXPECT_EQ(run(known({"--", "-"}), "XJ1000000001\n").out, kScannedLine) << "\"-\" after \"--\" is standard input";

  // A reader that goes away ends the run at once and quietly.
  std::string numbers;
  for (int i = 0; i < 200; ++i) numbers += "XJ1000000001\n";
  test::writeFile(path("numbers.txt"), numbers);
  const ToolRun closed =
      runCommand({"/bin/bash", "-c", "\"$@\" | head -1 >/dev/null; echo \"${PIPESTATUS[0]}\"", "_", QUORVANE_BATCH_EXE,
                  "--host", service().host(), "--code", "xjkd", "-q", path("numbers.txt")});
  EXPECT_EQ(closed.out, "141\n");
  EXPECT_EQ(closed.err, "");
}

}  // namespace
}  // namespace quorvane::test
