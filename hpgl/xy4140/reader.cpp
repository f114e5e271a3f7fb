// The command reader cuts the file into command texts. A text runs to its
// terminator: ';', or ':' once an ESC has come in the same text (an escape
// sequence is one text). Spaces, CR and LF never reach the text, except in a
// label and in the byte after an 'L', which is always stored as it came. LB
// starts a label, which runs to `label_term` whatever it holds. The end of
// the file, and a byte FFh outside a label, end the input; a text cut off
// there is not executed.

#include <array>
#include <bit>
#include <cstddef>

#include "hpgl/xy4140/interpreter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xy::hpgl::xy4140 {
namespace {

// The bytes the reader looks at one by one: the terminators, the bytes that
// never reach the text or start a label or an escape, the end.
constexpr auto kSingledOut = [] {
  std::array<bool, 256> table{};
  for (const int c : {0x00, 0x1B, 0xFF, int{' '}, int{'\r'}, int{'\n'}, int{';'}, int{':'}, int{'L'}})
    table[static_cast<std::size_t>(c)] = true;
  return table;
}();

#if defined(__SSE2__)
// A lane set for each byte that may be singled out: every byte below 21h
// or from 80h on, ':' and ';', 'L'. More than the table holds; a byte set
// here that is plain after all is taken by the byte loop.
__m128i maybe_singled_out(__m128i chunk) {
  const __m128i low_or_high = _mm_cmplt_epi8(chunk, _mm_set1_epi8(0x21));
  const __m128i colons = _mm_cmpeq_epi8(_mm_and_si128(chunk, _mm_set1_epi8(static_cast<char>(0xFE))),
                                        _mm_set1_epi8(':'));
  const __m128i label = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('L'));
  return _mm_or_si128(_mm_or_si128(low_or_high, colons), label);
}
#endif

}  // namespace

// The text's NUL is put behind it once, when read_command returns.
int Interpreter::take_byte() {
  const int byte = plot_file_.next_byte();
  if (byte >= 0) ++text_bytes_;
  return byte;
}

int Interpreter::read_command() {
  text_bytes_ = 0;
  const int result = collect_command();
  state.cmd_buf[state.cmd_length] = '\0';
  bytes_read_ += text_bytes_;
  return result;
}

// Plain bytes (none of the ones the rules above single out) are copied
// straight from the stream's read-ahead; every other byte goes the way the
// rules say, one at a time. The text is gathered in locals and written back
// once: a store of a byte of text may alias anything, and would make the
// compiler reload the state's fields after each byte.
int Interpreter::collect_command() {
  char term = ';';
  char* const text = state.cmd_buf.data();
  std::size_t length = state.cmd_length;
  bool too_long = state.cmd_too_long;
  system::InputFile& file = plot_file_;
  const char label_term = state.label_term;
  const auto put = [&](char c) {
    if (c == '\0') return;  // a NUL cannot be held in the text
    if (length >= kCommandCapacity) {
      too_long = true;
      return;
    }
    text[length++] = c;
  };
  const auto done = [&](int result) {
    state.cmd_length = length;
    state.cmd_too_long = too_long;
    return result;
  };
  for (;;) {
    const auto ahead = file.ahead();
    const std::size_t room = length < kCommandCapacity ? kCommandCapacity - length : 0;
    const std::size_t most = ahead.size() < room ? ahead.size() : room;
    std::size_t plain = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time up to the first that may be singled out; the
    // loop below takes it from there. The whole sixteen go into the text:
    // those behind its end are overwritten or lie behind its NUL.
    while (plain + 16 <= most) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ahead.data() + plain));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(text + length), chunk);
      const auto maybe = static_cast<unsigned>(_mm_movemask_epi8(maybe_singled_out(chunk)));
      const std::size_t run = maybe == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(maybe));
      plain += run;
      length += run;
      if (run < 16) break;
    }
#endif
    while (plain < most && !kSingledOut[ahead[plain]]) text[length++] = static_cast<char>(ahead[plain++]);
    file.take(plain);
    text_bytes_ += plain;
    auto c = static_cast<unsigned char>(take_byte());
    if (c == 0xFF) return done(1);
    if (c != ' ') {
      if (c == 0x1B) term = ':';
      if (c != '\r' && c != '\n') put(static_cast<char>(c));
      if (c == 'L') {
        c = static_cast<unsigned char>(take_byte());
        put(static_cast<char>(c));
        if (c == 'B') {
          for (;;) {
            const int label_byte = take_byte();
            if (label_byte < 0) return done(1);
            put(static_cast<char>(label_byte));
            if (static_cast<char>(label_byte) == label_term) break;
          }
          c = ';';
        }
      }
    }
    if (static_cast<char>(c) == term) return done(0);
  }
}
}  // namespace xy::hpgl::xy4140
