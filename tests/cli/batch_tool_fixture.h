#pragma once
// The real quorvane-batch run as a user runs it, each test in a folder of its
// own with the demo courier list (GBK), against the stand-in service.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace quorvane::test {

namespace fs = std::filesystem;

struct ToolRun {
  std::optional<int> exitStatus;
  std::string out;
  std::string err;
};

// A folder of its own for each test, with the demo courier list (GBK) in it.
class BatchTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("quorvane-batch-test-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writeFile(path("infor.ini"), "[Number]\r\n1=\xD1\xB8\xBD\xDD\xBF\xEC\xB5\xDD-xjkd\r\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs the tool to its end with the input on standard input.
  ToolRun run(std::vector<std::string> args, std::string_view input = {},
              std::vector<std::string> environment = ChildProcess::inheritedEnvironment()) {
    args.insert(args.begin(), QUORVANE_BATCH_EXE);
    return runCommand(args, input, environment);
  }

  // Runs a command (a shell that starts the tool, say) the same way.
  ToolRun runCommand(const std::vector<std::string>& args, std::string_view input = {},
                     std::vector<std::string> environment = ChildProcess::inheritedEnvironment()) {
    writeFile(path("stdin"), input);
    ChildProcess tool(args,
                      {.in = path("stdin"), .out = path("stdout"), .err = path("stderr"), .environment = environment});
    ToolRun result;
    result.exitStatus = tool.wait();
    result.out = readFile(path("stdout"));
    result.err = readFile(path("stderr"));
    return result;
  }

  static ServiceProcess& service() {
    static ServiceProcess shared;
    return shared;
  }

  std::vector<std::string> known(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--host", service().host(), "--code", "xjkd", "-q"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

 private:
  fs::path dir_;
};

// GBK bytes of the statuses, as the window writes them.
inline const std::string kScanned = "\xD2\xD1\xC9\xA8\xC3\xE8";                                // 已扫描
inline const std::string kNoInformation = "\xD4\xDD\xCE\xDE\xCE\xEF\xC1\xF7\xD0\xC5\xCF\xA2";  // 暂无物流信息
inline const std::string kBadNumber = "\xB5\xA5\xBA\xC5\xB2\xBB\xD5\xFD\xC8\xB7";              // 单号不正确
inline const std::string kQueryFailed = "\xB2\xE9\xD1\xAF\xCA\xA7\xB0\xDC";                    // 查询失败

}  // namespace quorvane::test
