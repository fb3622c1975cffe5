// The background image editor's Edit, up to and through its modal loop, for a chart whose image
// names a 1024 x 1024 picture, beside loading that picture alone: what the dialog adds to the load.
// The modal loop runs in the headless backend and closes at once.
#include "BenchFolder.hpp"
#include "BenchNames.hpp"
#include "BmpSamples.hpp"
#include "ComponentProperties.hpp"
#include "DesignSession.hpp"
#include "Graphics.hpp"
#include "HeadlessInput.hpp"
#include "ZarnChart.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

namespace {

std::string PackageFile()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zarnplenvo_121DU.bpl").string();
}

struct TEditSetup
{
    String Picture;
};

void Edit(benchmark::State& state, const TEditSetup* setup)
{
    TDesignSession session(UTF8Decode(PackageFile()));
    auto* chart = dynamic_cast<TDravon*>(session.Drop(session.RegisteredClass(u"TDravon")));
    if (!chart)
        throw std::runtime_error("the palette's TDravon is not a chart");
    chart->GetBackImage()->Name = setup->Picture;
    chart->GetBackImage()->IncldPath = true;
    auto rows = InspectSelection({chart}, session.Designer());
    TInspectorRow* row = FindRow(rows, u"BackImage");
    if (!row)
        throw std::runtime_error("TDravon shows no BackImage");
    for (auto _ : state) {
        HeadlessInput::Load(u"close\n");
        row->Editor->Edit();
    }
    HeadlessInput::Clear();
}

void Load(benchmark::State& state, const TEditSetup* setup)
{
    for (auto _ : state) {
        TPicture picture;
        picture.LoadFromFile(setup->Picture);
        benchmark::DoNotOptimize(picture.GetGraphic());
    }
}

} // namespace

int main(int argc, char** argv)
{
    TBenchFolder folder("bplbench-edit");
    const TEditSetup setup{
        folder.Write("picture.bmp", MakeSampleBmp(TSampleKind::Rgb24, 1024, 1024)).u16string()};
    const std::string figure = "Edit to ShowModal, 24-bit " + SizeLabel(1024) + " picture";
    benchmark::RegisterBenchmark(FigureName(figure, RoleOurs).c_str(), Edit, &setup)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(FigureName(figure, "LoadFromFile alone").c_str(), Load, &setup)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
