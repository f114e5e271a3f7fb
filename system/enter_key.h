#pragma once
// The Enter of a person at the plotter, typed on the controlling terminal:
// what the pen-change prompt of --batch on a real plotter waits for.

#include <string>

namespace xy::system {

enum class EnterAnswer {
  kEnter,           // Enter (or Return) was typed
  kNoTerminal,      // there is no terminal to type it on
  kTerminalClosed,  // the terminal ended before Enter
};

class EnterKey {
 public:
  virtual ~EnterKey() = default;
  // Waits until Enter is typed, skipping every other byte. A stop of the
  // program requested meanwhile is acted on (EmergencyStop) within 100 ms,
  // and a suspend is made.
  virtual EnterAnswer wait_for_enter() = 0;
};

// The terminal at `path` (the controlling terminal by default), opened at the
// first wait and kept open until destruction.
class TerminalEnterKey final : public EnterKey {
 public:
  explicit TerminalEnterKey(std::string path = "/dev/tty") : path_(std::move(path)) {}
  TerminalEnterKey(const TerminalEnterKey&) = delete;
  TerminalEnterKey& operator=(const TerminalEnterKey&) = delete;
  ~TerminalEnterKey() override;

  EnterAnswer wait_for_enter() override;

 private:
  std::string path_;
  int terminal_ = -1;
};

}  // namespace xy::system
