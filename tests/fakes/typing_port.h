#pragma once
// A recording port that tells the test of every strobe (the n-th step
// pulse, counted from 1) and of every byte written, so that a
// test can type a key at a chosen moment of a run.

#include <functional>

#include "fakes/recording_port.h"

namespace xy::testing {

class TypingPort final : public RecordingPort {
 public:
  void write_data(std::uint8_t byte) override {
    const std::uint8_t before = last;
    RecordingPort::write_data(byte);
    if (on_byte) on_byte(byte);
    if ((byte & 0x08) && !(before & 0x08)) {
      ++strobes;
      if (on_strobe) on_strobe(strobes);
    }
  }
  int strobes = 0;
  std::function<void(int strobe)> on_strobe;
  std::function<void(std::uint8_t byte)> on_byte;
};

}  // namespace xy::testing
