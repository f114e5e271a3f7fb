/*
 * Plays the BIOS's part between raw scan codes and the program's key reads. interrupt() takes one
 * controller byte at a time, keeps the prefix and modifier state, and puts the key codes made by
 * translate() into a ring buffer; peek, pop and wait_pop read them from its head. One mutex guards
 * the ring in these calls, and a condition variable wakes a reader that waits for a key or for
 * wake().
 */
#include "pc/bios_keyboard.h"

#include "pc/keys.h"

namespace xy::pc {
namespace {

// US layout of the main block, scan codes 00h-39h: character without and
// with Shift (0 where the key gives no character of its own).
constexpr char kPlain[0x3A] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 8,   9,
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 13,  0,   'a', 's',
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,  '\\', 'z', 'x', 'c', 'v',
    'b', 'n', 'm', ',', '.', '/', 0,   '*', 0,   ' '};
constexpr char kShifted[0x3A] = {
    0,   27,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 8,   0,
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 13,  0,   'A', 'S',
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z', 'X', 'C', 'V',
    'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' '};

bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

std::uint16_t BiosKeyboard::translate(std::uint8_t make, bool extended, bool shift,
                                      bool control, bool alt) {
  // The make code goes in the high byte and the character in the low one: 1Eh with 'a' (61h) gives
  // 1E61h.
  const auto code = [make](unsigned character) {
    return static_cast<std::uint16_t>(make << 8 | (character & 0xFF));
  };
  if (extended) {
    switch (make) {
      case 0x1C: return code(13);          // keypad Enter
      case 0x35: return code('/');         // keypad /
      case 0x47: case 0x48: case 0x49: case 0x4B: case 0x4D: case 0x4F:
      case 0x50: case 0x51: case 0x52: case 0x53:
        return code(0);                    // cursor block: the keypad's codes
      default: return 0;
    }
  }
  if (make >= 0x3B && make <= 0x44) return code(0);  // F1-F10
  if (make >= 0x47 && make <= 0x53 && make != 0x4A && make != 0x4E)
    return code(0);  // keypad with Num Lock off: the cursor keys
  if (make == 0x4A) return code('-');
  if (make == 0x4E) return code('+');
  // The tables end at 39h, so this also keeps the index below within them.
  if (make >= 0x3A) return 0;
  const char plain = kPlain[make];
  if (plain == 0) return 0;
  // Alt is tested before Ctrl and so wins when both are held. Alt+A gives 1E00h, a scan code
  // without a character.
  if (alt) return (is_letter(plain) || (plain >= '0' && plain <= '9')) ? code(0) : 0;
  if (control) {
    // Letters become 1 to 26: Ctrl+C is 'c' - 'a' + 1 = 3, giving 2E03h.
    if (is_letter(plain)) return code(static_cast<unsigned>(plain - 'a' + 1));
    switch (plain) {
      case 27: return code(27);
      case 13: return code(10);
      case 8: return code(0x7F);
      case '[': return code(0x1B);
      case '\\': return code(0x1C);
      case ']': return code(0x1D);
      case ' ': return code(' ');
      default: return 0;
    }
  }
  // A 0 in the shifted table still makes a key: Shift+Tab gives 0F00h.
  return code(static_cast<unsigned char>(shift ? kShifted[make] : plain));
}

void BiosKeyboard::interrupt(std::uint8_t scan_code, bool swallowed,
                             std::optional<std::uint8_t> character) {
  std::lock_guard lock(mutex_);
  if (scan_code == scan::kExtended) {
    extended_prefix_ = true;
    return;
  }
  // The prefix applies to the one byte after it, so it is cleared here whatever that byte turns
  // out to be.
  const bool extended = extended_prefix_;
  extended_prefix_ = false;
  const bool is_break = (scan_code & scan::kBreak) != 0;
  const std::uint8_t make = scan_code & 0x7F;
  switch (make) {
    case scan::kLeftShift:
      if (!extended) left_shift_ = !is_break;  // E0 2A is a fake shift
      return;
    case scan::kRightShift:
      if (!extended) right_shift_ = !is_break;
      return;
    case scan::kControl:
      control_ = !is_break;
      return;
    case scan::kAlt:
      alt_ = !is_break;
      return;
    default:
      break;
  }
  // This comes after the modifier cases, so Shift, Ctrl and Alt are followed even while keys are
  // swallowed.
  if (is_break || swallowed) return;
  std::uint16_t code = translate(make, extended, shift(), control_, alt_);
  if (code == 0) return;
  // Only a key that already has a character is replaced, and not under Ctrl or Alt; arrows keep
  // their 0 and Ctrl+C its 3.
  if (character && (code & 0xFF) != 0 && !control_ && !alt_)
    code = static_cast<std::uint16_t>((code & 0xFF00) | *character);
  const int next = (tail_ + 1) % kCapacity;
  // One slot stays empty so that head_ == tail_ can only mean an empty ring. With 15 keys held, a
  // new one is dropped.
  if (next == head_) return;
  ring_[tail_] = code;
  tail_ = next;
  ready_.notify_one();
}

std::optional<std::uint16_t> BiosKeyboard::peek() const {
  std::lock_guard lock(mutex_);
  if (head_ == tail_) return std::nullopt;
  return ring_[head_];
}

std::optional<std::uint16_t> BiosKeyboard::pop() {
  std::lock_guard lock(mutex_);
  if (head_ == tail_) return std::nullopt;
  const std::uint16_t code = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  return code;
}

std::optional<std::uint16_t> BiosKeyboard::wait_pop() {
  std::unique_lock lock(mutex_);
  // woken_ remembers a wake() that came before the wait began, and the condition also guards
  // against spurious wakeups.
  ready_.wait(lock, [this] { return head_ != tail_ || woken_; });
  if (head_ == tail_) {
    woken_ = false;
    return std::nullopt;
  }
  // A buffered key is returned even if wake() was called; the flag is cleared here too, so that
  // wake does not end a later wait.
  woken_ = false;
  const std::uint16_t code = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  return code;
}

void BiosKeyboard::wake() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  ready_.notify_all();
}

}  // namespace xy::pc
