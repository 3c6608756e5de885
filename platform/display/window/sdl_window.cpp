#include "platform/display/window/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/display/window/key_map.h"
#include "platform/display/window/square_wave.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video_bios.h"

namespace platform {
namespace {

// Variants of a text picture by blink phase: bit 1 blinking characters
// shown, bit 0 cursor drawn.
int variantOf(bool charsOn, bool cursorOn) { return (charsOn ? 2 : 0) | (cursorOn ? 1 : 0); }

// Quiet enough not to startle, as the little speaker was.
constexpr std::int16_t kToneAmplitude = 6000;
// Longest idle wait for host events before looking at the machine again.
constexpr std::int64_t kIdleWaitNanos = 100'000'000;

bool anyBlinking(const Frame& f) {
  if (f.graphics) return false;
  for (std::size_t i = 1; i < f.cells.size(); i += 2)
    if (f.cells[i] & 0x80) return true;
  return false;
}

// Whether an OpenGL renderer runs on a rasteriser in software (a desktop
// without a graphics driver, a virtual display): drawing to the window's
// pixels directly then costs a fraction of the processor time.
bool renderedBySoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const unsigned char* name = getString(0x1F01);  // GL_RENDERER
  if (!name) return false;
  std::string text(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software", "SWR", "lavapipe"})
    if (text.find(soft) != std::string::npos) return true;
  return false;
}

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
  // Pixels stay sharp when the picture is scaled.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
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
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;  // the destructor shuts SDL down again
  }
  SDL_SetWindowMinimumSize(w->window_, 320, 240);
  if (!settings.software) {
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (w->renderer_ && !std::getenv("SDL_RENDER_DRIVER") && renderedBySoftwareGl(w->renderer_)) {
      SDL_DestroyRenderer(w->renderer_);
      w->renderer_ = nullptr;
    }
  }
  if (!w->renderer_) {
    // Straight to the window's pixels, not through an OpenGL emulated on
    // the processor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!w->renderer_) {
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
  for (SDL_Texture* t : textures_)
    if (t) SDL_DestroyTexture(t);
  if (renderer_) SDL_DestroyRenderer(renderer_);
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
  return fitFourByThree(w, h);
}

void WindowFrontEnd::toggleFullScreen() {
  fullScreen_ = !fullScreen_;
  SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  redraw_ = true;
}

void WindowFrontEnd::handleEvent(Machine& m, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      else redraw_ = true;  // exposed, resized, restored: paint again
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
    case SDL_MOUSEMOTION:
      pointerKnown_ = true;
      pointerX_ = e.motion.x;
      pointerY_ = e.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
      pointerKnown_ = true;
      pointerX_ = e.button.x;
      pointerY_ = e.button.y;
      if (bit == 0) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) buttons_.press(bit);
      else buttons_.release(bit);
      break;
    }
    default:
      break;
  }
}

void WindowFrontEnd::drainEvents(Machine& m) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(m, e);
}

void WindowFrontEnd::deliverMouse(Machine& m) {
  if (!pointerKnown_ && !buttons_.pending()) return;
  DriverPoint p = lastDriverPoint_;
  if (pointerKnown_) {
    PointerSpace space{isTextMode(m.video.mode), textColumns(m)};
    p = hostToDriver(pointerX_, pointerY_, pictureRect(), space);
  }
  int buttons = buttons_.pending() ? buttons_.deliver() : lastDriverButtons_;
  // Only real changes reach the driver: each one marks the picture changed.
  if (mouseDelivered_ && p == lastDriverPoint_ && buttons == lastDriverButtons_) return;
  setHostMouse(m, p.x, p.y, buttons);
  mouseDelivered_ = true;
  lastDriverPoint_ = p;
  lastDriverButtons_ = buttons;
}

void WindowFrontEnd::throwIfClosed() const {
  // Closing the window is the user hanging up: the run ends, cleanly.
  if (closeRequested_) throw ProgramEnd{0, true};
}

void WindowFrontEnd::pumpInput(Machine& m) {
  drainEvents(m);
  throwIfClosed();
  deliverMouse(m);
}

void WindowFrontEnd::waitForInput(Machine& m) {
  drainEvents(m);
  throwIfClosed();
  deliverMouse(m);
  if (!keyboardEmpty(m)) return;
  std::int64_t again = show(m, false);
  int timeoutMs = static_cast<int>(std::clamp<std::int64_t>((again + 999'999) / 1'000'000, 1, 1000));
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeoutMs)) handleEvent(m, e);
  drainEvents(m);
  throwIfClosed();
  deliverMouse(m);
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

std::int64_t WindowFrontEnd::show(Machine& m, bool force) {
  std::int64_t t = now();
  bool changed = !haveFrame_ || m.video.changeCount != shownChangeCount_;
  BlinkPhase phase = blinkPhaseAt(t);
  bool charsOn = haveFrame_ && frameBlinks_ ? phase.charsOn : true;
  bool cursorOn = haveFrame_ && frameHasCursor_ ? phase.cursorOn : false;
  std::int64_t blinkWait = (frameBlinks_ || frameHasCursor_) ? nanosToNextBlink(t) : kIdleWaitNanos;
  bool phaseChanged = variantOf(charsOn, cursorOn) != shownVariant_;
  if (!changed && !phaseChanged && !redraw_ && !force) return std::min(blinkWait, kIdleWaitNanos);
  if (!force && !pacer_.ready(t)) return pacer_.wait(t);

  if (changed) {
    frame_ = captureFrame(m);
    ++stats_.captures;
    haveFrame_ = true;
    shownChangeCount_ = m.video.changeCount;
    textureCurrent_.fill(false);
    frameBlinks_ = anyBlinking(frame_);
    frameHasCursor_ = !frame_.graphics && frame_.cursorVisible && frame_.cursorRow >= 0 &&
                      frame_.cursorRow < frame_.rows && frame_.cursorCol >= 0 &&
                      frame_.cursorCol < frame_.cols;
    charsOn = frameBlinks_ ? phase.charsOn : true;
    cursorOn = frameHasCursor_ ? phase.cursorOn : false;
    blinkWait = (frameBlinks_ || frameHasCursor_) ? nanosToNextBlink(t) : kIdleWaitNanos;
    // The host pointer stands aside while the driver draws its own.
    bool wantHostCursor = !frame_.mouseShown;
    if (wantHostCursor != hostCursorShown_) {
      SDL_ShowCursor(wantHostCursor ? SDL_ENABLE : SDL_DISABLE);
      hostCursorShown_ = wantHostCursor;
    }
  }
  int variant = variantOf(charsOn, cursorOn);
  if (!textureCurrent_[variant] && !uploadVariant(variant)) return kIdleWaitNanos;

  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  Rect r = fitFourByThree(outW, outH);
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, textures_[variant], nullptr, &dst);
  SDL_RenderPresent(renderer_);
  ++stats_.presents;
  pacer_.sent(t);
  shownVariant_ = variant;
  redraw_ = false;
  return std::min(blinkWait, kIdleWaitNanos);
}

bool WindowFrontEnd::uploadVariant(int variant) {
  RasterOptions options;
  options.blinkOn = (variant & 2) != 0;
  options.cursorOn = (variant & 1) != 0;
  options.mouseOn = true;
  RgbImage img = rasterize(frame_, options);
  if (img.width <= 0 || img.height <= 0) return false;
  if (img.width != textureWidth_ || img.height != textureHeight_) {
    for (SDL_Texture*& tex : textures_) {
      if (tex) SDL_DestroyTexture(tex);
      tex = nullptr;
    }
    textureCurrent_.fill(false);
    textureWidth_ = img.width;
    textureHeight_ = img.height;
  }
  SDL_Texture*& tex = textures_[variant];
  if (!tex) {
    tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                            img.width, img.height);
    if (!tex) return false;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  // RGB bytes to the 32-bit pixels every renderer takes without converting.
  const std::uint8_t* src = img.rgb.data();
  for (int y = 0; y < img.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < img.width; ++x, src += 3)
      row[x] = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
  }
  SDL_UnlockTexture(tex);
  textureCurrent_[variant] = true;
  ++stats_.uploads;
  return true;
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
  SDL_GetRendererOutputSize(renderer_, &img.width, &img.height);
  img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 0);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, img.rgb.data(), img.width * 3);
  return img;
}

}  // namespace platform
