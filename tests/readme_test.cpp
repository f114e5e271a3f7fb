// README is a short map, and what it shows must hold: its picture of the
// main screen, its example summary and the SVG it shows are what the
// program makes now (docs/images/make-pictures makes them again), its
// options are those of --help, and the files it links to are there.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fakes/markdown_links.h"
#include "fakes/shell.h"
#include "input/command_line.h"

namespace xy {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = XY4140_SOURCE_DIR;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Standard output of the program run in the source folder.
std::string program_output(const std::string& arguments) {
  return testing::shell("cd " + kSource.string() + " && " XY4140_BINARY " " + arguments, false).out;
}

// The fenced block between README's <!-- NAME --> and <!-- /NAME --> marks.
std::string marked_block(const std::string& readme, const std::string& name) {
  const std::string start = "<!-- " + name + " -->\n```text\n";
  const std::string end = "```\n<!-- /" + name + " -->";
  const auto from = readme.find(start);
  const auto to = readme.find(end);
  if (from == std::string::npos || to == std::string::npos || to < from) return "(no block " + name + ")";
  return readme.substr(from + start.size(), to - from - start.size());
}

class Readme : public ::testing::Test {
 protected:
  std::string readme_ = read_file(kSource / "README.md");
};

TEST_F(Readme, IsAShortMap) {
  const auto lines = std::count(readme_.begin(), readme_.end(), '\n');
  EXPECT_LE(lines, 220);
  EXPECT_GT(lines, 50);
}

TEST_F(Readme, TheMainScreenIsTheProgramsOwn) {
  const fs::path screen = fs::temp_directory_path() / ("xy4140-readme-screen-" + std::to_string(::getpid()));
  program_output("--keys \"\" --pace none --screen " + screen.string() + " examples/house.hpg");
  EXPECT_EQ(marked_block(readme_, "main-screen"), read_file(screen))
      << "run docs/images/make-pictures and commit README.md";
  fs::remove(screen);
}

TEST_F(Readme, TheSummaryIsTheProgramsOwn) {
  EXPECT_EQ(marked_block(readme_, "house-summary"), program_output("--batch --pace none examples/house.hpg"));
}

TEST_F(Readme, ThePictureOfTheHouseIsTheProgramsOwn) {
  const fs::path svg = fs::temp_directory_path() / ("xy4140-readme-" + std::to_string(::getpid()) + ".svg");
  program_output("--batch --pace none --svg " + svg.string() + " examples/house.hpg");
  EXPECT_EQ(read_file(kSource / "docs/images/house.svg"), read_file(svg))
      << "run docs/images/make-pictures and commit docs/images";
  fs::remove(svg);
  EXPECT_EQ(read_file(kSource / "docs/images/house.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_NE(readme_.find("](docs/images/house.png)"), std::string::npos);
}

TEST_F(Readme, TheFirstSetUpCommandRunsTheSimulatorOnAnExample) {
  std::istringstream in(readme_);
  bool in_set_up = false;
  std::string first;
  for (std::string line; std::getline(in, line) && first.empty();) {
    if (line.starts_with("## ")) in_set_up = line == "## Set-up";
    if (in_set_up && line.starts_with("    ")) first = line.substr(4);
  }
  ASSERT_EQ(first, "./run examples/house.hpg");
  EXPECT_TRUE(fs::is_regular_file(kSource / "examples/house.hpg"));
  const auto permissions = fs::status(kSource / "run").permissions();
  EXPECT_NE(permissions & fs::perms::owner_exec, fs::perms::none) << "./run is executable";
  EXPECT_NE(readme_.find("\n    bash .ci/run\n"), std::string::npos) << "the second set-up command";
}

// Every word of --help that starts with - or -- and a small letter, first
// on its line or after a space or a comma.
std::set<std::string> options_of_usage() {
  const std::string usage = input::usage_text();
  std::set<std::string> options;
  for (std::size_t at = 0; at < usage.size(); ++at) {
    if (usage[at] != '-' || (at > 0 && usage[at - 1] != ' ' && usage[at - 1] != ','))
      continue;
    std::size_t end = usage.compare(at, 2, "--") == 0 ? at + 2 : at + 1;
    if (end >= usage.size() || !std::islower(static_cast<unsigned char>(usage[end]))) continue;
    while (end < usage.size() && (std::islower(static_cast<unsigned char>(usage[end])) || usage[end] == '-')) ++end;
    options.insert(usage.substr(at, end - at));
    at = end;
  }
  return options;
}

// Each option of --help has a row in one of the page's tables, `--name` or
// `--name ARGUMENT` in backquotes.
void expect_a_row_for_every_option(const std::string& page) {
  const std::set<std::string> options = options_of_usage();
  ASSERT_GE(options.size(), 12u);
  std::string table;  // the rows of the page's tables
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("| ")) table += line + "\n";
  for (const std::string& name : options) {
    SCOPED_TRACE(name);
    const bool named = table.find("`" + name + " ") != std::string::npos ||
                       table.find("`" + name + "`") != std::string::npos;
    EXPECT_TRUE(named) << "a row of the options table";
  }
}

TEST_F(Readme, NamesEveryOption) { expect_a_row_for_every_option(readme_); }

TEST(OperatorsGuide, NamesEveryOption) {
  expect_a_row_for_every_option(read_file(kSource / "docs/operator.md"));
}

TEST_F(Readme, ItsLinksLeadToFiles) {
  int links = 0;
  for (const std::string& target : testing::relative_links(readme_)) {
    SCOPED_TRACE(target);
    ++links;
    EXPECT_TRUE(fs::exists(kSource / target));
  }
  EXPECT_GE(links, 10);
}

}  // namespace
}  // namespace xy
