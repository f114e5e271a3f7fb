// The pen put away: an SP0 (or an SP with no pen) after which nothing more
// is drawn ends the run with the pen lifted and no prompt, as drawings of
// Inkscape end; an SP0 with more drawn after it asks for the pen to be
// taken out, as before. The same whether the hpgl dialect streams or the
// plan stage draws, in the file's order or the plan's.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/application_run.h"
#include "fakes/dialect_rig.h"
#include "hpgl/plan_stage.h"

namespace xy {
namespace {

constexpr const char* kTakeOut = "Je nutne vyndat pero. / Po vymene stiskni libovolnou klavesu.";
constexpr const char* kPenOne = "Je nutne vlozit pero c: 1 / Po vymene stiskni libovolnou klavesu.";
constexpr const char* kPenTwo = "Je nutne vlozit pero c: 2 / Po vymene stiskni libovolnou klavesu.";

TEST(PenPutAway, OnlyTheLastSpZeroGoesWithoutAPrompt) {
  const struct {
    const char* name;
    const char* drawing;
    std::vector<std::string> prompts;
    bool put_away;
  } cases[] = {
      {"an inner SP0 asks, the closing one does not",
       "SP2;PA400,400;PD800,400;PU;SP0;PD800,0;PU;SP1;PD0,0;PU;SP0;PA0,0;", {kPenTwo, kTakeOut, kPenOne}, true},
      {"a closing SP0 with the pen out already puts nothing away", "SP2;PA400,400;PD800,400;PU;SP0;PD800,0;PU;SP0;",
       {kPenTwo, kTakeOut}, false},
      {"SP with no pen closes as SP0 does", "SP2;PA400,400;PD800,400;PU;SP;", {kPenTwo}, true},
      {"an SP0 with a dot after it asks", "SP2;PA400,400;PD800,400;PU;SP0;PD;PU;", {kPenTwo, kTakeOut}, false},
      {"no SP0: the pen stays in", "SP2;PA400,400;PD800,400;PU;", {kPenTwo}, false},
  };
  const struct {
    const char* name;
    std::optional<hpgl::StrokeOrder> order;
  } ways[] = {{"streamed", std::nullopt}, {"in the file's order", hpgl::StrokeOrder::kFile},
              {"planned", hpgl::StrokeOrder::kPlan}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      testing::DialectRig rig;
      if (way.order) {
        hpgl::PlanSettings settings;
        settings.order = *way.order;
        rig.program.choose_dialect(input::DialectName::kHpgl, settings);
        rig.program.set_travel({4200, 2970});
      }
      rig.draw(c.drawing);
      EXPECT_EQ(rig.keys.prompts, c.prompts);
      EXPECT_EQ(rig.program.driver.state().pen_bits, 0) << "the pen is lifted";
      const std::string lines = rig.program.dialect().summary_lines();
      EXPECT_EQ(lines.find("pen put away") != std::string::npos, c.put_away) << lines;
    }
  }
}

TEST(PenPutAway, TheSummarySaysSo) {
  testing::TemporaryFolder folder;
  const std::string drawing = folder.file("inkscape-like.hpgl", "IN;SP1;PU400,400;PD800,400;PU;SP0;IN;");
  for (const std::vector<std::string>& plan : {std::vector<std::string>{}, {"--optimize"}}) {
    SCOPED_TRACE(plan.empty() ? "streamed" : "planned");
    std::vector<std::string> arguments{"--batch", "--pace", "none", "--dialect", "hpgl"};
    arguments.insert(arguments.end(), plan.begin(), plan.end());
    arguments.push_back(drawing);
    const testing::RunResult result = testing::run_program(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\npen put away: at the end, without a prompt\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\npen changes: 0"), std::string::npos) << result.out;
  }
}

}  // namespace
}  // namespace xy
