// The PC speaker.
#pragma once

#include "platform/machine.h"

namespace platform {

// Sounds a tone and waits for it to end, as the SOUND statement did.
void playTone(Machine& m, double frequency, double seconds);

}  // namespace platform
