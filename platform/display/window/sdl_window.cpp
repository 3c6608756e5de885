#include "platform/display/window/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/clock.h"
#include "platform/display/window/key_map.h"
#include "platform/display/window/square_wave.h"
#include "platform/display/window/x_error_guard.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video_bios.h"

namespace platform {
namespace {

// Quiet enough not to startle, as the little speaker was.
constexpr std::int16_t kToneAmplitude = 6000;
// Longest idle wait for host events before looking at the machine again.
constexpr std::int64_t kIdleWaitNanos = 100'000'000;

// A sound card ALSA could open; without one ALSA fills the terminal with
// complaints before it gives up.
bool alsaHasPlayback() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

// Starts SDL's audio on the first sound system that answers; false when
// none does, and the speaker is then silent. Only the common desktop systems
// are tried (others speak through ALSA, or complain on the terminal when
// their server is not running); SDL_AUDIODRIVER still chooses any of them.
bool startAudio() {
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  if (chosen && *chosen) return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  for (const char* name : {"pipewire", "pulseaudio", "alsa"}) {
    if (std::strcmp(name, "alsa") == 0 && !alsaHasPlayback()) continue;
    if (SDL_AudioInit(name) == 0) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(const WindowSettings& settings,
                                                     std::string& error) {
  // The window's own pixels go to the desktop as they are: the picture is
  // small and changes little, and a renderer would redraw all of it each
  // time (on the processor, where the desktop has no graphics driver).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  guardAgainstLateWakeups();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<WindowFrontEnd> w(new WindowFrontEnd());
  w->settings_ = settings;

  int width = settings.width, height = settings.height;
  if (width <= 0 || height <= 0) {
    // The largest multiple of 320x240 that leaves room on the desktop.
    int k = 3;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      k = std::clamp(std::min(desktop.w * 85 / 100 / 320, desktop.h * 85 / 100 / 240), 1, 4);
    }
    width = 320 * k;
    height = 240 * k;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;  // the destructor shuts SDL down again
  }
  SDL_SetWindowMinimumSize(w->window_, 320, 240);
  if (!SDL_GetWindowSurface(w->window_)) {
    // A desktop that offers windows no pixels of their own (Wayland): SDL
    // then keeps them in a texture of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
  }
  if (!SDL_GetWindowSurface(w->window_)) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_StartTextInput();

  // The speaker: a machine without a sound device is simply silent.
  if (settings.audio && startAudio()) {
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioDeviceID dev =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev != 0) {
      w->audioDevice_ = dev;
      w->audioRate_ = have.freq;
      SDL_PauseAudioDevice(dev, 0);
    }
  }
  return w;
}

WindowFrontEnd::~WindowFrontEnd() {
  if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
  SDL_AudioQuit();
  if (staging_) SDL_FreeSurface(staging_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::int64_t WindowFrontEnd::now() const {
  if (settings_.clock) return settings_.clock();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Rect WindowFrontEnd::pictureRect() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return fitPicture(w, h, picture_.width(), picture_.height(),
                    !picture_.empty() && picture_.frame().squarePixels);
}

void WindowFrontEnd::toggleFullScreen() {
  fullScreen_ = !fullScreen_;
  SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  redraw_ = true;
}

void WindowFrontEnd::handleEvent(Machine& m, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: closeRequested_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        closeRequested_ = true;
      else
        redraw_ = true;  // exposed, resized, restored: paint again
      break;
    case SDL_KEYDOWN: {
      SDL_Keycode key = e.key.keysym.sym;
      auto mod = static_cast<std::uint16_t>(e.key.keysym.mod);
      if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
        if (!e.key.repeat) toggleFullScreen();
        break;
      }
      if (auto bios = biosKeyForKeyDown(key, mod)) pushKey(m, *bios);
      break;
    }
    case SDL_TEXTINPUT:
      for (const BiosKey& k : biosKeysForText(e.text.text)) pushKey(m, k);
      break;
    case SDL_MOUSEMOTION: pointer_.moveTo(e.motion.x, e.motion.y); break;
    case SDL_MOUSEWHEEL: {
      // Taken as the desktop reports it, so a desktop set to natural
      // scrolling scrolls the lists as its other windows do. A touchpad's
      // parts of a click add up to whole ones; more than the keyboard
      // buffer holds would be lost anyway.
      if (!std::isfinite(e.wheel.preciseY)) break;
      wheelRest_ = std::clamp(wheelRest_ + e.wheel.preciseY, -16.0f, 16.0f);
      auto clicks = static_cast<int>(wheelRest_);
      wheelRest_ -= static_cast<float>(clicks);
      if (clicks != 0) mouseWheel(m, clicks);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                      : 0;
      pointer_.moveTo(e.button.x, e.button.y);
      if (bit == 0) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        pointer_.press(bit);
      else
        pointer_.release(bit);
      break;
    }
    default: break;
  }
}

void WindowFrontEnd::drainEvents(Machine& m) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(m, e);
}

void WindowFrontEnd::throwIfClosed() const {
  // Closing the window is the user hanging up: the run ends, cleanly.
  if (closeRequested_) throw ProgramEnd{0, true};
}

void WindowFrontEnd::pumpInput(Machine& m) {
  drainEvents(m);
  throwIfClosed();
  pointer_.deliver(m, pictureRect());
}

void WindowFrontEnd::waitForInput(Machine& m, std::int64_t deadline) {
  // What came in goes to the program at its next poll, one change of the
  // mouse per poll, so a quick click is seen held before it is let go.
  drainEvents(m);
  throwIfClosed();
  if (!keyboardEmpty(m) || pointer_.news(m, pictureRect())) return;
  std::int64_t wait = show(m, false);
  if (deadline != kNoDeadline) wait = std::min(wait, deadline - machineNanos(m));
  // Rounded up to whole milliseconds: the program wakes at its deadline or
  // just after it, never just before.
  if (wait > 0) {
    int timeoutMs =
        static_cast<int>(std::clamp<std::int64_t>((wait + 999'999) / 1'000'000, 1, 1000));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) handleEvent(m, e);
  }
  drainEvents(m);
  throwIfClosed();
  show(m, false);
}

void WindowFrontEnd::present(Machine& m) {
  std::int64_t t = now();
  if (!pacer_.ready(t)) return;
  drainEvents(m);  // keeps the window answering the desktop during long draws
  show(m, false);
}

void WindowFrontEnd::finish(Machine& m) {
  drainEvents(m);
  show(m, true);
}

WindowFrontEnd::Stats WindowFrontEnd::stats() const {
  Stats s = stats_;
  s.rowsRasterised = picture_.rowsRasterised();
  return s;
}

std::int64_t WindowFrontEnd::show(Machine& m, bool force) {
  std::int64_t t = now();
  bool changed = picture_.empty() || m.video.changeCount != shownChangeCount_;
  BlinkPhase phase = blinkPhaseAt(t);
  auto wantedPhase = [&] {
    return std::pair{picture_.blinks() ? phase.charsOn : true,
                     picture_.showsCursor() ? phase.cursorOn : false};
  };
  auto again = [&] { return nanosToNextLook(picture_, t, kIdleWaitNanos); };
  auto [charsOn, cursorOn] = wantedPhase();
  bool phaseChanged = charsOn != charsOn_ || cursorOn != cursorOn_;
  if (!changed && !phaseChanged && !redraw_ && !force) return again();
  if (!force && !pacer_.ready(t)) return pacer_.wait(t);

  int oldWidth = picture_.width(), oldHeight = picture_.height();
  bool oldSquare = !picture_.empty() && picture_.frame().squarePixels;
  RowSpan rows;
  if (changed) {
    Frame frame = captureFrame(m);
    ++stats_.captures;
    shownChangeCount_ = m.video.changeCount;
    // The phase for the new frame's own blinking cells and cursor.
    BlinkPhase own = framePhase(frame, phase);
    charsOn = own.charsOn;
    cursorOn = own.cursorOn;
    rows = picture_.update(frame, charsOn, cursorOn);
    // The host pointer stands aside while the driver draws its own.
    bool wantHostCursor = !frame.mouseShown;
    if (wantHostCursor != hostCursorShown_) {
      SDL_ShowCursor(wantHostCursor ? SDL_ENABLE : SDL_DISABLE);
      hostCursorShown_ = wantHostCursor;
    }
  } else if (phaseChanged) {
    rows = picture_.update(charsOn, cursorOn);
  }
  charsOn_ = charsOn;
  cursorOn_ = cursorOn;
  bool whole = redraw_ || force || picture_.width() != oldWidth || picture_.height() != oldHeight ||
               picture_.frame().squarePixels != oldSquare;
  if (whole || !rows.empty()) paint(rows, whole);
  // Text is cheap to show; a picture's cost sets its own pace.
  pacer_.sent(t, picture_.frame().graphics ? now() - t : 0);
  redraw_ = false;
  return again();
}

void WindowFrontEnd::paint(RowSpan rows, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || picture_.empty()) return;
  bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
                surface->format->Gmask == 0xFF00 && surface->format->Bmask == 0xFF;
  SDL_Surface* target = surface;
  if (!direct) {
    if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
      if (!staging_) return;
      whole = true;
    }
    target = staging_;
  }
  Rect to = fitPicture(surface->w, surface->h, picture_.width(), picture_.height(),
                       picture_.frame().squarePixels);
  if (whole) {
    SDL_FillRect(target, nullptr, 0);
    rows = {0, picture_.height()};
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  RowSpan out = scaleRows(picture_.pixels().data(), picture_.width(), picture_.height(), rows,
                          static_cast<std::uint32_t*>(target->pixels), target->pitch / 4, to);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_Rect sent = whole ? SDL_Rect{0, 0, surface->w, surface->h}
                        : SDL_Rect{to.x, out.first, to.w, out.last - out.first};
  if (sent.w <= 0 || sent.h <= 0) return;
  if (!direct) SDL_BlitSurface(staging_, &sent, surface, &sent);
  if (whole)
    SDL_UpdateWindowSurface(window_);
  else
    SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
  ++stats_.presents;
  stats_.rowsSent += static_cast<std::uint64_t>(sent.h);
}

void WindowFrontEnd::tone(double frequency, double seconds) {
  if (!audioDevice_) return;
  // A tone left over from the last one (the program's wait and the sound
  // card's clock drift apart) must not pile up into a long delay.
  if (SDL_GetQueuedAudioSize(audioDevice_) > static_cast<Uint32>(audioRate_ / 4 * 2))
    SDL_ClearQueuedAudio(audioDevice_);
  std::vector<std::int16_t> samples = squareWave(frequency, seconds, audioRate_, kToneAmplitude);
  if (!samples.empty())
    SDL_QueueAudio(audioDevice_, samples.data(), static_cast<Uint32>(samples.size() * 2));
}

RgbImage WindowFrontEnd::readBack() const {
  RgbImage img;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return img;
  img.width = surface->w;
  img.height = surface->h;
  img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 0);
  SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                    surface->pitch, SDL_PIXELFORMAT_RGB24, img.rgb.data(), img.width * 3);
  return img;
}

}  // namespace platform
