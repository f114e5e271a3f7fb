/*
 * Writes a run's trace, drawing and screen, and keeps the drawing in step with the plotter. The
 * path checks come first: check_writable also records whether the drawing is written in place, and
 * the later drawing steps go by that flag. The port is then given a plain pointer to the current
 * SvgDrawing, which Outputs owns and swaps page by page. Failures while writing are kept as text
 * for the caller to report, and a drawing error blocks further writes of the drawing. close writes
 * what is left and detaches the port.
 */
#include "app/outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "console/program.h"
#include "hpgl/hpgl/interpreter.h"
#include "hpgl/run_report.h"
#include "system/output_file.h"

namespace xy::app {
namespace {

// "out.svg" and page 2: "out-2.svg" in the same folder.
std::string page_path(const std::string& first, int page) {
  // Built from the stem and the last extension: "plots/a.b.svg" with page 12 gives
  // "plots/a.b-12.svg", and a name without an extension simply ends in the number.
  const std::filesystem::path path(first);
  std::filesystem::path name = path.stem();
  name += "-" + std::to_string(page);
  name += path.extension();
  return (path.parent_path() / name).string();
}

// How often a drawing made at the real pace is written while it goes on.
constexpr std::int64_t kLiveIntervalMs = 3000;

std::int64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole milliseconds, the rest cut off: 2 s and 345678901 ns give 2345. The cast comes first so
  // that the product is worked out in 64 bits.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A file the outputs must not write over, or an output itself.
struct Party {
  std::string what;  // as the message names it
  system::FileIdentity identity;
  bool output = false;
  bool shared_harmlessly = false;  // a character device such as /dev/null or a terminal
};

std::optional<system::FileIdentity> standard_output_identity() {
  struct stat status {};
  // A character device gives no identity, so a summary shown on a terminal clashes with nothing.
  if (::fstat(STDOUT_FILENO, &status) != 0 || S_ISCHR(status.st_mode)) return std::nullopt;
  return system::FileIdentity{status.st_dev, status.st_ino, {}};
}

}  // namespace

std::string Outputs::find_clash() const {
  std::vector<Party> parties;
  if (options_.file) {
    // Both the name as given and the name with the default extension are guarded. When they are
    // the same the drawing is listed twice, which does no harm since neither entry is an output.
    for (const std::string& name : {*options_.file, console::with_default_extension(*options_.file)})
      if (auto identity = system::identity_of_existing(name))
        parties.push_back({"the drawing " + name, *identity});
  }
  if (options_.plotter != "sim") {
    if (auto identity = system::identity_of_existing(options_.plotter))
      parties.push_back({"the plotter " + options_.plotter, *identity});
  }
  if (options_.batch) {
    if (auto identity = standard_output_identity())
      parties.push_back({"standard output (the summary)", *identity});
  }
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--trace", &options_.trace}, {"--svg", &options_.svg}, {"--screen", &options_.screen}};
  for (const auto& [option, path] : outputs) {
    if (!*path) continue;
    // A path that cannot be resolved is passed over here; check_writable gives the reason for it.
    auto resolved = system::resolve_output(**path);
    if (auto* target = std::get_if<system::OutputTarget>(&resolved))
      parties.push_back({std::string(option) + " " + **path, target->identity, true, target->character_device});
  }
  if (has_page_files()) {
    for (int page = 2; page <= hpgl::hpgl::kMostPages; ++page) {
      const std::string path = page_path(*options_.svg, page);
      auto resolved = system::resolve_output(path);
      if (auto* target = std::get_if<system::OutputTarget>(&resolved))
        parties.push_back({"page " + std::to_string(page) + " of --svg " + *options_.svg + " (" + path + ")",
                           target->identity, true, target->character_device});
    }
  }
  // Inputs stand before outputs in the list, so testing the later one of a pair is enough: if b is
  // an input, a is one too, and two inputs may be one file. A new kind of input must be added
  // above the outputs.
  for (std::size_t i = 0; i < parties.size(); ++i) {
    for (std::size_t j = i + 1; j < parties.size(); ++j) {
      const Party& a = parties[i];
      const Party& b = parties[j];
      if (!b.output || !(a.identity == b.identity)) continue;
      // Two outputs on /dev/null or on the terminal harm neither.
      if (a.output && a.shared_harmlessly && b.shared_harmlessly) continue;
      return b.what + " and " + a.what + " are one file: give it a name of its own";
    }
  }
  return {};
}

std::string Outputs::check_writable() {
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"cannot create the trace ", &options_.trace},
      {"cannot create the drawing ", &options_.svg},
      {"cannot create the screen file ", &options_.screen}};
  for (const auto& [head, path] : outputs) {
    if (!*path) continue;
    auto resolved = system::resolve_output(**path);
    if (auto* reason = std::get_if<std::string>(&resolved)) return head + **path + ": " + *reason;
    // Compares addresses to pick out the --svg entry. The flag must be set before start_drawing,
    // which decides by it whether live writes may begin.
    if (path == &options_.svg)
      drawing_in_place_ = std::get<system::OutputTarget>(resolved).kind == system::OutputKind::kInPlace;
  }
  // A page's name the folder cannot take (a 255-byte --svg name gains
  // "-2"), or a folder or a read-only file of its name, is refused now, not
  // when the page comes.
  if (has_page_files()) {
    for (int page = 2; page <= hpgl::hpgl::kMostPages; ++page) {
      const std::string path = page_path(*options_.svg, page);
      auto resolved = system::resolve_output(path);
      if (auto* reason = std::get_if<std::string>(&resolved))
        return "cannot create page " + std::to_string(page) + " of the drawing, " + path + ": " + *reason;
    }
  }
  return {};
}

bool Outputs::has_page_files() const {
  // Only the hpgl dialect begins pages.
  if (!options_.svg || options_.dialect != input::DialectName::kHpgl) return false;
  // Resolved afresh instead of reading drawing_in_place_, because find_clash asks this before
  // check_writable has set the flag. A path that cannot be resolved counts as having no pages.
  auto resolved = system::resolve_output(*options_.svg);
  const auto* target = std::get_if<system::OutputTarget>(&resolved);
  return target && target->kind != system::OutputKind::kInPlace;
}

std::string Outputs::open_trace() {
  if (!options_.trace) return {};
  return trace_->open(*options_.trace);
}

void Outputs::start_drawing(plotter::PlotterPort& port) {
  if (!options_.svg) return;
  drawing_ = std::make_unique<preview::SvgDrawing>(port.mechanism(),
                                                    preview::SvgOptions{options_.svg_fit});
  drawing_path_ = *options_.svg;
  // Kept so that write_drawing_now can settle the port first. The path must be set before
  // begin_page_file, which looks at what stands under it.
  port_ = &port;
  begin_page_file();
  port.set_drawing(drawing_.get());
}

void Outputs::begin_page_file() {
  // Judged anew for each page: out.svg may be new while an out-2.svg from an earlier run still has
  // to be spared until page 2 is written whole.
  replaces_old_file_ = !drawing_in_place_ && system::identity_of_existing(drawing_path_).has_value();
  live_ = false;
  follow_live_if_safe();
}

// At the real pace a plot takes hours: the file follows it, once a live
// write can no longer cost the file that was there before the run.
void Outputs::follow_live_if_safe() {
  // This is asked at the start of a page and again after each whole write; live_ keeps a page
  // already followed from being set up twice.
  if (!options_.pace_real || drawing_in_place_ || replaces_old_file_ || live_) return;
  drawing_->set_live(drawing_path_, kLiveIntervalMs, monotonic_ms);
  live_ = true;
}

void Outputs::write_drawing() {
  trace_->flush();
  // The trace is flushed in either case, but an in-place drawing waits for close, as a second
  // write could not replace the first.
  if (!drawing_in_place_) write_drawing_now();
}

void Outputs::write_drawing_now() {
  if (!drawing_ || !drawing_error.empty()) return;
  try {
    // An exception from settling becomes the drawing's error here, so that close can still go on
    // to detach the port.
    if (port_) port_->settle();
  } catch (const std::exception& error) {
    drawing_error = "the drawing " + drawing_path_ + " is not complete: " + error.what();
    return;
  }
  drawing_error = drawing_->write(drawing_path_);
  if (!drawing_error.empty()) return;
  // Reached only after a whole write: the name now holds this run's drawing, so live rewrites may
  // start. A failed write returns above and leaves the flag as it was.
  replaces_old_file_ = false;
  follow_live_if_safe();
}

void Outputs::start_page(int page, plotter::PlotterPort& port) {
  // A drawing written in place (a device, a FIFO) has no folder to put
  // further pages in: its pages stay one drawing.
  if (!drawing_ || drawing_in_place_) return;
  write_drawing();
  // The error may also date from an earlier write, since it is kept once set; either way no
  // further page is begun.
  if (!drawing_error.empty())
    throw hpgl::RunFailure{"the drawing stopped before its page " + std::to_string(page) +
                           ": the page before could not be written"};
  auto next = std::make_unique<preview::SvgDrawing>(port.mechanism(),
                                                     preview::SvgOptions{options_.svg_fit});
  // The port must be pointed at the new drawing first: the assignment below destroys the old one.
  port.set_drawing(next.get());
  drawing_ = std::move(next);
  // Derived from the --svg name, not from the page before, so page 3 is out-3.svg and not
  // out-2-3.svg.
  drawing_path_ = page_path(*options_.svg, page);
  last_page_ = std::max(last_page_, page);
  begin_page_file();
}

std::vector<std::string> Outputs::old_pages() const {
  std::vector<std::string> names;
  if (!has_page_files()) return names;
  // After a run of 3 pages the search starts at page 4. It goes on to the limit, so a gap in the
  // numbers hides nothing.
  for (int page = last_page_ + 1; page <= hpgl::hpgl::kMostPages; ++page) {
    const std::string path = page_path(*options_.svg, page);
    struct stat status {};
    // lstat does not follow links, so a symbolic link with no target is listed too.
    if (::lstat(path.c_str(), &status) == 0) names.push_back(path);
  }
  return names;
}

void Outputs::set_legend_notes(std::vector<std::string> notes) {
  if (drawing_) drawing_->set_notes(std::move(notes));
}

void Outputs::write_screen(const pc::ScreenModel& model) {
  if (!options_.screen) return;
  // Set before the attempt, so that close does not try again after a failure.
  screen_written_ = true;
  const std::string& path = *options_.screen;
  system::OutputFile file;
  if (auto reason = file.open(path, system::NewName::kWhenComplete); !reason.empty()) {
    screen_error = "cannot create the screen file " + path + ": " + reason;
    return;
  }
  const std::string text = model.text();
  file.write(text.data(), text.size());
  if (auto reason = file.commit(); !reason.empty())
    screen_error = "writing the screen file " + path + " failed: " + reason;
}

void Outputs::close(plotter::PlotterPort& port, const pc::ScreenModel& model) {
  if (!screen_written_) write_screen(model);
  trace_error = trace_->close();
  // Goes past write_drawing's in-place test: this is the one time such a drawing is written.
  write_drawing_now();
  port.set_drawing(nullptr);
}

}  // namespace xy::app
