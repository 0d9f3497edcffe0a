#pragma once

#include <cstdint>
#include <vector>

// The "Coin" sprite beside the coin balance and the coins earned, drawn in
// code: a gold coin with a darker rim, an inner ring and a soft highlight,
// on a transparent square (RGBA rows from the top, straight alpha).
struct CoinImage {
  static constexpr const char* kName = "Coin";

  int size = 0;
  std::vector<uint8_t> rgba;

  static CoinImage Generate(int size = 128);
};
