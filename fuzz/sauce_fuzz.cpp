// Drives parseSauce over arbitrary file ends, and the reading of a whole
// file as the viewer reads it: its art up to the SAUCE block, Avatar codes'
// bytes as stored. Whatever the bytes, nothing may crash or hang, the block
// may not claim more than the file holds, the lines shown stay within the
// window's 78 columns, no form is laid out wider than the widest a record
// may ask for, whatever width it says, and the reader never reads into the
// block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/machine.h"
#include "viewer/render/cell_forms/cell_art.h"
#include "viewer/render/engine.h"
#include "viewer/render/pieces/art_file.h"
#include "viewer/render/screens/art_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  if (auto block = vorlan::parseSauce(file)) {
    if (block->size > size || block->size < vorlan::kSauceRecordSize) std::abort();
    for (const auto& line : vorlan::sauceInfoLines(block->record))
      if (line.size() > 78) std::abort();
    if (vorlan::sauceDescription(block->record, 27).size() > 27) std::abort();
    for (vorlan::ArtForm form :
         {vorlan::ArtForm::Text, vorlan::ArtForm::BinaryText, vorlan::ArtForm::ArtWorx,
          vorlan::ArtForm::TundraDraw, vorlan::ArtForm::PCBoard}) {
      const int columns = vorlan::artColumns(form, &block->record, size);
      if (columns < 1 || columns > vorlan::kMaxArtColumns) std::abort();
    }
  }

  const vorlan::ArtFileFacts facts = vorlan::artFactsOf("ART.AVT", file, size);
  platform::Machine machine;
  platform::powerOn(machine, {});
  vorlan::Engine engine(machine);
  vorlan::initScreen(engine);
  vorlan::setWindow(machine, engine.screen, -1, 1, 1, 80, 24);
  vorlan::ArtLineReader reader = vorlan::artLinesFromBytes(file);
  vorlan::keepToArt(reader, facts);
  engine.reader.avatarCodes = facts.avatar;
  vorlan::feedText(engine, "\f");
  vorlan::feedArt(engine, reader);
  if (reader.pos > facts.artBytes) std::abort();
  return 0;
}
