#pragma once
// The HP-GL interpreter: a drawing run reads the open file, cuts it into
// command texts, dispatches each on its mnemonic and tests the keyboard for
// Z between commands. It keeps the pen position as floats in plotter steps
// (four HP-GL units to a step) and moves the pen only through plot_to and
// set_pen; labels go through the driver's stroke font.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "hpgl/run_report.h"
#include "screen/screen.h"
#include "screen/status_rows.h"
#include "driver/driver.h"
#include "system/input_file.h"
#include "pc/keys.h"

namespace xy::hpgl::xy4140 {

// The longest command text held whole. A longer one is reported on row 21
// and skipped. Every number after the first takes at least one character,
// so `params` can never overflow.
inline constexpr std::size_t kCommandCapacity = 4096;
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

class Interpreter {
 public:
  Interpreter(driver::Driver& driver, screen::Screen& screen, pc::Keys& keys,
              system::InputFile& plot_file)
      : driver_(driver), screen_(screen), keys_(keys), plot_file_(plot_file) {}

  InterpreterState state;
  RunCounters counters;
  RunObserver* run_observer = nullptr;
  // True while no one looks at the screen (a batch run): the x= and y=
  // fields are painted once, with the last place, when the run ends,
  // instead of at every move.
  bool defer_position = false;
  // Manual control, for R at a pause; empty: R goes on like any key.
  std::function<void()> manual_control;
  // The start of the next drawing run, taken by it; none: the first byte.
  std::optional<StartAt> start_at;
  // Every drawing run that ended early, in order.
  std::vector<EarlyStop> early_stops;
  // Lines for standard error once the session is over, in order.
  std::vector<std::string> messages;

  // Menu key S: draws the open file from its first byte (or from start_at);
  // Z cancels between commands, the space pauses between moves.
  void run_drawing();
  // Completes the report of a run that a stop signal or a failure ended,
  // once the pen is safe: the commands left in the file are counted then,
  // not while the pen may still be down. Nothing when there is none.
  void settle_stop();
  // Collects the next command text into cmd_buf (which must be empty):
  // 0 when a whole text is there, 1 when the input has ended.
  int read_command();
  // The bytes of the file the last read_command took: its text with the
  // spaces and line ends it dropped.
  std::uint64_t bytes_of_last_text() const { return text_bytes_; }
  // Executes the text in cmd_buf.
  void dispatch_command();
  // Converts the numbers behind the mnemonic into params; their count.
  int parse_params();
  // "Neznamy prikaz: " and the text (at most its first 100 characters) on
  // row 21, counted for the summary.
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
  // The same for a place already in whole steps.
  void plot_to_steps(std::int16_t x, std::int16_t y);
  // 0 lifts the pen, 4 lowers it; records pen_state and waits the pen delay.
  void set_pen(std::uint8_t code);
  // One character through the stroke font, unless it is label_term.
  void draw_label_char(char ch);
  // Paints the x= and y= a batch run deferred (defer_position): the last
  // place sent to the driver. Nothing when none is pending.
  void show_deferred_position();
  // The pen-change prompt of SP on rows 23 and 24 for pen `pen` (nullopt:
  // every pen out); waits for a key, tells the port the pen that is in,
  // clears both rows.
  void pen_change_prompt(std::optional<int> pen);
  // VS's rule: no velocity is the start-up wait; 0 < v < 41 takes 150
  // timer periods a unit off 11150; other values change nothing.
  void set_velocity(bool given, double v);

 private:
  int collect_command();  // read_command but the NUL behind the text
  int take_byte();        // the file's next byte, counted in text_bytes_
  // The commands from the file's position to its end, read but not
  // executed; the command text is left as it was.
  std::uint64_t count_commands_left();
  // The beginning of a run at start_at (start_at.cpp). follow_to reads the
  // commands before the start and follows them on copies, without moving
  // the plotter: how many, the byte where the last of them ended, the start
  // command's text (in the followed state's cmd_buf) and the state they
  // left. `reached` is false when the file ends before the start; then
  // `commands` is the file's count. bring_plotter_to then travels there with
  // the pen up, asks for the pen, lowers it if it was down, and takes the
  // followed state over.
  struct Followed {
    bool reached = false;
    std::uint64_t commands = 0;
    long byte = 0;
    std::uint64_t start_text_bytes = 0;
    InterpreterState state;
    driver::Settings settings;
    driver::DriverState driver_state;
    bool pen_down = false;
    std::optional<std::optional<int>> asked_pen;  // unset: no SP came
  };
  // How far a drawing run has come: the commands read and the commands
  // drawn whole, counted from the file's first, the byte where the last
  // one drawn ended, and the bytes read.
  struct RunProgress {
    std::uint64_t read = 0, done = 0;
    long done_byte = 0, file_bytes = 0;
  };
  // A run's beginning at `start`: true when the plotter stands at the
  // start and its command's text is held in cmd_buf; false (said for
  // standard error) when the file ends before it. `following` is cleared
  // once the commands before the start are followed: a stop from then on
  // is reported.
  bool begin_part_way(const StartAt& start, RunProgress& progress, bool& following);
  void follow_to(const StartAt& at, Followed& followed);
  void bring_plotter_to(const Followed& followed);
  // The end of an early stop: recorded, reported on row 24 and for
  // standard error.
  void report_early_stop(std::uint64_t done, std::uint64_t read, long byte);

  driver::Driver& driver_;
  screen::Screen& screen_;
  screen::StatusRows rows_{screen_};
  pc::Keys& keys_;
  system::InputFile& plot_file_;
  std::optional<std::pair<std::int16_t, std::int16_t>> deferred_position_;
  std::uint64_t text_bytes_ = 0;     // taken from the file by the last read_command
  // True when every number of the last parse_params was a whole number of
  // fewer than 2^24 units, written without a point or an exponent: its
  // place in steps is then (units + 2) >> 2, exactly what rounding its
  // quarter as a float gives.
  bool params_whole_ = false;
  bool stop_report_shown_ = false;   // row 24 holds the last run's stop report
  // A run ended by an exception: the commands done, read and the byte, for
  // settle_stop (`commands` holds those read so far).
  std::optional<EarlyStop> unsettled_stop_;
};

}  // namespace xy::hpgl::xy4140
