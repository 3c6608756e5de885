// BinaryText: nothing but (character, attribute) pairs, a row after row, at
// the width its SAUCE record gives.
#include "viewer/render/cell_forms/cell_art.h"

namespace vorlan {

bool readBinaryText(std::string_view bytes, int columns, CellArt& art, std::string& error) {
  return readCellPairs(bytes, columns, art, error);
}

}  // namespace vorlan
