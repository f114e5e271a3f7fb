#pragma once
// The port of the fuzz targets: the simulated mechanism decodes every byte,
// no wait is spent (pace none), and a budget of port writes bounds the run
// of one input. A drawing may legitimately drive the carriage 65535 steps
// per move; the budget stops such an input after some 40,000 pulses, so
// that the fuzzer spends its time on new inputs rather than on long moves.

#include <cstdint>

#include "plotter/mechanism.h"
#include "driver/port.h"

namespace xy::fuzz {

// Thrown by FuzzPort when the input has used its budget of port writes.
struct BudgetExhausted {};

class FuzzPort final : public driver::Port {
 public:
  explicit FuzzPort(std::uint64_t write_budget = 120'000) : budget_(write_budget) {}

  void write_data(std::uint8_t byte) override {
    if (++writes_ > budget_) throw BudgetExhausted{};
    last_ = byte;
    mechanism_.on_byte(byte);
  }
  std::uint8_t read_data() override { return last_; }
  void wait(std::uint16_t count) override { (void)count; }

  const plotter::Mechanism& mechanism() const { return mechanism_; }

 private:
  std::uint64_t budget_;
  std::uint64_t writes_ = 0;
  std::uint8_t last_ = 0;
  plotter::Mechanism mechanism_;
};

// True when the driver's 16-bit position is where the mechanism's steps
// have taken the carriage, modulo 65536 (the driver's positions wrap), with
// `offset` the mechanism's position when the driver was at (0, 0).
inline bool same_position_mod_65536(std::int64_t mechanism, std::int64_t offset,
                                    std::uint16_t driver) {
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(mechanism - offset)) == driver;
}

// Stops the fuzzer at a broken invariant, naming it.
[[noreturn]] void invariant_failed(const char* what);

}  // namespace xy::fuzz
