/*
 * Parses the command line into Options and builds the help text. parseOptions walks the arguments,
 * splits each into a name and a value, and hands them to applyOption, which validates numbers
 * through parseUnsigned. The first error stops the walk, and checks between options run only once
 * every argument has been accepted. optionsHelp reads its defaults from a freshly built Options,
 * so the help follows the struct's initializers.
 */
#include "service/options.h"

#include <charconv>
#include <optional>

#include "service/fault_mode.h"

namespace quorvane::service {
namespace {

// Accepts only plain decimal digits that fill the whole text and do not exceed max. "80x" fails on
// the leftover byte, and "70000" with max 65535 fails the bound; text too large for unsigned fails
// through the error code.
std::optional<unsigned> parseUnsigned(std::string_view text, unsigned max) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

// Stores value into the option name; returns what is wrong, empty if nothing.
std::string applyOption(std::string_view name, std::string_view value, Options& options) {
  // The lower bound is checked after parsing, and target is left untouched on any failure;
  // "--max-connections 0" is refused because its minimum is 1.
  const auto number = [&](unsigned& target, unsigned min, unsigned max) -> std::string {
    const auto parsed = parseUnsigned(value, max);
    if (!parsed || *parsed < min) {
      return std::string(name) + " wants a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    }
    target = *parsed;
    return {};
  };
  if (name == "--listen") {
    if (value.empty()) return "--listen wants an address";
    options.listenAddress = value;
    return {};
  }
  if (name == "--data") {
    if (value.empty()) return "--data wants a file";
    options.dataFile = value;
    return {};
  }
  if (name == "--port") return number(options.port, 0, 65535);
  if (name == "--tls-cert" || name == "--tls-key") {
    if (value.empty()) return std::string(name) + " wants a file";
    (name == "--tls-cert" ? options.tlsCertFile : options.tlsKeyFile) = value;
    return {};
  }
  if (name == "--redirect-port") {
    unsigned port = 0;
    const std::string problem = number(port, 0, 65535);
    // The optional is set only on success, and 0 is kept as a real port, meaning a free one is
    // picked.
    if (problem.empty()) options.redirectPort = port;
    return problem;
  }
  if (name == "--max-connections") return number(options.maxConnections, 1, 100000);
  if (name == "--head-deadline") return number(options.headDeadlineSeconds, 1, 3600);
  if (name == "--bar-limit") return number(options.barLimit, 0, 1000000);
  if (name == "--bar-window") return number(options.barWindowSeconds, 1, 86400);
  return "unknown option " + std::string(name);
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string_view>& args) {
  ParsedOptions parsed;
  // The data file defaults to a build-time macro, so running without --data uses that file.
  parsed.options.dataFile = QUORVANE_DEMO_DATA_FILE;
  for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
    std::string_view name = args[i];
    // Help is only a flag: parsing goes on, and main checks error before showHelp, so a bad
    // argument still wins.
    if (name == "--help" || name == "-h") {
      parsed.showHelp = true;
      continue;
    }
    if (!name.starts_with("--")) {
      parsed.error = "unexpected argument " + std::string(name);
      break;
    }
    std::string_view value;
    // "--name=value" splits at the first equals sign; otherwise the next argument is taken
    // whatever it looks like. "--port --listen" gives --port the value "--listen", which then
    // fails as a number.
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      parsed.error = std::string(name) + " wants a value";
      break;
    }
    // An empty string means success and keeps the loop going; the loop condition stops at the
    // first non-empty one.
    parsed.error = applyOption(name, value, parsed.options);
  }
  const Options& options = parsed.options;
  // These checks run after all arguments, and only when none failed, so any earlier message is
  // kept.
  if (parsed.error.empty() && options.tlsCertFile.empty() != options.tlsKeyFile.empty()) {
    parsed.error = "--tls-cert and --tls-key go together";
  }
  if (parsed.error.empty() && options.redirectPort && options.tlsCertFile.empty()) {
    parsed.error = "--redirect-port needs --tls-cert and --tls-key";
  }
  return parsed;
}

std::string optionsHelp() {
  const Options defaults;
  return "Usage: quorvane-service [options]\n"
         "Stand-in tracking service: answers GET /wap_result.jsp?id=CODE&postid=NUMBER from a data file.\n"
         "\n"
         "  --listen ADDR        address to listen on (default " +
         defaults.listenAddress +
         ")\n"
         "  --port N             port to listen on, 0 picks a free one (default " +
         std::to_string(defaults.port) +
         ")\n"
         "  --data FILE          parcel data file (default " QUORVANE_DEMO_DATA_FILE
         ")\n"
         "  --bar-limit N        bar an address after N queries within the window, 0 never bars (default " +
         std::to_string(defaults.barLimit) +
         ")\n"
         "  --bar-window SECONDS length of the sliding window (default " +
         std::to_string(defaults.barWindowSeconds) +
         ")\n"
         "  --tls-cert FILE      serve TLS (1.2 and 1.3) with this certificate chain (PEM)...\n"
         "  --tls-key FILE       ...and this private key (PEM)\n"
         "  --redirect-port N    with TLS: also listen on this plain port, 0 picks a free one, and\n"
         "                       redirect every request there to the TLS port\n"
         "  --max-connections N  connections served at once; more are closed unanswered (default " +
         std::to_string(defaults.maxConnections) +
         ")\n"
         "  --head-deadline SECONDS  the most a TLS handshake or a request's line and headers may take (default " +
         std::to_string(defaults.headDeadlineSeconds) +
         ")\n"
         "  --help               print this help\n"
         "\n"
         "Prints \"listening on ADDR:PORT\" once it accepts connections (then \"redirecting on ADDR:PORT\" for\n"
         "--redirect-port); one log line per request on stderr.\n"
         "A query selects a fault mode with fault=NAME or id=fault-NAME, NAME one of:\n  " +
         faultNameList() + "\n";
}

}  // namespace quorvane::service
