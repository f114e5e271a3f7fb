#pragma once
// The hpgl dialect: HP-GL and HP-GL/2 as Inkscape, gnuplot, plotutils,
// pstoedit and CAD programs write them, drawn as an HP 7475A-class plotter
// with the HP-GL/2 extensions would draw them, on the XY 4140's mechanism.
//
// The reader hands over one mnemonic at a time; the command table finds
// its handler, which pulls the parameters it takes. Every stroke goes
// through one pen path (pen_path.cpp): line type, the window (IW) and the
// hard-clip limits of the travel, then the pen motion's plot_to and set_pen
// (pen_motion.h). The pen never leaves the travel: a stroke outside it is
// not drawn, and the carriage comes back in, pen up, where the stroke does;
// the strokes cut or dropped there are counted for the operator's warning.
// A stage that places the drawing first (plan_stage.h) takes its strokes
// clipped to the window alone, and cuts them to the travel itself.
//
// What the run counts is strokes, pen-down runs between two lifts: a stop
// report says after which stroke it stopped, as the plan stage's does, so
// that --start-at goes on from there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hpgl/command_report.h"
#include "hpgl/dialect.h"
#include "hpgl/hpgl/reader.h"
#include "hpgl/hpgl/state.h"
#include "hpgl/off_travel.h"
#include "hpgl/pen_motion.h"
#include "system/input_file.h"

namespace xy::hpgl::hpgl {

// The most pages a drawing may have: a run that would begin the next one
// stops with a RunFailure instead (a page is a sheet of paper and a file
// beside the SVG; 600 KB of PD;PG; would be 100,000 of each).
inline constexpr int kMostPages = 1000;

// The longest label held for its origin to be placed (LO): the rest of a
// longer one is read and dropped, and the run says so (labels_cut).
inline constexpr std::size_t kLabelCapacity = 4096;

// The plotter's travel in whole steps, the hard-clip limits.
struct TravelSteps {
  std::int32_t width = 4200, height = 2970;
};

// What the dialect clips its strokes to.
enum class TravelClip {
  kAtTheTravel,  // the window (IW) and the travel: the pen never leaves the travel
  kWindowOnly,   // the window alone: a stage places the strokes and cuts them to the travel after
};

// One character of a label: a control the text holds (a carriage return,
// line feed or backspace; other controls take no room) or a glyph of the
// stroke font, 16 to 127.
struct LabelCharacter {
  std::uint8_t code = 0;
  bool glyph = false;
};

// The room a glyph takes along the label's run, plotter units: from its
// cell's origin to the next, the width of its strokes (where a line's length
// ends), and how far its strokes are moved back (proportional spacing
// starts each glyph where its ink begins).
struct LabelCell {
  double advance = 0, body = 0, shift = 0;
};

class Interpreter final : public Dialect {
 public:
  // Moves the pen through `motion`, reports to `report`, reads `plot_file`;
  // none of them is owned.
  Interpreter(PenMotion& motion, CommandReport& report, system::InputFile& plot_file)
      : motion_(&motion), report_(&report), file_(&plot_file), reader_(plot_file) {}

  // The hard-clip limits: the plotter's travel.
  TravelSteps travel;
  TravelClip travel_clip = TravelClip::kAtTheTravel;
  DialectState state;
  // Pages begun in the run so far.
  int pages = 0;
  // Labels of the run cut at kLabelCapacity bytes.
  std::uint64_t labels_cut = 0;
  // The run's strokes (pen-down runs as the drawing means them, within the
  // window) that lay off the travel, counted while clipping at the travel.
  OffTravel off_travel;
  // The run ended with the pen put away: its last SP0 (or SP with no pen)
  // came after the last stroke, and asked the operator nothing.
  bool pen_put_away = false;

  // The dialect's side of a drawing run (dialect.h): one mnemonic at a
  // time through the command table; at the end the pen is lifted.
  void begin_run() override;
  bool next_command() override;
  void execute_command() override;
  long bytes_taken() const override { return reader_.bytes_taken(); }
  void end_run() override;
  // The commands to the file's end, followed on a copy that moves nothing.
  std::uint64_t count_commands_left() override;
  std::unique_ptr<Dialect> copy_over(PenMotion& motion, CommandReport& report) const override;
  // From now on the pen moves through `motion` and commands are told to `report`.
  void rebind(PenMotion& motion, CommandReport& report) {
    motion_ = &motion;
    report_ = &report;
  }
  // "dialect: hpgl (pages: N)", "labels cut: N (at B bytes)" when any
  // were, the strokes off the travel and the pen put away when so.
  std::string summary_lines() const override;
  void ended_between_moves(CarriagePlace carriage) override;
  RunUnit unit() const override { return kStrokes; }
  // The strokes lifted before the run's end, of the strokes the whole
  // file draws (followed again from its first byte, moving nothing).
  RunExtent stop_extent(std::uint64_t done, std::uint64_t read) override;
  std::optional<std::uint64_t> pen_changes() const override { return pen_changes_; }

  // The command table's handlers (their families in files of their own).
  using Handler = void (Interpreter::*)();
  // The handler of `mnemonic`, nullptr for a command the dialect does not know.
  static Handler handler_of(Mnemonic mnemonic);

  // Scaling and state (scaling.cpp).
  void cmd_in();
  void cmd_df();
  void cmd_ip();
  void cmd_ir();
  void cmd_sc();
  void cmd_iw();
  void cmd_ro();
  void cmd_ps();
  void cmd_ignore();  // accepted, nothing a pen plotter could show
  void cmd_co();      // a comment: skipped
  void cmd_bp();      // begin plot: its picture name is a string
  // Lines (lines.cpp) and encoded polylines (encoded.cpp).
  void cmd_pa();
  void cmd_pr();
  void cmd_pu();
  void cmd_pd();
  void cmd_pe();
  void cmd_bz();
  void cmd_br();
  // Arcs and circles (arcs.cpp).
  void cmd_aa();
  void cmd_ar();
  void cmd_ci();
  void cmd_ct();
  void cmd_at();
  void cmd_rt();
  // Line types (line_types.cpp).
  void cmd_lt();
  void cmd_ul();
  // Polygons and fills (polygons.cpp).
  void cmd_pm();
  void cmd_ep();
  void cmd_fp();
  void cmd_ea();
  void cmd_er();
  void cmd_ra();
  void cmd_rr();
  void cmd_ew();
  void cmd_wg();
  void cmd_ft();
  void cmd_pw();
  // Labels (labels.cpp).
  void cmd_lb();
  void cmd_si();
  void cmd_sr();
  void cmd_di();
  void cmd_dr();
  void read_direction(bool relative);  // DI and DR
  void cmd_dv();
  void cmd_lo();
  void cmd_es();
  void cmd_sl();
  void cmd_cp();
  void cmd_dt();
  void cmd_sm();
  void cmd_bl();
  void cmd_pb();
  // Fonts (fonts.cpp).
  void cmd_sd();
  void cmd_ad();
  void cmd_ss();
  void cmd_sa();
  // Pens, speed and pages (pens.cpp).
  void cmd_sp();
  void cmd_vs();
  void cmd_pg();
  // Tick marks (lines.cpp).
  void cmd_xt();
  void cmd_yt();
  void cmd_tl();

  // The pen path (pen_path.cpp), in plotter units of the drawing's frame.
  // Moves to `to` with the pen up: the pen is lifted now, the carriage
  // goes there when it must stand there (come_to_rest, a stroke or a dot).
  void move_to(Point to);
  // The carriage to the last pen-up move's point, if it is not there yet.
  void come_to_rest();
  // A stroke from the pen's position to `to`, in the line type.
  void draw_to(Point to);
  // A solid stroke (fills, labels), whatever the line type.
  void stroke_to(Point to);
  // Lowers the pen where it stands (a dot), when that is on the paper.
  void dot_here();
  // Lifts the pen off the paper: the stroke the drawing means ends.
  void lift();

  // User units (or plotter units when SC is off) to plotter units.
  Point to_plotter(double x, double y) const;
  // A length along X in user units as plotter units.
  double x_length(double length) const;

 private:
  friend struct DialectTestAccess;
  void dispatch(Mnemonic mnemonic);
  // The P commands' pairs: absolute or relative, pen up or down.
  void plot_pairs(bool dot_without_pairs);
  void plot_point(Point to);
  void bezier(Point b, Point c, Point d);
  // scaling.cpp
  void reset(bool whole);
  void update_scaling();
  Point page_size() const;  // the hard-clip area's size in the plotter's own frame
  Rectangle hard_clip() const;
  Rectangle clip_area() const;
  // Takes the hard-clip limits and the window afresh (after IN, DF, IW, RO).
  void update_clip();
  Point to_physical(Point p) const;
  // pen_path.cpp
  void visible_stroke(Point from, Point to);
  void carriage_to(Point physical, bool pen_down);
  void physical_pen(bool down);
  // The stroke the drawing means, within the window, told segment by
  // segment, and its end: counted on or off the travel.
  void tally_off_travel(Point from, Point to);
  void end_meant_stroke();
  // pens.cpp
  void start_page_if_due();
  // The pen taken out (SP0) is asked for once something more is drawn, or
  // another pen or page is asked for.
  void settle_pen_out();
  // run.cpp: the strokes the run draws from the file's first byte.
  std::uint64_t strokes_of_run();
  // arcs.cpp
  // The signs of the user's X and Y on paper: -1 where SC mirrors an axis.
  Point user_axes() const;
  // The point at `angle` (radians, from the user's +X toward their +Y).
  Point on_circle(Point centre, double radius, double angle) const;
  // The angle of `p` about `centre`, as on_circle reckons it.
  double user_angle(Point centre, Point p) const;
  double chord_angle(double parameter, double radius) const;
  void arc_around(Point centre, double sweep_degrees, double chord_parameter);
  void circle_at(Point centre, double radius, double chord_parameter);
  void arc_through(Point middle, Point end, double chord_parameter);
  // polygons.cpp
  void add_corner(Point p, bool starts_subpath);
  void close_subpath();
  void edge_polygon(const Polygon& polygon);
  void fill_polygon(const Polygon& polygon);
  void hatch(const Polygon& polygon, double spacing, double angle_degrees);
  void rectangle(Point corner, bool fill);
  void wedge(bool fill);
  // labels.cpp
  void draw_label_text(const std::vector<LabelCharacter>& text);
  std::string read_label();
  void note_label_cut();
  void label(const std::string& text);
  void draw_character(unsigned char code, Point at);
  Point run_vector() const;
  double label_width() const;
  double label_height() const;
  // label_text.cpp: the label's bytes as controls and the font's glyphs.
  std::vector<LabelCharacter> label_characters(const std::string& text) const;
  // fonts.cpp
  const FontDesign& selected_font() const;
  // The selected font's width and cap height when its design gives a size
  // and no SI or SR has.
  std::optional<Point> font_size() const;
  // The room a character takes along the run (labels.cpp).
  LabelCell cell_of(const LabelCharacter& character) const;
  // The length along the run of the label's line that starts at text[from].
  double line_length(const std::vector<LabelCharacter>& text, std::size_t from) const;

  PenMotion* motion_;
  CommandReport* report_;
  system::InputFile* file_;
  Reader reader_;
  Mnemonic mnemonic_;                 // the command read last
  std::uint64_t escapes_before_ = 0;  // skipped before the run
  bool input_ended_ = false;          // the reader found the end of the file
  CarriagePlace run_start_;           // where the carriage stood as the run began
  bool pen_lowered_ = false;   // the pen line as set_pen last left it
  std::uint64_t strokes_lifted_ = 0;  // in the run
  std::optional<std::uint64_t> lifted_before_end_;  // as end_run found them
  std::uint64_t pen_changes_ = 0;     // asked of the operator in the run
  bool pen_out_owed_ = false;         // SP0 came and has not been asked for yet
  // The stroke the drawing means, as far as it has come (tally_off_travel).
  struct MeantStroke {
    bool open = false, on = false, off = false;  // begun; a part on, a part off the travel
    Point end;
  } meant_;
  bool page_due_ = false;      // PG came; the next stroke begins a new page
  bool drawn_on_page_ = false; // a stroke has been drawn on this page
  // Where the last pen-up move left the carriage due, in the plotter's
  // own frame; none once the carriage has gone on from there.
  std::optional<Point> carriage_due_;
  // As update_clip last found them: the limits that hold the pen (the
  // travel, or far beyond it for a stage), those with the window, and the
  // window alone (the strokes the drawing means).
  Rectangle hard_clip_, clip_, meant_clip_;
  std::string buffered_label_;   // BL's text, for PB
};

}  // namespace xy::hpgl::hpgl
