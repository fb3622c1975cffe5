// Editing and its forms:
// - the background image editor's Edit, up to and through its modal loop, for a chart whose image
//   names a 1024 x 1024 picture, beside loading that picture alone: what the dialog adds to the load
//   (the modal loop runs in the headless backend and closes at once);
// - `bplhost edit --form` of a 1 MiB form beside the same command with an empty form, its root chart
//   the component edited: what reading the form, finding the component in it and comparing the form
//   before and after add to the command;
// - converting that form from text to binary with our formconv beside Free Pascal's converter on the
//   same file, each a program run from here, where the two give the same bytes.
#include "BenchFolder.hpp"
#include "BenchNames.hpp"
#include "BmpSamples.hpp"
#include "ChildProcess.hpp"
#include "ComponentProperties.hpp"
#include "DesignSession.hpp"
#include "FormSamples.hpp"
#include "Graphics.hpp"
#include "HeadlessInput.hpp"
#include "ZarnChart.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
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

// A program run to the end, once per iteration; it must succeed.
void Run(benchmark::State& state, const std::vector<std::string>* argv)
{
    for (auto _ : state)
        RunChildOk(*argv);
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::unique_ptr<std::vector<std::string>>> Commands;

void RegisterRun(const std::string& figure, const std::string& role, std::vector<std::string> argv)
{
    Commands.push_back(std::make_unique<std::vector<std::string>>(std::move(argv)));
    benchmark::RegisterBenchmark(FigureName(figure, role).c_str(), Run, Commands.back().get())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The form figures: `edit --form` of a large and an empty form, and the two converters.
void RegisterFormFigures(const TBenchFolder& folder)
{
    const std::string host = SiblingProgram("bplhost");
    const std::string ours = SiblingProgram("formconv");
    if (host.empty() || ours.empty())
        throw std::runtime_error("bplhost and formconv must be built beside edit_bench");
    auto write = [&](const std::string& name, const std::string& text) {
        const auto path = folder.Path / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    };
    const std::string large = write("large.dfm", MakeChartForm(std::size_t{1} << 20));
    const std::string empty = write("empty.dfm", EmptyChartForm());
    const std::string cancel = write("cancel.txt", "click SBCancel\n");

    // Every object of the form is a chart: the root, Chart0, is the one edited.
    auto edit = [&](const std::string& form) {
        return std::vector<std::string>{host, "edit",        PackageFile(), "TDravon", "BackImage", "--form",
                                        form, "--component", "Chart0",      "--input", cancel};
    };
    const std::string editFigure = "edit --form, 1 MiB form";
    RegisterRun(editFigure, RoleOurs, edit(large));
    RegisterRun(editFigure, "empty form", edit(empty));

    const std::string convertFigure = "form text to binary, 1 MiB form";
    const std::string ourOut = (folder.Path / "ours.bin").string();
    RegisterRun(convertFigure, RoleOurs, {ours, large, ourOut});
    const std::string peer = SiblingProgram("fpc_form_convert");
    if (peer.empty()) {
        std::cerr << "edit_bench: no fpc_form_convert (fpc was not found): the converter has no peer\n";
        return;
    }
    const std::string peerOut = (folder.Path / "peer.bin").string();
    RunChildOk({ours, large, ourOut});
    RunChildOk({peer, large, peerOut});
    if (FileBytes(ourOut) != FileBytes(peerOut)) {
        std::cerr << "edit_bench: Free Pascal's converter gives other bytes for the form: left out\n";
        return;
    }
    RegisterRun(convertFigure, "Free Pascal's converter", {peer, large, peerOut});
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
    RegisterFormFigures(folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
