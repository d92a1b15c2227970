// The board display's picture (scaled_blit.h): the 320x240 screen drawn into
// display memory at 16 and 32 bits per pixel, at scales 1 and 2, beside a
// memcpy of the display's bytes in the same run. A straightforward per-pixel
// drawing is measured too, to show what the row-wise one saves.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio_reporter.h"
#include "device/scaled_blit.h"

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

std::vector<uint16_t> Screen() {
  std::vector<uint16_t> pixels(size_t{kWidth} * kHeight);
  uint32_t v = 12345;
  for (uint16_t& p : pixels) {
    v = v * 1103515245u + 12345u;
    p = static_cast<uint16_t>(v >> 16);
  }
  return pixels;
}

// Arguments: scale, bits per pixel. The display is exactly the scaled screen.
struct Display {
  explicit Display(const benchmark::State& state)
      : scale(static_cast<uint32_t>(state.range(0))), bpp(static_cast<uint32_t>(state.range(1))),
        bytes(size_t{kWidth} * scale * kHeight * scale * bpp / 8, 0) {
    target.pixels = bytes.data();
    target.bytes = bytes.size();
    target.width = kWidth * scale;
    target.height = kHeight * scale;
    target.pitch = kWidth * scale * bpp / 8;
    target.bitsPerPixel = bpp;
  }
  uint32_t scale;
  uint32_t bpp;
  std::vector<uint8_t> bytes;
  RowBuffer target;
};

void BM_CopyDisplay(benchmark::State& state) {
  Display d(state);
  std::vector<uint8_t> from(d.bytes.size(), 1);
  for (auto _ : state) {
    std::memcpy(d.bytes.data(), from.data(), from.size());
    benchmark::DoNotOptimize(d.bytes.data());
    benchmark::ClobberMemory();
  }
}

void BM_ScaledBlit(benchmark::State& state) {
  Display d(state);
  const std::vector<uint16_t> screen = Screen();
  CScaledBlit blit;
  const ScaledPlacement at{d.scale, 0, 0};
  for (auto _ : state) {
    blit.Draw(reinterpret_cast<const uint8_t*>(screen.data()), kWidth, kHeight, d.target, at);
    benchmark::DoNotOptimize(d.bytes.data());
    benchmark::ClobberMemory();
  }
}

// The reference drawing: every display pixel from its logical pixel, with a
// division per pixel, into XRGB8888.
void BM_PerPixelBlit(benchmark::State& state) {
  Display d(state);
  const std::vector<uint16_t> screen = Screen();
  const uint32_t w = d.target.width, h = d.target.height;
  for (auto _ : state) {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const uint16_t p = screen[size_t{x / d.scale} * kHeight + (kHeight - 1 - y / d.scale)];
        const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        const uint32_t v = (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
        std::memcpy(d.bytes.data() + size_t{y} * d.target.pitch + size_t{x} * 4, &v, 4);
      }
    benchmark::DoNotOptimize(d.bytes.data());
    benchmark::ClobberMemory();
  }
}

constexpr int kRepeats = 7;

// Scales 1 and 2 at each depth; medians of several repetitions, in
// processor time: the machine is shared.
void Displays(benchmark::internal::Benchmark* b) {
  for (int64_t scale : {1, 2})
    for (int64_t bpp : {16, 32}) b->Args({scale, bpp});
  b->Repetitions(kRepeats)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_CopyDisplay)->Apply(Displays);
BENCHMARK(BM_ScaledBlit)->Apply(Displays);
BENCHMARK(BM_PerPixelBlit)->Args({2, 32})->Repetitions(kRepeats)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(
      argc, argv,
      {
          {"scaled_blit_320x240_x1_16bpp_vs_memcpy", "BM_ScaledBlit/1/16", "BM_CopyDisplay/1/16"},
          {"scaled_blit_320x240_x1_32bpp_vs_memcpy", "BM_ScaledBlit/1/32", "BM_CopyDisplay/1/32"},
          {"scaled_blit_320x240_x2_16bpp_vs_memcpy", "BM_ScaledBlit/2/16", "BM_CopyDisplay/2/16"},
          {"scaled_blit_320x240_x2_32bpp_vs_memcpy", "BM_ScaledBlit/2/32", "BM_CopyDisplay/2/32"},
          {"per_pixel_blit_320x240_x2_32bpp_vs_memcpy", "BM_PerPixelBlit/2/32", "BM_CopyDisplay/2/32"},
      },
      kRepeats);
}
