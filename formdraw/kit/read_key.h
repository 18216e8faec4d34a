#ifndef FORMDRAW_KIT_READ_KEY_H_
#define FORMDRAW_KIT_READ_KEY_H_

#include <cstdint>

#include "formdraw/kit/key.h"
#include "platform/platform.h"

namespace formdraw {

// Waits for the next key press or mouse event and returns it as a key. The
// mouse (interrupt 0x33) is polled while no key waits: a button gives cr, esc
// or fkey(10), a movement of more than 6 columns or 1.5 rows gives an arrow,
// and resting at the top, bottom or left edge repeats up, down or left. Without
// a mouse driver only the keyboard is read. Never fails. Text pasted into the
// terminal is dropped whole, unless pastes are taken: then it gives the key
// `paste`, its text in p.pasted_text().
Key read_key(platform::Platform& p,
             platform::Platform::Pastes pastes = platform::Platform::Pastes::kDrop);

// The keyboard half of read_key: the key for a first character c already
// read; for c = 0 it reads the scan code that follows.
Key key_from_char(platform::Platform& p, uint8_t c);

// The mouse half of read_key: buttons B (1 left, 2 right, 4 middle) and the
// steps H (1 right, 2 left) and V (1 down, 2 up) of one mouse event.
Key mouse_to_key(int buttons, int h, int v);

// Puts a key back so that the next keyboard read returns it. Fails for keys
// that have no character or scan code of their own (char, ctrl, fkey, mouse,
// otherspec, ctrlfkey).
bool push_back_key(platform::Platform& p, const Key& key);

}  // namespace formdraw

#endif  // FORMDRAW_KIT_READ_KEY_H_
