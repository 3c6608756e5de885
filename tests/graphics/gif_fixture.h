// Small GIF pictures made with giflib's encoder, for the decoding tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlan_test {

struct GifRecipe {
  bool gif89 = false;
  int screenWidth = 0;  // 0: the image's size
  int screenHeight = 0;
  int left = 0;  // image position on the logical screen
  int top = 0;
  int width = 4;
  int height = 4;
  std::vector<std::uint8_t> pixels;  // width x height, row by row; empty: (x + y) % colours
  // Colour tables as 8-bit RGB triples; an empty table is left out.
  std::vector<std::uint8_t> globalColours;
  std::vector<std::uint8_t> localColours;
  bool interlace = false;
  bool comment = false;         // a comment block before the image
  bool graphicControl = false;  // a graphic control block before the image
  bool secondImage = false;     // an animation: a second image after the first
};

std::vector<std::uint8_t> makeGif(const GifRecipe& recipe);
// The pixels makeGif draws when none are given.
std::vector<std::uint8_t> gifPixels(const GifRecipe& recipe);

// A picture of colour 1 alone, of any size up to 65535 x 65535, with valid
// data to its last pixel: its codes are written straight, each one pixel
// longer than the last, so even the largest is a few megabytes made at once.
std::vector<std::uint8_t> makeFlatGif(int width, int height, bool interlace);

// A table of n colours with entry i = (i * 3 + c) * step, cut to 0..255.
std::vector<std::uint8_t> rampColours(int n, int step);

std::string writeFile(const std::string& dir, const std::string& name,
                      const std::vector<std::uint8_t>& bytes);

}  // namespace vorlan_test
