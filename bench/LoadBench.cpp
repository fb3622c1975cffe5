// A picture file loaded as the preview loads it (TPicture::LoadFromFile: read, check, decode) beside
// stbi_load reading and decoding the same file. The files stay in the page cache between runs.
#include "BenchFolder.hpp"
#include "BenchNames.hpp"
#include "BmpSamples.hpp"
#include "Graphics.hpp"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <stdexcept>

namespace {

// One file's path in the two string types the loaders take, converted before the timing starts so
// that neither loop pays for it.
struct TFile
{
    std::string Native; // for stbi_load
    String Name;        // for LoadFromFile
};

void Ours(benchmark::State& state, const TFile* f)
{
    for (auto _ : state) {
        // The picture is built and destroyed inside the loop, so each iteration starts without a
        // decoded image and its release is timed, as stbi_image_free is in Stb.
        TPicture picture;
        picture.LoadFromFile(f->Name);
        benchmark::DoNotOptimize(picture.GetGraphic());
    }
}

void Stb(benchmark::State& state, const TFile* f)
{
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        // The last argument asks for four channels whatever the file holds, so palette and 24-bit
        // files also come out as 32-bit pixels.
        stbi_uc* pixels = stbi_load(f->Native.c_str(), &w, &h, &n, 4);
        if (!pixels)
            throw std::runtime_error(std::string("stb_image cannot read ") + f->Native);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

} // namespace

int main(int argc, char** argv)
{
    TBenchFolder folder("bplbench-load");
    // The registered benchmarks keep raw pointers to these entries until they run. Holding each
    // entry by unique_ptr keeps its address fixed while the vector grows.
    std::vector<std::unique_ptr<TFile>> files;
    for (int side : {1024, 4096})
        for (TSampleKind kind : {TSampleKind::Rgb24, TSampleKind::BitFields32, TSampleKind::Palette8}) {
            const std::string label = SampleLabel(kind) + " " + SizeLabel(side);
            std::string fileName = label;
            // Only the file name gets dashes; the benchmark's name keeps the label with its
            // spaces.
            for (char& c : fileName)
                if (c == ' ')
                    c = '-';
            const auto path = folder.Write(fileName + ".bmp", MakeSampleBmp(kind, side, side));
            files.push_back(std::make_unique<TFile>(TFile{path.string(), path.u16string()}));
            const std::string figure = "LoadFromFile " + label;
            benchmark::RegisterBenchmark(FigureName(figure, RoleOurs).c_str(), Ours, files.back().get());
            benchmark::RegisterBenchmark(FigureName(figure, "stbi_load").c_str(), Stb, files.back().get());
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
