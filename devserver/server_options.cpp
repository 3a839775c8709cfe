/*
 * Turns the argument list into a ServerOptions, starting from the defaults in the struct and
 * overwriting one field for each option read. Parse stops at the first fault, puts a one-line
 * message in error and returns nothing, so a caller gets either a complete set of options or none.
 * Numbers go through ReadInt, which checks the range before Parse narrows them to their field
 * types.
 */
#include "devserver/server_options.h"

#include <charconv>

namespace devserver {

namespace {

// The whole text must be one decimal number: "80x" stops before the end, an empty text or " 80"
// does not parse, and an overflowing number comes back as an error from from_chars. A number
// outside low to high is still written to out, so out counts only when the result is true.
bool ReadInt(const std::string& text, long low, long high, long& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

}  // namespace

const char* ServerOptions::Usage() {
  return "usage: qylvane-devserver [--port N] [--data DIR] [--client-config FILE] [--key-bits N]\n"
         "                         [--response-key TEXT32] [--response-iv TEXT16] [--content DIR]\n"
         "                         [--parent-pid N] [--exchange-seconds N]\n"
         "  --port N             port on 127.0.0.1 (0 picks a free one; default 8080)\n"
         "  --data DIR           folder of the database and the key pair (made when missing)\n"
         "  --client-config FILE writes the client's server settings as JSON\n"
         "  --key-bits N         size of a new RSA key pair (default 4096)\n"
         "  --response-key TEXT  the 32-character AES key of the replies\n"
         "  --response-iv TEXT   the 16-character AES IV of the replies\n"
         "  --content DIR        serves the files of DIR under /resources/ (the built content pack)\n"
         "  --parent-pid N       stops when the parent process is no longer N\n"
         "  --exchange-seconds N how long a card exchange runs (default 30)\n";
}

std::optional<ServerOptions> ServerOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  ServerOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Help is tested before the value check because it takes no value. Parsing goes on after it,
    // so a later fault still fails the whole call.
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    // A last argument has no value after it: a final "--port" gives "--port needs a value", while
    // a final "data" gives "unknown argument data".
    if (i + 1 >= args.size()) {
      error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument " + name;
      return std::nullopt;
    }
    // The value is taken as it stands, even when it begins with dashes, and the loop's own
    // increment then moves to the next name. A repeated option overwrites the earlier value.
    const std::string& value = args[++i];
    long number = 0;
    if (name == "--port") {
      if (!ReadInt(value, 0, 65535, number)) {
        error = "--port takes a number from 0 to 65535";
        return std::nullopt;
      }
      options.port = static_cast<unsigned short>(number);
    } else if (name == "--data") {
      options.dataDir = value;
    } else if (name == "--exchange-seconds") {
      if (!ReadInt(value, 1, 3600, number)) {
        error = "--exchange-seconds takes a number from 1 to 3600";
        return std::nullopt;
      }
      options.exchangeSeconds = static_cast<int>(number);
    } else if (name == "--parent-pid") {
      if (!ReadInt(value, 1, 0x7FFFFFFF, number)) {
        error = "--parent-pid takes a process id";
        return std::nullopt;
      }
      options.parentPid = number;
    } else if (name == "--content") {
      options.contentDir = value;
    } else if (name == "--client-config") {
      options.clientConfig = value;
    } else if (name == "--key-bits") {
      if (!ReadInt(value, 1024, 16384, number)) {
        error = "--key-bits takes a number from 1024 to 16384";
        return std::nullopt;
      }
      options.keyBits = static_cast<int>(number);
    } else if (name == "--response-key") {
      if (value.size() != 32) {
        error = "--response-key takes 32 characters";
        return std::nullopt;
      }
      options.responseKey = value;
    } else if (name == "--response-iv") {
      if (value.size() != 16) {
        error = "--response-iv takes 16 characters";
        return std::nullopt;
      }
      options.responseIv = value;
    } else {
      error = "unknown option " + name;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace devserver
