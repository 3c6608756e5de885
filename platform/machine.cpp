#include "platform/machine.h"

#include "platform/builtin_font.h"
#include "platform/video_bios.h"

namespace platform {

void powerOn(Machine& m, const MachineConfig& config) {
  m.config = config;
  m.video = VideoState{};
  m.keyboard = KeyboardState{};
  m.mouse = MouseState{};
  m.speaker = SpeakerState{};
  switch (config.mouse) {
    case MouseSetting::Present: m.mouse.driver = MouseDriverKind::Present; break;
    case MouseSetting::Absent: m.mouse.driver = MouseDriverKind::Absent; break;
    case MouseSetting::BareIret: m.mouse.driver = MouseDriverKind::BareIret; break;
  }
  m.mouse.buttonCount = config.mouseButtons;
  m.video.font8 = builtinFont8x8();
  setVideoMode(m, 3);
}

void endProgram(int status) { throw ProgramEnd{status, false}; }

}  // namespace platform
