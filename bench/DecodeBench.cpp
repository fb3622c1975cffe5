// Decoding bitmap files held in memory into the preview's pixels, beside the peers decoding the same
// bytes (stb_image, gdk-pixbuf, SDL2_image and its conversion to 32-bit: each where it reads the
// file as we do) and a copy of as many bytes as the decoded pixels take (the floor no decoder can
// beat).
//
// With --peers-on-huge-pages, run under GLIBC_TUNABLES=glibc.malloc.hugetlb=1, the program times only
// the 4096 x 4096 figures, the peers' malloc placing large blocks on transparent huge pages as our pixel
// buffers are; its roles are then named "PEER, huge pages", and ours is timed again beside them as
// "ours, huge pages", so that those ratios too come from cases interleaved in one process.
#include "BenchNames.hpp"
#include "BmpDecoder.hpp"
#include "BmpSamples.hpp"
#include "Peers.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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

struct TPeerCase
{
    const TPeer* Peer;
    const TSample* Sample;
};

void Peer(benchmark::State& state, const TPeerCase* c)
{
    for (auto _ : state)
        if (!c->Peer->Decode(c->Sample->File.data(), c->Sample->File.size()))
            throw std::runtime_error(std::string(c->Peer->Name) + " cannot read the sample");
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

std::vector<std::unique_ptr<TPeerCase>>& PeerCases()
{
    static std::vector<std::unique_ptr<TPeerCase>> cases;
    return cases;
}

// Whether the peer reads the file as we do: the same size and the same colours, to 1 in each channel
// for 16-bit pixels, whose 5- and 6-bit channels some peers widen by repeating their top bits. Alpha
// is not compared: peers differ in whether they keep a 32-bit file's fourth byte.
bool ReadsAsWeDo(const TPeer& peer, const TSample& s)
{
    const TDecodedBitmap ours = DecodeBmp(s.File.data(), s.File.size());
    int w = 0, h = 0;
    const std::vector<std::uint32_t> theirs = peer.Pixels(s.File.data(), s.File.size(), w, h);
    if (theirs.empty() || w != ours.Width || h != ours.Height) {
        std::fprintf(stderr, "decode_bench: %s does not read the %s sample\n", peer.Name,
                     SampleLabel(s.Kind).c_str());
        return false;
    }
    const int tolerance = SampleBitCount(s.Kind) == 16 ? 1 : 0;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < theirs.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(ours.Pixels[i] >> shift & 0xFF) - int(theirs[i] >> shift & 0xFF)) > tolerance) {
                ++differ;
                break;
            }
    if (differ)
        std::fprintf(stderr, "decode_bench: %s reads %zu pixels of the %s sample otherwise than we do\n",
                     peer.Name, differ, SampleLabel(s.Kind).c_str());
    return differ == 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool hugePages = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--peers-on-huge-pages") == 0) {
            hugePages = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (hugePages && !(tunables && std::strstr(tunables, "glibc.malloc.hugetlb=1"))) {
        std::fprintf(stderr,
                     "decode_bench: --peers-on-huge-pages needs GLIBC_TUNABLES=glibc.malloc.hugetlb=1\n");
        return 2;
    }
    const std::string onHugePages = ", huge pages"; // the suffix of the roles timed so
    // Which peers read each kind as we do, asked of the 1024 x 1024 sample.
    std::map<TSampleKind, std::vector<const TPeer*>> readers;
    for (int side : {1024, 4096})
        for (TSampleKind kind : AllSampleKinds()) {
            Samples().push_back(
                std::make_unique<TSample>(TSample{kind, side, MakeSampleBmp(kind, side, side)}));
            const TSample* s = Samples().back().get();
            if (side == 1024)
                for (const TPeer& peer : Peers())
                    if (ReadsAsWeDo(peer, *s))
                        readers[kind].push_back(&peer);
            const std::string figure = "decode " + SampleLabel(kind) + " " + SizeLabel(side);
            if (!hugePages) {
                benchmark::RegisterBenchmark(FigureName(figure, RoleOurs).c_str(), Ours, s);
                benchmark::RegisterBenchmark(FigureName(figure, "memcpy").c_str(), Copy, s);
            }
            if (hugePages && side != 4096)
                continue;
            if (hugePages)
                benchmark::RegisterBenchmark(FigureName(figure, RoleOurs + onHugePages).c_str(), Ours, s);
            for (const TPeer* peer : readers[kind]) {
                PeerCases().push_back(std::make_unique<TPeerCase>(TPeerCase{peer, s}));
                const std::string role = hugePages ? peer->Name + onHugePages : peer->Name;
                benchmark::RegisterBenchmark(FigureName(figure, role).c_str(), Peer,
                                             PeerCases().back().get());
            }
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
