// The pause of a long run: the space seen between two moves (or by the
// cancel test) lifts the pen after the move under way, and going on gives
// the very pulses of a run without the pause; Z at the pause ends the run
// with the pen up and says where; R visits manual control and comes back;
// Z seen between moves is noted at once; keys typed during a run start
// nothing after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fakes/rig.h"
#include "fakes/typing_rig.h"

namespace xy {
namespace {

using testing::PortEvent;

// Four pairs of 10 steps each, drawn: strobes 1-10, 11-20, 21-30, 31-40.
constexpr const char* kSquare = "PD;PA40,0,40,40,0,40,0,0;PU;";

std::vector<PortEvent> whole_run(const char* drawing) {
  testing::TypingRig rig;
  rig.draw(drawing);
  return rig.port.events;
}

const char* kBlankRow =
    "                                                                                ";

TEST(RunPause, GoingOnGivesThePulsesOfARunWithoutThePause) {
  const std::vector<PortEvent> whole = whole_run(kSquare);
  const struct {
    const char* name;
    int typed_at_strobe;
    int paused_behind_strobe;  // the end of the move under way
    std::uint16_t x, y;        // where the pen stands then
    bool lowered;              // a move follows that draws: the pen comes down for it
  } cases[] = {
      {"in the first move", 1, 10, 10, 0, true},
      {"at the end of the first move", 10, 10, 10, 0, true},
      {"in the second move", 15, 20, 10, 10, true},
      {"in the last move: the cancel test pauses, PU; lifts", 35, 40, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TypingRig rig;
    rig.keys.answers = {testing::kX};
    rig.port.on_strobe = [&](int strobe) {
      if (strobe == c.typed_at_strobe) rig.keys.type(testing::kSpace);
    };
    std::uint16_t paused_x = 0, paused_y = 0;
    std::string prompt_row, note_row, lamp;
    rig.keys.on_read = [&] {
      paused_x = rig.program->driver.state().drv_x;
      paused_y = rig.program->driver.state().drv_y;
      prompt_row = testing::cells_at(rig.screen, 1, 23, 80);
      note_row = testing::cells_at(rig.screen, 1, 24, 80);
      lamp = testing::colours_at(rig.screen, 15, 12);
    };
    rig.draw(kSquare);

    const std::size_t at = testing::behind_pulse(whole, c.paused_behind_strobe);
    const auto last = static_cast<std::uint8_t>(whole[at - 1].value);
    ASSERT_TRUE(last & 0x04) << "the pen is down there";
    std::vector<PortEvent> expected(whole.begin(), whole.begin() + static_cast<long>(at));
    expected.insert(expected.end(), {testing::out(last & ~0x04), testing::wait(18000)});
    if (c.lowered) expected.insert(expected.end(), {testing::out(last), testing::wait(18000)});
    expected.insert(expected.end(), whole.begin() + static_cast<long>(at), whole.end());
    EXPECT_EQ(rig.port.events, expected)
        << "the pause adds the lift and, before a move that draws, the lowering; nothing else";
    EXPECT_EQ(testing::pulses_with_pen(rig.port.events), testing::pulses_with_pen(whole));
    EXPECT_EQ(paused_x, c.x);
    EXPECT_EQ(paused_y, c.y);
    EXPECT_EQ(prompt_row,
              "         Pauza: klavesa pokracuje, Z zrusi, R rucni ovladani                    ");
    EXPECT_EQ(note_row, kBlankRow) << "the note went when the pause began";
    EXPECT_EQ(lamp, "1/15") << "AUTO stays unlit at the pause";
    EXPECT_EQ(testing::cells_at(rig.screen, 1, 23, 80), kBlankRow) << "cleared on going on";
    EXPECT_EQ(testing::cells_at(rig.screen, 1, 24, 80), kBlankRow);
    EXPECT_TRUE(rig.program->drawing_run.early_stops.empty());
  }
}

TEST(RunPause, ThePauseNoteStandsUntilThePauseBegins) {
  testing::TypingRig rig;
  rig.keys.answers = {testing::kX};
  rig.port.on_strobe = [&](int strobe) {
    if (strobe == 15) rig.keys.type(testing::kSpace);
  };
  std::string at_lift;
  rig.port.on_byte = [&](std::uint8_t byte) {
    if (byte == 0x01 && at_lift.empty()) at_lift = testing::cells_at(rig.screen, 1, 24, 80);
  };
  rig.draw(kSquare);
  EXPECT_EQ(at_lift,
            "         Pauza po tomto pohybu                                                  ");
}

// The key is seen inside the move under way, between two of its pulses: the
// note stands on row 24 while the move goes on to its end.
TEST(RunPause, TheNoteShowsInsideTheMoveUnderWay) {
  const struct {
    const char* name;
    std::uint16_t key;
    const char* note;
    const char* at_the_end;  // row 24 once the run has ended
  } cases[] = {
      {"the space", testing::kSpace,
       "         Pauza po tomto pohybu                                                  ", kBlankRow},
      {"Z", testing::kZ,
       "         Kresleni skonci po tomto prikazu                                       ",
       "         Zastaveno po prikazu 2 z 3                                             "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TypingRig rig;
    rig.keys.answers = {testing::kX};
    std::string in_the_move;
    rig.port.on_strobe = [&](int strobe) {
      if (strobe == 12) rig.keys.type(c.key);
      if (strobe == 16) in_the_move = testing::cells_at(rig.screen, 1, 24, 80);
    };
    rig.draw(kSquare);
    EXPECT_EQ(in_the_move, c.note) << "shown four pulses into the second move";
    EXPECT_EQ(testing::cells_at(rig.screen, 1, 24, 80), c.at_the_end) << "the note cleared";
  }
}

TEST(RunPause, ZAtThePauseEndsTheRunWithThePenUpAndSaysWhere) {
  const std::vector<PortEvent> whole = whole_run(kSquare);
  testing::TypingRig rig;
  rig.keys.answers = {testing::kZ};
  rig.port.on_strobe = [&](int strobe) {
    if (strobe == 15) rig.keys.type(testing::kSpace);
  };
  rig.draw(kSquare);
  const std::size_t at = testing::behind_pulse(whole, 20);
  std::vector<PortEvent> expected(whole.begin(), whole.begin() + static_cast<long>(at));
  expected.insert(expected.end(), {testing::out(0x01), testing::wait(18000)});
  EXPECT_EQ(rig.port.events, expected) << "the lift, and nothing after it";
  EXPECT_EQ(rig.port.last & 0x04, 0) << "the pen is up";
  // PD; is whole, PA under way; the position is the plotter's again.
  ASSERT_EQ(rig.program->drawing_run.early_stops.size(), 1u);
  const hpgl::EarlyStop& stop = rig.program->drawing_run.early_stops[0];
  EXPECT_EQ(stop.command, 1u);
  EXPECT_EQ(stop.commands, 3u);
  EXPECT_EQ(stop.byte, 3);
  EXPECT_EQ(hpgl::stop_text(stop), "stopped after command 1 of 3 (byte 3)");
  EXPECT_EQ(testing::cells_at(rig.screen, 1, 24, 80),
            "         Zastaveno po prikazu 1 z 3                                             ");
  EXPECT_EQ(testing::cells_at(rig.screen, 1, 23, 80), kBlankRow);
  EXPECT_EQ(rig.state().plot_x, 10.0f);
  EXPECT_EQ(rig.state().plot_y, 10.0f);
  EXPECT_EQ(testing::colours_at(rig.screen, 15, 12), "3/15") << "AUTO lit again";
}

TEST(RunPause, RVisitsManualControlAndTravelsBackPenUp) {
  const std::vector<PortEvent> whole = whole_run(kSquare);
  testing::TypingRig rig;
  rig.keys.answers = {testing::kR,          pc::key::kUp,       pc::key::kUp,
                      pc::key::kRight, pc::key::kPageDown, pc::key::kEscape};
  std::string lamp_after;
  rig.port.on_strobe = [&](int strobe) {
    if (strobe == 15) rig.keys.type(testing::kSpace);
    if (strobe == 35) lamp_after = testing::colours_at(rig.screen, 15, 12);
  };
  rig.draw(kSquare);

  const auto& events = rig.port.events;
  const std::size_t at = testing::behind_pulse(whole, 20);
  // Before the pause, and from the lowering on, the run is the whole run's.
  ASSERT_GT(events.size(), at);
  EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + static_cast<long>(at), events.begin()));
  const std::size_t rest = whole.size() - at;
  EXPECT_TRUE(std::equal(whole.begin() + static_cast<long>(at), whole.end(),
                         events.end() - static_cast<long>(rest)));
  const std::vector<PortEvent> visit(events.begin() + static_cast<long>(at),
                                     events.end() - static_cast<long>(rest));
  // Up, Up, Right with the pen lifted; PgDn; then back from (11, 12) to
  // (10, 10) pen up, and the pen lowered at the paused place.
  EXPECT_EQ(testing::pulses_with_pen(visit),
            (std::vector<std::string>{"Y+u", "Y+u", "X+u", "Y-u", "X-u", "Y-u"}));
  ASSERT_GE(visit.size(), 2u);
  EXPECT_EQ(visit[visit.size() - 2], testing::out(0x04)) << "lowered: the pen down again";
  EXPECT_EQ(testing::pen_down_pulses(events), testing::pen_down_pulses(whole));
  EXPECT_EQ(lamp_after, "1/15") << "AUTO unlit again when the run goes on";
  EXPECT_EQ(rig.state().plot_x, 0.0f);
  EXPECT_EQ(rig.state().plot_y, 0.0f);
  EXPECT_EQ(rig.state().pen_state, 'U');
  EXPECT_EQ(testing::colours_at(rig.screen, 60, 12), "1/15") << "RUCNE unlit";
}

TEST(RunPause, ZBetweenMovesIsNotedAtOnceAndEndsAfterTheCommand) {
  testing::TypingRig rig;
  std::string note_row;
  rig.port.on_strobe = [&](int strobe) {
    if (strobe == 5) rig.keys.type(testing::kZ);
    if (strobe == 25) note_row = testing::cells_at(rig.screen, 1, 24, 80);
  };
  rig.draw(kSquare);
  EXPECT_EQ(note_row,
            "         Kresleni skonci po tomto prikazu                                       ");
  EXPECT_EQ(rig.port.strobes, 40) << "the command under way is drawn whole";
  EXPECT_EQ(rig.state().pen_state, 'D') << "PU; is not reached: Z leaves the pen as it is";
  EXPECT_EQ(testing::cells_at(rig.screen, 1, 24, 80),
            "         Zastaveno po prikazu 2 z 3                                             ");
  EXPECT_EQ(rig.keys.waiting_tests, 2) << "the cancel tests after PD; and PA, none between moves";
}

TEST(RunPause, KeysTypedDuringARunStartNothingAfterIt) {
  const struct {
    const char* name;
    std::uint16_t action;
  } cases[] = {{"drawing run", testing::kS}, {"text printing", testing::kT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TypingRig once;
    once.open_drawing(kSquare);
    once.keys.answers = {c.action, testing::kK};
    once.program->menu_loop();

    testing::TypingRig rig;
    rig.open_drawing(kSquare);
    rig.keys.answers = {c.action, testing::kK};
    // Typed during the last move: two are taken by the cancel tests, the
    // rest wait in the buffer when the run ends.
    rig.port.on_strobe = [&](int strobe) {
      if (strobe == once.port.strobes)
        for (int i = 0; i < 4; ++i) rig.keys.type(c.action);
    };
    rig.program->menu_loop();
    EXPECT_EQ(rig.port.strobes, once.port.strobes) << "one run, not two";
    EXPECT_TRUE(rig.keys.buffer.empty());
  }
}

TEST(RunPause, ASpaceTakenByTheCancelTestOfAKeyScriptPausesThere) {
  constexpr const char* kDrawing = "PD;PA8,0;PA12,0;PA16,0;PU;";
  testing::Rig whole("SK");
  whole.open_drawing(kDrawing);
  whole.program->menu_loop();

  {
    SCOPED_TRACE("any key goes on");
    testing::Rig rig("S<@1> xK");
    rig.open_drawing(kDrawing);
    rig.program->menu_loop();
    // PD; left 04 on the port: the pause lifts (00) and lowers (04) there.
    auto expected = whole.port.events;
    const auto pd = std::find(expected.begin(), expected.end(), testing::out(0x04));
    ASSERT_NE(pd, expected.end());
    expected.insert(pd + 2, {testing::out(0x00), testing::wait(18000), testing::out(0x04),
                             testing::wait(18000)});
    EXPECT_EQ(rig.port.events, expected);
    EXPECT_EQ(rig.keys->keys_left(), 0u) << "K reached the menu";
  }
  {
    SCOPED_TRACE("<@N> counts the same tests");
    testing::Rig paused("S<@1> x<@2>ZK");
    paused.open_drawing(kDrawing);
    paused.program->menu_loop();
    testing::Rig plain("S<@3>ZK");
    plain.open_drawing(kDrawing);
    plain.program->menu_loop();
    EXPECT_EQ(paused.program->report.counters.commands, 3u);
    EXPECT_EQ(plain.program->report.counters.commands, 3u);
    EXPECT_EQ(testing::pulses_with_pen(paused.port.events), testing::pulses_with_pen(plain.port.events));
  }
  {
    SCOPED_TRACE("R at the pause: a held key in manual control, then back");
    testing::Rig rig("S<@2> R<Up*3><PgDn><Esc>K");
    rig.open_drawing(kDrawing);
    rig.program->menu_loop();
    EXPECT_EQ(testing::pen_down_pulses(rig.port.events), testing::pen_down_pulses(whole.port.events));
    const auto pulses = testing::pulses_with_pen(rig.port.events);
    EXPECT_EQ(std::count(pulses.begin(), pulses.end(), "Y+u"), 3) << "three steps up";
    EXPECT_EQ(std::count(pulses.begin(), pulses.end(), "Y-u"), 3) << "and back";
    EXPECT_EQ(rig.program->driver.state().drv_x, whole.program->driver.state().drv_x);
    EXPECT_EQ(rig.program->driver.state().drv_y, whole.program->driver.state().drv_y);
    EXPECT_EQ(rig.keys->keys_left(), 0u);
  }
  {
    SCOPED_TRACE("Z at the pause cancels, the pen up");
    testing::Rig rig("S<@2> ZK");
    rig.open_drawing(kDrawing);
    rig.program->menu_loop();
    EXPECT_EQ(rig.program->report.counters.commands, 2u);
    EXPECT_EQ(rig.port.last & 0x04, 0);
    EXPECT_EQ(rig.port.trace().back(), "wait 18000");
    ASSERT_EQ(rig.program->drawing_run.early_stops.size(), 1u);
    EXPECT_EQ(hpgl::stop_text(rig.program->drawing_run.early_stops[0]),
              "stopped after command 2 of 5 (byte 9)");
  }
}

// The hpgl dialect's run keeps the same hold: a space typed in a move
// pauses after it, and going on gives the pulses of a run without it.
TEST(RunPause, TheHpglDialectPausesBetweenMovesToo) {
  // Ten plotter units a step more or less: three drawn moves of 40 steps.
  constexpr const char* kDrawing = "IN;SP1;PU0,0;PD160,0,160,160,0,160;PU;";
  const auto hpgl_run = [&](std::function<void(testing::TypingRig&)> prepare) {
    testing::TypingRig rig;
    rig.program->choose_dialect(input::DialectName::kHpgl);
    prepare(rig);
    rig.open_drawing(kDrawing);
    rig.program->run_drawing();
    return rig.port.events;
  };
  const std::vector<PortEvent> whole = hpgl_run([](testing::TypingRig&) {});
  std::string prompt_row;
  const std::vector<PortEvent> paused = hpgl_run([&](testing::TypingRig& rig) {
    rig.keys.answers = {testing::kX};
    rig.port.on_strobe = [&rig](int strobe) {
      if (strobe == 50) rig.keys.type(testing::kSpace);
    };
    rig.keys.on_read = [&] { prompt_row = testing::cells_at(rig.screen, 1, 23, 80); };
  });
  EXPECT_EQ(testing::pulses_with_pen(paused), testing::pulses_with_pen(whole));
  EXPECT_EQ(paused.size(), whole.size() + 4) << "the lift and the lowering, each with its wait";
  EXPECT_EQ(prompt_row,
            "         Pauza: klavesa pokracuje, Z zrusi, R rucni ovladani                    ");
}

// The hpgl dialect's run reports where it stopped as the xy4140 dialect's
// does, counting strokes: those lifted before the stop, of the drawing's,
// and the --start-at that goes on after them.
TEST(RunPause, TheHpglDialectSaysAfterWhichStrokeItStopped) {
  constexpr const char* kDrawing = "IN;PA0,0;PD160,0;PU;PA0,160;PD160,160;PU;";
  const struct {
    const char* name;
    const char* script;
    const char* stop;
    const char* row;
  } cases[] = {
      {"Z at the cancel test after the first PD: its stroke may go on, it is not done", "S<@3>ZK",
       "stopped after stroke 0 of 2 (go on with --start-at 0)", "Zastaveno po tahu 0 z 2   "},
      {"Z at the cancel test after the first PU", "S<@4>ZK",
       "stopped after stroke 1 of 2 (go on with --start-at 1)", "Zastaveno po tahu 1 z 2   "},
      {"Z at a pause in the second stroke", "S<@5> ZK",
       "stopped after stroke 1 of 2 (go on with --start-at 1)", "Zastaveno po tahu 1 z 2   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Rig rig(c.script);
    rig.program->choose_dialect(input::DialectName::kHpgl);
    rig.open_drawing(kDrawing);
    rig.program->menu_loop();
    ASSERT_EQ(rig.program->drawing_run.early_stops.size(), 1u);
    EXPECT_EQ(hpgl::stop_text(rig.program->drawing_run.early_stops[0]), c.stop);
    EXPECT_EQ(rig.program->report.messages, std::vector<std::string>{c.stop});
    EXPECT_EQ(testing::cells_at(rig.screen, 10, 24, 26), c.row);
    EXPECT_EQ(rig.port.last & 0x04, 0) << "the pen is lifted at the end of an hpgl run";
  }
}

TEST(RunPause, TextPrintingPausesBetweenGlyphStrokes) {
  testing::TypingRig whole;
  whole.open_drawing("AB");
  whole.program->print_text();

  testing::TypingRig rig;
  rig.open_drawing("AB");
  rig.keys.answers = {testing::kX};
  rig.port.on_strobe = [&](int strobe) {
    if (strobe == 30) rig.keys.type(testing::kSpace);
  };
  std::string prompt_row;
  rig.keys.on_read = [&] { prompt_row = testing::cells_at(rig.screen, 10, 23, 51); };
  rig.program->print_text();
  EXPECT_EQ(prompt_row, "Pauza: klavesa pokracuje, Z zrusi, R rucni ovladani");
  EXPECT_EQ(testing::pulses_with_pen(rig.port.events), testing::pulses_with_pen(whole.port.events));
  // The events are the whole printing's with the lift and the lowering
  // between two strokes of A, drawn with the pen down.
  const auto& events = rig.port.events;
  const auto& expected = whole.port.events;
  const auto differ = std::mismatch(events.begin(), events.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(differ.first - events.begin());
  ASSERT_LT(at, events.size()) << "the pen was down at the pause";
  {
    ASSERT_GT(at, 0u);
    ASSERT_LE(at + 4, events.size());
    const auto last = static_cast<std::uint8_t>(events[at - 1].value);
    EXPECT_EQ(std::vector<PortEvent>(events.begin() + static_cast<long>(at),
                                     events.begin() + static_cast<long>(at) + 4),
              (std::vector<PortEvent>{testing::out(last & ~0x04), testing::wait(18000),
                                      testing::out(last), testing::wait(18000)}));
    EXPECT_TRUE(std::equal(events.begin() + static_cast<long>(at) + 4, events.end(),
                           expected.begin() + static_cast<long>(at), expected.end()));
  }
  EXPECT_TRUE(rig.program->drawing_run.early_stops.empty()) << "text printing is no drawing run";
}

}  // namespace
}  // namespace xy
