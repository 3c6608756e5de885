#include "archive/rar_writer_codes.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace archive_test {

void BitWriter::put(std::uint32_t value, unsigned bits) {
  for (unsigned i = bits; i > 0; --i) {
    acc_ = acc_ << 1 | ((value >> (i - 1)) & 1);
    if (++count_ == 8) {
      out_ += static_cast<char>(acc_);
      acc_ = 0;
      count_ = 0;
    }
  }
}

void BitWriter::align() {
  if (count_ > 0) put(0, 8 - count_);
}

std::string BitWriter::take() {
  align();
  return std::move(out_);
}

std::vector<std::uint8_t> huffmanLengths(std::vector<std::uint64_t> freq) {
  std::vector<std::uint8_t> lengths(freq.size(), 0);
  while (true) {
    using Node = std::pair<std::uint64_t, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    std::vector<int> parent;
    for (std::size_t i = 0; i < freq.size(); ++i) {
      if (freq[i] > 0) queue.push({freq[i], static_cast<int>(i)});
    }
    parent.assign(freq.size(), -1);
    if (queue.empty()) return lengths;
    if (queue.size() == 1) {
      lengths[static_cast<std::size_t>(queue.top().second)] = 1;
      return lengths;
    }
    while (queue.size() > 1) {
      Node a = queue.top();
      queue.pop();
      Node b = queue.top();
      queue.pop();
      parent.push_back(-1);
      int joined = static_cast<int>(parent.size()) - 1;
      parent[static_cast<std::size_t>(a.second)] = joined;
      parent[static_cast<std::size_t>(b.second)] = joined;
      queue.push({a.first + b.first, joined});
    }
    bool fits = true;
    for (std::size_t i = 0; i < freq.size(); ++i) {
      if (freq[i] == 0) continue;
      unsigned depth = 0;
      for (int n = static_cast<int>(i); parent[static_cast<std::size_t>(n)] >= 0;
           n = parent[static_cast<std::size_t>(n)])
        ++depth;
      lengths[i] = static_cast<std::uint8_t>(depth);
      fits = fits && depth <= 15;
    }
    if (fits) return lengths;
    for (std::uint64_t& f : freq)
      if (f > 0) f = f / 2 + 1;
  }
}

std::vector<std::uint32_t> codesFor(const std::vector<std::uint8_t>& lengths) {
  std::vector<std::uint32_t> codes(lengths.size(), 0);
  std::uint32_t code = 0;
  for (unsigned n = 1; n <= 15; ++n) {
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      if (lengths[i] == n) codes[i] = code++;
    }
    code <<= 1;
  }
  return codes;
}

std::vector<LengthCode> tableAsLengthCodes(const std::vector<std::uint8_t>& table,
                                           const std::uint8_t* old,
                                           const std::vector<RunCode>& runs) {
  std::vector<LengthCode> codes;
  for (std::size_t i = 0; i < table.size();) {
    std::size_t run = 1;
    while (i + run < table.size() && table[i + run] == table[i]) ++run;
    bool ran = false;
    for (const RunCode& r : runs) {
      const bool fits = r.zeros ? table[i] == 0 : i > 0 && table[i] == table[i - 1];
      if (!fits || run < r.least) continue;
      const std::size_t n = std::min<std::size_t>(run, r.most);
      codes.push_back({r.symbol, static_cast<std::uint32_t>(n - r.least), r.bits});
      i += n;
      ran = true;
      break;
    }
    if (!ran) {
      codes.push_back({(table[i] - old[i]) & 0xF, 0, 0});
      ++i;
    }
  }
  return codes;
}

std::vector<std::uint64_t> lengthFrequencies(const std::vector<LengthCode>& codes,
                                             std::size_t size) {
  std::vector<std::uint64_t> freq(size, 0);
  for (const LengthCode& c : codes) ++freq[static_cast<std::size_t>(c.symbol)];
  return freq;
}

void putLengthCodes(BitWriter& bits, const std::vector<LengthCode>& codes,
                    const std::vector<std::uint8_t>& lengths) {
  const std::vector<std::uint32_t> patterns = codesFor(lengths);
  for (const LengthCode& c : codes) {
    const auto s = static_cast<std::size_t>(c.symbol);
    bits.put(patterns[s], lengths[s]);
    if (c.bits > 0) bits.put(c.extra, c.bits);
  }
}

}  // namespace archive_test
