#include "platform/display/machine_run.h"

#include <memory>
#include <new>

#include "platform/clock.h"

namespace platform {

int runOnFrontEnd(FrontEnd& frontEnd, const FrontEndOptions& options,
                  const std::function<void(Machine&)>& program, std::string& failure) {
  auto machine = std::make_unique<Machine>();
  powerOn(*machine, options.machine);
  if (options.seed) machine->random.seed(*options.seed);
  machine->frontEnd = &frontEnd;
  if (frontEnd.realTime()) useRealClock(*machine);

  int status = 0;
  try {
    program(*machine);
    frontEnd.finish(*machine);
  } catch (const ProgramEnd& end) {
    if (!end.bySession) frontEnd.finish(*machine);
    status = end.status;
  } catch (const HostFailure& f) {
    failure = f.message.empty() ? "stopped by a failure of the host system" : f.message;
    status = 1;
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
    status = 1;
  }
  machine->frontEnd = nullptr;
  return status;
}

}  // namespace platform
