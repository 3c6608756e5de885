// The chafa module: libchafa's canvas behind the calls of chafa_module.h.
// It is built on its own and needs nothing of the program but the header.
#include "platform/display/terminal/chafa_module.h"

#include <chafa.h>

namespace platform {
namespace {

bool showsSixels(char** environment) {
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  bool sixel = info && chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
  if (info) chafa_term_info_unref(info);
  return sixel;
}

void* openTerminal(char** environment) {
  return chafa_term_db_detect(chafa_term_db_get_default(), environment);
}

void closeTerminal(void* terminal) {
  if (terminal) chafa_term_info_unref(static_cast<ChafaTermInfo*>(terminal));
}

ChafaCanvasMode canvasMode(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Colours256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourDepth::Colours16: return CHAFA_CANVAS_MODE_INDEXED_16;
    case ColourDepth::TrueColour: break;
  }
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

std::string print(void* terminal, const ChafaPicture& p) {
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, p.cols, p.rows);
  chafa_canvas_config_set_symbol_map(config, symbols);
  chafa_canvas_config_set_canvas_mode(config, canvasMode(p.depth));
  if (p.pixels != PixelProtocol::None) {
    chafa_canvas_config_set_cell_geometry(config, p.cellWidth, p.cellHeight);
    chafa_canvas_config_set_pixel_mode(config, p.pixels == PixelProtocol::Kitty
                                                   ? CHAFA_PIXEL_MODE_KITTY
                                                   : CHAFA_PIXEL_MODE_SIXELS);
  }
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, p.rgb, p.width, p.height, p.width * 3);
  GString* printed = chafa_canvas_print(canvas, static_cast<ChafaTermInfo*>(terminal));
  std::string text(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  return text;
}

constexpr ChafaCalls kCalls{showsSixels, openTerminal, closeTerminal, print};

}  // namespace
}  // namespace platform

extern "C" const platform::ChafaCalls* vorlan_chafa_calls_1() { return &platform::kCalls; }
