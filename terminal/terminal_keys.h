#pragma once
// What the escape sequences of a terminal's keyboard stand for, shared by the
// plain-terminal and the kitty sources: the cursor block, the function keys,
// the characters (the US key that types them) and the modifier parameter.

#include <optional>

#include "terminal/escape_tokenizer.h"
#include "pc/pc_keys.h"

namespace xy::terminal {

// The modifier parameter of CSI sequences: 1 + (1 Shift, 2 Alt, 4 Ctrl).
pc::Modifiers modifiers_of_parameter(int parameter);

// The key of a CSI or SS3 sequence that names a key of the cursor block or a
// function key (CSI A, CSI 5 ~, SS3 P, ...); nullopt for any other.
std::optional<pc::PcKey> sequence_key(const EscapeToken& token);

// The keystroke of a character byte as a plain terminal sends it: control
// characters as Ctrl and a letter, Enter, Tab, Backspace (08h and 7Fh), the
// printable ASCII characters as the US key that types them. nullopt for
// characters no PC key types (and for Ctrl+C, which is no key but the stop).
std::optional<pc::KeyStroke> character_stroke(char32_t character, bool alt);

}  // namespace xy::terminal
