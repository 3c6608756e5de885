// The temporary files being written (a picture, a recording, under a name
// of its own until it is whole), so that an end signal does not leave them
// behind. This is process-wide state, as a signal handler can reach nothing
// else: a fixed table of names, each written whole before it counts.
#pragma once

#include <string>

namespace platform::temporary_files {

// From now on SIGINT, SIGTERM and SIGHUP remove every temporary file held,
// then end the process as the signal would have without them.
void removeOnEndSignals();

// Holds `path` as a temporary file being written: the slot to release it
// by, or -1 when the table is full or the name too long for it (the file
// is then only removed by its writer).
int hold(const std::string& path);
// The file is gone or has its own name now. A slot of -1 is no slot.
void release(int slot);

}  // namespace platform::temporary_files
