// RAR 3's filters: transforms that RAR 2.9 to 4 apply to stretches of an
// entry before packing them (x86 calls, Itanium branches, interleaved
// channels, pictures, sound), which the reader undoes as the bytes leave
// the window. The stream carries each filter as a program for a small
// virtual machine, but RAR only ever writes the six standard ones; they are
// known by the length and CRC-32 of their code, as RAR itself knows them,
// and run here natively. Any other program is not run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class Rar3Filter { kOther, kE8, kE8E9, kItanium, kDelta, kRgb, kAudio };

// The audio filter's prediction of one channel's next sample from the ones
// before it, with weights that adapt every 32 samples; what is stored is the
// prediction less the sample. The packer runs the same steps.
class Rar3AudioPredictor {
 public:
  // Moves on to the next sample and predicts it.
  std::uint8_t predictNext();
  // What was stored for that sample, and the sample.
  void learn(std::uint8_t stored, std::uint8_t value);

 private:
  int weight_[3] = {0, 0, 0};
  int delta_[3] = {0, 0, 0};
  int lastDelta_ = 0;
  unsigned last_ = 0;
  unsigned dif_[7] = {};
  unsigned count_ = 0;
};

// The standard filter a program's code (its check byte included) is, or
// kOther.
Rar3Filter standardRar3Filter(const std::uint8_t* code, std::size_t length);

// The longest stretch a filter may cover: the virtual machine's work area
// (half of it for the filters that write their result beside their input).
std::uint32_t rar3FilterLimit(Rar3Filter filter);

// Undoes filter on block in place. registers are the program's R0 to R6 as
// the stream gives them (channels, widths); offset is where the block
// starts in its entry. False when the registers make no sense for the
// filter (no channels, a picture row longer than the block ...).
bool runRar3Filter(Rar3Filter filter, const std::array<std::uint32_t, 7>& registers,
                   std::vector<std::uint8_t>& block, std::uint32_t offset);

}  // namespace platform
