#include "viewer/render/pieces/art_shape.h"

#include <algorithm>
#include <optional>

#include "viewer/console/wrap_text.h"
#include "viewer/render/cell_forms/cell_art.h"

namespace vorlan {
namespace {

// Lines of the window are 78 characters, their values from column 18.
constexpr std::size_t kValueColumn = 17;
constexpr std::size_t kLineWidth = 78;

constexpr std::string_view kPictureForm = "GIF picture";
constexpr std::string_view kPictureRefused =
    "a picture, not art drawn in text; the viewer shows it as one";

std::string_view shownForm(const ArtFileFacts& facts) {
  return facts.picture ? kPictureForm : artFormName(facts.form);
}

}  // namespace

ArtShape artShape(platform::SequentialFile& file, const ArtFileFacts& facts, int columns) {
  ArtShape shape;
  if (facts.picture) {
    shape.refused = kPictureRefused;
    return shape;
  }
  const int width = columns > 0 ? std::min(columns, kMaxArtColumns) : facts.columns;
  if (facts.form == ArtForm::Text) {
    shape.columns = width;
    return shape;
  }
  std::optional<std::string> bytes = file.isOpen() ? file.readUpTo(kMaxCellArtFile) : std::nullopt;
  if (!bytes) {
    shape.refused = "the file cannot be read";
    return shape;
  }
  if (facts.artBytes < bytes->size()) bytes->resize(facts.artBytes);
  CellArt art;
  std::string error;
  if (!readCellArt(facts.form, *bytes, width, art, error)) {
    // The reader names its form first; the lines name it already.
    const std::string form = std::string(artFormName(facts.form)) + ": ";
    shape.refused = error.starts_with(form) ? error.substr(form.size()) : error;
    return shape;
  }
  shape.columns = art.width;
  shape.rows = art.height;
  return shape;
}

std::vector<std::string> shapeInfoLines(const ArtFileFacts& facts, const ArtShape& shape) {
  if (shape.refused.empty())
    return {sauceInfoLine("Form:", artFormText(facts.form, shape.columns))};
  std::vector<std::string> lines = {
      sauceInfoLine("Form:", std::string(shownForm(facts)) + ", refused:")};
  for (const std::string& line : wrapText(shape.refused, kLineWidth - kValueColumn))
    lines.push_back(std::string(kValueColumn, ' ') + line);
  return lines;
}

std::string shapeSizeText(const SauceRecord& r, const ArtFileFacts& facts, const ArtShape& shape) {
  if (!shape.refused.empty()) return "not drawn";
  if (facts.form != ArtForm::Text)
    return std::to_string(shape.columns) + " x " + std::to_string(shape.rows);
  return std::to_string(std::min<int>(r.tInfo1, shape.columns)) + " x " + std::to_string(r.tInfo2);
}

}  // namespace vorlan
