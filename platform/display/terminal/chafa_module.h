// Pictures in a terminal are drawn by libchafa, which is a module of its own
// (see module_loader.h): libchafa and GLib come in with the first picture,
// never for a run that shows only text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/colour_depth.h"

namespace platform {

enum class PixelProtocol { None, Sixel, Kitty };

// An RGB picture to be drawn over cols x rows cells: with symbols
// (`pixels` None), or in real pixels, each cell cellWidth x cellHeight.
struct ChafaPicture {
  const std::uint8_t* rgb = nullptr;
  int width = 0, height = 0;
  int cols = 0, rows = 0;
  ColourDepth depth = ColourDepth::TrueColour;
  PixelProtocol pixels = PixelProtocol::None;
  int cellWidth = 0, cellHeight = 0;
};

// What the module offers.
struct ChafaCalls {
  // Whether the terminal the environment describes shows sixels.
  bool (*showsSixels)(char** environment);
  // The terminal's description, for print; closed with closeTerminal.
  void* (*openTerminal)(char** environment);
  void (*closeTerminal)(void* terminal);
  // The picture as the terminal's text: rows ended by newlines, or one
  // image in pixels.
  std::string (*print)(void* terminal, const ChafaPicture& picture);
};

inline constexpr const char* kChafaModuleFile = "vorlan-chafa.so";
inline constexpr const char* kChafaModuleEntry = "vorlan_chafa_calls_1";
using ChafaCallsEntry = const ChafaCalls* (*)();

}  // namespace platform
