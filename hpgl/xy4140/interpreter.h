#pragma once
// The xy4140 dialect: the HP-GL interpreter of the XY 4140 itself. It reads
// the open file, cuts it into command texts and dispatches each on its
// mnemonic. It keeps the pen position as floats in plotter steps (four
// HP-GL units to a step) and moves the pen only through the pen motion
// (plot_to and set_pen); labels go through the stroke font.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "hpgl/command_report.h"
#include "hpgl/dialect.h"
#include "hpgl/pen_motion.h"
#include "system/input_file.h"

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

// Where the interpreter takes the pen to stand: its plot position and
// whether it is down ('D') or up ('U').
struct PenPlace {
  float x = 0.0f, y = 0.0f;
  char pen_state = 'U';
};

class Interpreter final : public Dialect {
 public:
  // Moves the pen through `motion`, reports to `report`, reads `plot_file`;
  // none of them is owned.
  Interpreter(PenMotion& motion, CommandReport& report, system::InputFile& plot_file)
      : motion_(&motion), report_(&report), plot_file_(plot_file) {}

  InterpreterState state;

  // The dialect's side of a drawing run (dialect.h).
  void begin_run() override { bytes_read_ = 0; }
  bool next_command() override;
  void execute_command() override;
  long bytes_taken() const override { return static_cast<long>(bytes_read_); }
  void end_run() override {}
  void ended_between_moves(CarriagePlace carriage) override;
  // The commands from the file's position to its end, read but not
  // executed; the command text is left as it was.
  std::uint64_t count_commands_left() override;
  std::unique_ptr<Dialect> copy_over(PenMotion& motion, CommandReport& report) const override;
  bool starts_part_way() const override { return true; }
  void take_state_of(const Dialect& rehearsed) override;
  // Names the commands of full HP-GL among the unknown ones (or the marks
  // of an HP-GL/2 file that drew nothing), and the dialect that reads them
  // (hint.cpp).
  std::string hint(const RunTally& run) override;

  // The pen's place and pen state, as the interpreter keeps them.
  PenPlace pen_place() const { return {state.plot_x, state.plot_y, state.pen_state}; }
  // Takes `place` as the pen's, without motion: where manual control left
  // it, or the initialization's (0, 0).
  void take_pen_place(const PenPlace& place);
  // The label terminator from now on (the start-up sets 3).
  void set_label_term(char term) { state.label_term = term; }

  // Collects the next command text into cmd_buf (which must be empty):
  // 0 when a whole text is there, 1 when the input has ended.
  int read_command();
  // The bytes of the file the last read_command took: its text with
  // the spaces and line ends it dropped.
  std::uint64_t bytes_of_last_text() const { return text_bytes_; }
  // Executes the text in cmd_buf.
  void dispatch_command();
  // Converts the numbers behind the mnemonic into params; their count.
  int parse_params();
  // "Neznamy prikaz: " and the text (at most its first 100 characters) on
  // row 21, counted for the summary.
  void report_unknown(const char* text) { report_->unknown(text); }

  // Handlers, one per first letter; each checks the second letter itself.
  void cmd_plot();      // PA PR PU PD
  void cmd_arc();       // AA
  void cmd_circle();    // CI
  void cmd_label();     // LB
  void cmd_select();    // SI SP
  void cmd_velocity();  // VS

  // 0 lifts the pen, 4 lowers it; records pen_state and waits the pen delay.
  void set_pen(std::uint8_t code);
  // One character through the stroke font, unless it is label_term.
  void draw_label_char(char ch);

 private:
  int collect_command();  // read_command but the NUL behind the text
  int take_byte();        // the file's next byte, counted in text_bytes_

  PenMotion* motion_;
  CommandReport* report_;
  system::InputFile& plot_file_;
  std::uint64_t text_bytes_ = 0;  // taken from the file by the last read_command
  std::uint64_t bytes_read_ = 0;  // taken since the run began
  // True when every number of the last parse_params was a whole number of
  // fewer than 2^24 units, written without a point or an exponent: its
  // place in steps is then (units + 2) >> 2, exactly what rounding its
  // quarter as a float gives.
  bool params_whole_ = false;
};

}  // namespace xy::hpgl::xy4140
