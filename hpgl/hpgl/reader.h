#pragma once
// The reader of the hpgl dialect: HP-GL as today's tools write it, pulled
// byte by byte from the open file, so that a command of any length (an
// Inkscape path of 300,000 characters) is drawn pair by pair in bounded
// memory.
//
// A mnemonic is two letters, either case. Its parameters are numbers
// separated by commas, blanks, line ends or their own signs ("PA10-20" is
// 10 and -20); a command ends at ';' or where the next mnemonic (or an
// escape) begins. Labels, PE's encoded data and DT's terminator are read
// as raw bytes by their handlers.
//
// Escape sequences are skipped by their own syntax: the HP 7475A's device
// control (ESC . letter, those with parameters up to their ':'), and PCL's
// two-character and parameterized sequences (ESC & l 1 O, ESC * b 12 W and
// its 12 data bytes). PCL's reset (ESC E) and ESC % n A switch to PCL,
// where plain bytes are printer text and draw nothing; ESC % n B switches
// back to HP-GL/2, which is drawn. After PJL's universal exit (ESC % -12345
// X) come @PJL lines; what follows them is PCL if it starts with an escape,
// else HP-GL (as after "@PJL ENTER LANGUAGE=HPGL2").

#include <cstdint>

#include "system/input_file.h"

namespace xy::hpgl::hpgl {

struct Mnemonic {
  char first = 0, second = 0;  // upper case
  bool is(const char (&name)[3]) const { return first == name[0] && second == name[1]; }
};

class Reader {
 public:
  explicit Reader(system::InputFile& file) : file_(file) {}

  // From the file's first byte, in HP-GL mode (the file is rewound by the caller).
  void restart();
  // Skips to the next mnemonic, over what is left of the command before, line
  // ends, stray bytes and escape sequences; false at the end of the input.
  bool next_mnemonic(Mnemonic& mnemonic);
  // The next number of the current command; false once the command has
  // ended (';' taken, or a mnemonic or escape next).
  bool next_number(double& value);
  // True when the current command has a number next (nothing is taken).
  bool has_number();
  // The next raw byte (0 to 255), -1 at the end of the input.
  int next_byte();
  // Gives the byte just taken back to be read again.
  void put_back(int byte) { pushed_ = byte; }
  // Ends the current command: its numbers and its ';' are skipped.
  void end_command();
  // The bytes of the file taken so far, a byte given back not among them.
  long bytes_taken() const { return file_.position() - (pushed_ >= 0 ? 1 : 0); }

  // Escape sequences skipped so far.
  std::uint64_t escapes = 0;

 private:
  int peek();
  void skip_escape();
  void skip_parameterized(int first);
  void skip_bytes(long count);

  system::InputFile& file_;
  int pushed_ = -2;  // -2: none
  bool ended_ = false;  // the current command's numbers have run out
  bool pcl_text_ = false;
  bool pjl_ = false;  // after the universal exit: @PJL lines, then a language
};

}  // namespace xy::hpgl::hpgl
