// The rename's rules: which names may be sent, and what each answer of "change_username" shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qylvane {

class RenameRule {
 public:
  // The server's default name: while the bar shows it, a press asks for a new name.
  static constexpr std::string_view kDefaultName = "New Tovrak";
  static constexpr const char* kUsernameRule = "^[a-zA-Z0-9]{1,10}$";

  enum class Step {
    Nothing,  // empty input or cancel; or the request layer already showed its popup
    Send,     // the name may go to the server
    Done,     // the server took it
    Popup,    // a message popup with the keys below
    Retry,    // a confirm-and-cancel popup; confirm sends the same name again
  };
  struct Outcome {
    Step step = Step::Nothing;
    std::string titleKey;
    std::string textKey;
    bool operator==(const Outcome&) const = default;
  };

  // 1 to 10 ASCII letters or digits, nothing else.
  static bool Matches(std::string_view name);
  // What the input popup's text leads to.
  static Outcome ForInput(std::string_view name);
  // What the command's code leads to (0 success, negative transport failures, server codes).
  static Outcome ForCode(int32_t code);
  // The name shown: up to its first '#'.
  static std::string Shown(std::string_view name);
};

}  // namespace qylvane
