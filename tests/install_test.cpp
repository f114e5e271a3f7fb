// What `cmake --install` lays down and what the Debian package holds: the
// program, its manual page (rendered by man), the bash completion of the
// options, the examples and the licence.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/markdown_links.h"
#include "fakes/shell.h"
#include "input/command_line.h"

namespace xy {
namespace {

namespace fs = std::filesystem;

using Result = testing::ShellResult;
using testing::shell;

// Paths are relative to the install prefix. The package test puts ./usr/ before each of them, so
// one list checks both the plain install and the Debian package, and an entry added here has to be
// laid down by both.
const char* const kInstalled[] = {
    "bin/xy4140",
    "share/man/man1/xy4140.1",
    "share/bash-completion/completions/xy4140",
    "share/doc/xy4140/examples/house.hpg",
    "share/doc/xy4140/examples/arcs.hpg",
    "share/doc/xy4140/examples/square.hpg",
    "share/doc/xy4140/examples/font-specimen.hpg",
    "share/doc/xy4140/README.md",
    "share/doc/xy4140/LICENSE",
    "share/doc/xy4140/docs/operator.md",
    "share/doc/xy4140/docs/dev/architecture.md",
    "share/doc/xy4140/docs/images/house.png",
};

// Every option of --help, as the completion and the manual page must know it.
std::vector<std::string> options_of_help() {
  std::vector<std::string> options;
  const std::string usage = input::usage_text();
  // The scan goes from hyphen to hyphen and resumes at the end of the word just read, so the inner
  // hyphen of --jog-rate does not start a second option. The word holds at least the hyphen
  // itself, so each turn moves forward and the loop ends.
  for (std::size_t at = usage.find("-"); at != std::string::npos; at = usage.find("-", at)) {
    // A hyphen inside a word such as pen-up, or one after a bracket, starts no option: the text
    // before it must end in a space or a newline, or be empty.
    const bool starts_word = at == 0 || usage[at - 1] == ' ' || usage[at - 1] == '\n';
    std::size_t end = at;
    while (end < usage.size() && (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-')) ++end;
    const std::string word = usage.substr(at, end - at);
    // Lone hyphens and rules made of hyphens are dropped, and an option that the usage text names
    // twice is listed once.
    if (starts_word && word.size() >= 2 && word != "--" && word.find_first_not_of('-') != std::string::npos &&
        std::find(options.begin(), options.end(), word) == options.end())
      options.push_back(word);
    at = end;
  }
  return options;
}

// Each test gets its own install in a fresh temporary folder, so none sees files another left
// behind. It needs a finished build in XY4140_BUILD_DIR, since the install step copies from there.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "xy4140-install-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
    // writable buffer, and the pattern holds the real name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Set only once the folder exists: GoogleTest calls TearDown even after a fatal failure in
    // SetUp, and the path is then still empty and names no folder to remove.
    prefix_ = pattern;
    const Result installed = shell("cmake --install " XY4140_BUILD_DIR " --prefix " + prefix_.string());
    ASSERT_EQ(installed.status, 0) << installed.out;
  }
  void TearDown() override { fs::remove_all(prefix_); }
  fs::path prefix_;
};

TEST_F(Installed, LaysTheProgramItsPageTheCompletionAndTheExamples) {
  for (const char* file : kInstalled) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file));
  }
  const Result version = shell((prefix_ / "bin/xy4140").string() + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "xy4140 " XY4140_VERSION "\n");
  const Result drawn = shell((prefix_ / "bin/xy4140").string() + " --batch --pace none " +
                             (prefix_ / "share/doc/xy4140/examples/house.hpg").string(), false);
  EXPECT_EQ(drawn.status, 0);
  // The count belongs to the commands of house.hpg, so an edit to that example can change the
  // number expected here.
  EXPECT_NE(drawn.out.find("commands: 20\n"), std::string::npos) << drawn.out;
}

TEST_F(Installed, EveryLinkOfTheInstalledPagesLeadsToAnInstalledFile) {
  const fs::path doc = prefix_ / "share/doc/xy4140";
  // Counted so that the test cannot pass by finding no links at all, for instance if the pages
  // were missing or the link search returned nothing.
  int links = 0;
  for (const auto& entry : fs::recursive_directory_iterator(doc)) {
    if (entry.path().extension() != ".md") continue;
    std::ifstream in(entry.path());
    std::stringstream page;
    page << in.rdbuf();
    for (const std::string& target : testing::relative_links(page.str())) {
      SCOPED_TRACE(fs::relative(entry.path(), doc).string() + " links " + target);
      ++links;
      // A relative link is resolved from the folder of the page that holds it, not from the top of
      // the documentation.
      EXPECT_TRUE(fs::exists(entry.path().parent_path() / target));
    }
  }
  EXPECT_GE(links, 12) << "README's map and the pages' links to each other";
}

TEST_F(Installed, ManRendersThePageWithoutWarnings) {
  const std::string page = (prefix_ / "share/man/man1/xy4140.1").string();
  // The fixed width keeps line breaks independent of the terminal. The summary searched for below
  // is 52 characters long and must come out on one line to be found.
  const Result rendered = shell("MANWIDTH=80 man -l " + page, false);
  ASSERT_EQ(rendered.status, 0);
  EXPECT_NE(rendered.out.find("xy4140 - control program for the XY 4140 pen plotter"), std::string::npos)
      << rendered.out;
  for (const std::string& option : options_of_help()) {
    SCOPED_TRACE(option);
    EXPECT_NE(rendered.out.find(option), std::string::npos);
  }
  // The order of the redirections matters: standard error first goes where standard output is
  // captured, then standard output alone is thrown away. What remains in the result is the
  // warnings without the rendered page.
  const Result warnings = shell("MANWIDTH=80 man --warnings -l " + page + " 2>&1 >/dev/null");
  EXPECT_EQ(warnings.out, "");
}

TEST_F(Installed, BashCompletesTheOptionsAndTheirValues) {
  const std::string completion = (prefix_ / "share/bash-completion/completions/xy4140").string();
  // Runs the completion function in a new bash, with the program's name as word 0, and prints the
  // replies one to a line. For --pace n there are three words, so COMP_CWORD is 2. The whole
  // script stands in single quotes, so the words may hold double quotes but no single ones.
  const auto complete = [&](const std::string& words) {
    // COMP_WORDS as bash gives them; the last word is the one completed.
    return shell("bash -c 'source " + completion + "; COMP_WORDS=(xy4140 " + words +
                 "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _xy4140; printf \"%s\\n\" \"${COMPREPLY[@]}\"'")
        .out;
  };
  // A pair of double quotes is an empty last word, which asks for every value of the option before
  // it. With no completions, printf still prints its format once, so the case of --jog-rate
  // expects a bare newline.
  const struct {
    const char* words;
    const char* completions;
  } cases[] = {
      {"--pa", "--pace\n"},
      {"--pace \"\"", "real\nnone\n"},
      {"--pace n", "none\n"},
      {"--plotter s", "sim\n"},
      {"--ba", "--batch\n"},
      {"-h", "-h\n"},
      {"--jog-rate \"\"", "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(complete(c.words), c.completions);
  }
  const std::string every_option = complete("-");
  for (const std::string& option : options_of_help()) {
    SCOPED_TRACE(option);
    // The newline makes the option end its line, so a longer option with the same beginning does
    // not count as a match.
    EXPECT_NE(every_option.find(option + "\n"), std::string::npos) << every_option;
  }
}

TEST(DebianPackage, HoldsWhatTheInstallLays) {
  if (shell("command -v dpkg-deb").status != 0) GTEST_SKIP() << "dpkg-deb is not installed";
  std::string pattern = (fs::temp_directory_path() / "xy4140-deb-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  // The package goes into the test's own folder, so the search below cannot pick up one from an
  // earlier packing.
  const Result packed = shell("cpack --config " XY4140_BUILD_DIR "/CPackConfig.cmake -B " + folder.string());
  ASSERT_EQ(packed.status, 0) << packed.out;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << packed.out;
  const Result listed = shell("dpkg -c " + deb.string());
  ASSERT_EQ(listed.status, 0) << listed.out;
  for (const char* file : kInstalled) {
    SCOPED_TRACE(file);
    // The newline ties the match to the end of the path: bin/xy4140 must be listed as
    // ./usr/bin/xy4140 and nothing longer, and a manual page packed as xy4140.1.gz would not
    // match.
    EXPECT_NE(listed.out.find("./usr/" + std::string(file) + "\n"), std::string::npos) << listed.out;
  }
  const Result fields = shell("dpkg-deb -f " + deb.string() + " Package Version Architecture Depends");
  EXPECT_NE(fields.out.find("Package: xy4140\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Architecture: amd64\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("libc6"), std::string::npos) << fields.out;
  // The description: the summary, then one paragraph whose every line
  // starts with a single space and a word (no "; " of a joined list, no
  // " ." that would open another paragraph).
  const Result description = shell("dpkg-deb -f " + deb.string() + " Description");
  ASSERT_EQ(description.status, 0) << description.out;
  std::istringstream lines(description.out);
  std::string summary;
  std::getline(lines, summary);
  // Asked for a single field, dpkg-deb prints its value without the field's name, so the first
  // line is the summary alone.
  EXPECT_EQ(summary, "control program for the XY 4140 pen plotter");
  std::string paragraph;
  int continued = 0;
  for (std::string line; std::getline(lines, line); ++continued) {
    SCOPED_TRACE(line);
    // Fatal, because the checks below index the first two characters.
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line[0], ' ');
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(line[1]))) << "a word, not \"; \" or \".\"";
    // The lines are joined with their leading spaces, so a phrase that is wrapped between two
    // lines is still found.
    paragraph += line;
  }
  EXPECT_GE(continued, 2) << description.out;
  EXPECT_NE(paragraph.find("Drives the XY 4140 pen plotter"), std::string::npos) << description.out;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace xy
