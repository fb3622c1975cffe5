// Decoding bitmap files held in memory into the preview's pixels, beside stb_image decoding the same
// bytes and a copy of as many bytes as the decoded pixels take (the floor no decoder can beat).
#include "BenchNames.hpp"
#include "BmpDecoder.hpp"
#include "BmpSamples.hpp"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

struct TSample
{
    TSampleKind Kind;
    int Side;
    std::vector<std::uint8_t> File;
};

void Ours(benchmark::State& state, const TSample* s)
{
    for (auto _ : state) {
        TDecodedBitmap image = DecodeBmp(s->File.data(), s->File.size());
        benchmark::DoNotOptimize(image.Pixels.data());
    }
}

void Stb(benchmark::State& state, const TSample* s)
{
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(s->File.data(), static_cast<int>(s->File.size()), &w, &h, &n, 4);
        if (!pixels)
            throw std::runtime_error(std::string("stb_image cannot read the sample: ") +
                                     stbi_failure_reason());
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

// The output pixels copied from a buffer of the same size: both buffers exist before timing starts.
void Copy(benchmark::State& state, const TSample* s)
{
    const std::size_t bytes = std::size_t(s->Side) * std::size_t(s->Side) * 4;
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

std::vector<std::unique_ptr<TSample>>& Samples()
{
    static std::vector<std::unique_ptr<TSample>> samples;
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    for (int side : {1024, 4096})
        for (TSampleKind kind : AllSampleKinds()) {
            Samples().push_back(
                std::make_unique<TSample>(TSample{kind, side, MakeSampleBmp(kind, side, side)}));
            const TSample* s = Samples().back().get();
            const std::string figure = "decode " + SampleLabel(kind) + " " + SizeLabel(side);
            benchmark::RegisterBenchmark(FigureName(figure, RoleOurs).c_str(), Ours, s);
            if (StbReads(kind))
                benchmark::RegisterBenchmark(FigureName(figure, "stb_image").c_str(), Stb, s);
            benchmark::RegisterBenchmark(FigureName(figure, "memcpy").c_str(), Copy, s);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
