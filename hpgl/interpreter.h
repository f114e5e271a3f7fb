#pragma once
// The HP-GL interpreter: a drawing run reads the open file, cuts it into
// command texts, dispatches each on its mnemonic and tests the keyboard for
// Z between commands. It keeps the pen position as floats in plotter steps
// (four HP-GL units to a step) and moves the pen only through plot_to and
// set_pen; labels go through the driver's stroke font.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "console/screen.h"
#include "driver/driver.h"
#include "platform/system/input_file.h"
#include "platform/pc/keys.h"

namespace xy::hpgl {

// The longest command text held whole. A longer one is reported on row 21
// and skipped. Every number after the first takes at least one character,
// so `params` can never overflow.
inline constexpr std::size_t kCommandCapacity = 4096;
// The most characters of a text that a report of an unknown command shows.
inline constexpr std::size_t kReportLength = 100;
// The most chords one AA or CI draws. No real drawing comes near it; a
// command that would need more is not drawn at all.
inline constexpr std::int64_t kMaxChords = 1'000'000;

struct InterpreterState {
  float plot_x = 0.0f;  // plotter steps, fraction kept
  float plot_y = 0.0f;
  char pen_state = 'U';  // 'U' up, 'D' down
  char plot_mode = 'A';  // 'A' absolute, 'R' relative
  char label_term = 3;   // ETX
  // The current command text and its NUL; bytes behind the NUL keep text of
  // earlier commands.
  std::array<char, kCommandCapacity + 1> cmd_buf{};
  std::size_t cmd_length = 0;
  bool cmd_too_long = false;  // the text did not fit and was cut
  // Numbers of the current command; never cleared.
  std::array<double, kCommandCapacity> params{};
};

// What a drawing run has done, for the summary.
struct RunCounters {
  std::uint64_t commands = 0;  // texts read, empty ones and escape sequences included
  std::uint64_t unknown = 0;
  std::map<std::string, std::uint64_t> unknown_by_mnemonic;
};

// Told how a drawing run goes, for a progress display; it never changes
// the run.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Before the run's first byte is read.
  virtual void run_started() = 0;
  // After each command text has been executed.
  virtual void command_done() = 0;
  // After the last command (or the cancel).
  virtual void run_ended() = 0;
};

class Interpreter {
 public:
  Interpreter(driver::Driver& driver, console::Screen& screen, platform::Keys& keys,
              platform::InputFile& plot_file)
      : driver_(driver), screen_(screen), keys_(keys), plot_file_(plot_file) {}

  InterpreterState state;
  RunCounters counters;
  RunObserver* run_observer = nullptr;

  // Menu key S: draws the open file from its first byte; Z cancels between commands.
  void run_drawing();
  // Collects the next command text into cmd_buf (which must be empty):
  // 0 when a whole text is there, 1 when the input has ended.
  int read_command();
  // Executes the text in cmd_buf.
  void dispatch_command();
  // Converts the numbers behind the mnemonic into params; their count.
  int parse_params();
  // "Neznamy prikaz: " and the text (at most its first 100 characters) on row 21.
  void report_unknown(const char* text);

  // Handlers, one per first letter; each checks the second letter itself.
  void cmd_plot();      // PA PR PU PD
  void cmd_arc();       // AA
  void cmd_circle();    // CI
  void cmd_label();     // LB
  void cmd_select();    // SI SP
  void cmd_velocity();  // VS

  // Rounds (x, y) to whole steps, shows them on rows 12 and 13, moves there.
  void plot_to(float x, float y);
  // 0 lifts the pen, 4 lowers it; records pen_state and waits the pen delay.
  void set_pen(std::uint8_t code);
  // One character through the stroke font, unless it is label_term.
  void draw_label_char(char ch);
  // SP's prompt on rows 23 and 24: pen `pen` to put in, or (nullopt) every
  // pen to take out; waits for a key, then tells the port.
  void ask_pen_change(std::optional<int> pen);
  // VS's rule: no velocity is the start-up wait; 0 < v < 41 takes 150
  // timer periods a unit off 11150; other values change nothing.
  void set_velocity(bool given, double v);

 private:
  void append(char c);
  int collect_command();  // read_command but the NUL behind the text

  driver::Driver& driver_;
  console::Screen& screen_;
  platform::Keys& keys_;
  platform::InputFile& plot_file_;
};

}  // namespace xy::hpgl
