// Speed of the map control on the municipalities of Italy: opening the layer, a full redraw
// at 1920x1080 (the layer as shipped and densified to about 2 million vertices), an identify,
// and the memory the layer takes against its files. Uses data/Italia/comuni.shp of the
// source tree, or the path given as the first argument; without either it makes a comparable
// synthetic layer (7,904 polygons, about 300,000 vertices) in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <gdal_priv.h>
#include <malloc.h>
#include <memory>
#include <ogrsf_frmts.h>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/map/ShapefileReader.h"
#include "platform/win/QtSettings.h"
#include "support/BoundsReporter.h"
#include "support/FreshProgram.h"

using namespace pdv::map;

namespace {

QString g_layer;      // the municipalities layer (.shp)
QString g_dense;      // the same densified
QTemporaryDir* g_tmp; // where generated layers live

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}
double unit(std::uint64_t key) {
    return double(mix(key) % 1000000) / 1000000.0;
}

// A tessellation of 88 x 90 cells over a 1,200 km square, cut to 7,904, with jittered corners
// and ragged edges shared by neighbours, as municipalities have.
QString makeSynthetic(const QString& folder) {
    const int cols = 88, rows = 90, target = 7904, perEdge = 8;
    const double x0 = 300000, y0 = 4000000, cell = 1200000.0 / cols;
    auto corner = [&](int i, int j) {
        const std::uint64_t k = std::uint64_t(i) * 1000003 + std::uint64_t(j);
        return std::pair<double, double>(x0 + (i + (unit(k * 2) - 0.5) * 0.4) * cell,
                                         y0 + (j + (unit(k * 2 + 1) - 0.5) * 0.4) * cell);
    };
    // Points between two corners; the noise depends on the edge, not on its direction.
    auto edge = [&](std::pair<double, double> a, std::pair<double, double> b, std::uint64_t key,
                    bool reverse, OGRLinearRing& ring) {
        for (int s = 1; s < perEdge; ++s) {
            const int t0 = reverse ? perEdge - s : s;
            const double t = double(t0) / perEdge;
            const double off = (unit(key * 31 + std::uint64_t(t0)) - 0.5) * 0.12 * cell;
            const double dx = b.first - a.first, dy = b.second - a.second;
            const double len = std::hypot(dx, dy);
            ring.addPoint(a.first + dx * t - dy / len * off, a.second + dy * t + dx / len * off);
        }
    };
    GDALAllRegister();
    const QString path = folder + "/comuni.shp";
    GDALDriver* drv = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr ds(drv->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = ds->CreateLayer("comuni", nullptr, wkbPolygon, nullptr);
    OGRFieldDefn area("AREA", OFTReal), label("LABEL", OFTString), pop("POP2011", OFTInteger);
    label.SetWidth(40);
    (void)layer->CreateField(&area);
    (void)layer->CreateField(&label);
    (void)layer->CreateField(&pop);
    int n = 0;
    for (int j = 0; j < rows && n < target; ++j)
        for (int i = 0; i < cols && n < target; ++i, ++n) {
            OGRLinearRing ring;
            const auto c00 = corner(i, j), c10 = corner(i + 1, j), c11 = corner(i + 1, j + 1),
                       c01 = corner(i, j + 1);
            const std::uint64_t h = std::uint64_t(j) * 4099 + std::uint64_t(i);
            const std::uint64_t v = 0x100000000ULL + h;
            ring.addPoint(c00.first, c00.second);
            edge(c00, c10, h * 2, false, ring); // bottom, shared with the cell below's top
            ring.addPoint(c10.first, c10.second);
            edge(c10, c11, v + 4099 * 0 + 1, false, ring); // right = next cell's left
            ring.addPoint(c11.first, c11.second);
            edge(c01, c11, (h + 4099) * 2, true, ring); // top
            ring.addPoint(c01.first, c01.second);
            edge(c00, c01, v, true, ring); // left
            ring.closeRings();
            OGRPolygon poly;
            poly.addRing(&ring);
            OGRFeature f(layer->GetLayerDefn());
            f.SetGeometry(&poly);
            f.SetField(0, poly.get_Area());
            f.SetField(1, QStringLiteral("Comune %1").arg(n + 1).toUtf8().constData());
            f.SetField(2, int(mix(std::uint64_t(n)) % 100000));
            if (layer->CreateFeature(&f) != OGRERR_NONE)
                return {};
        }
    return path;
}

// The layer with every edge cut into `factor` pieces.
QString makeDense(const QString& source, const QString& folder, int factor) {
    GDALAllRegister();
    GDALDatasetUniquePtr in(GDALDataset::Open(source.toUtf8().constData(), GDAL_OF_VECTOR));
    const QString path = folder + "/denso.shp";
    GDALDriver* drv = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr out(drv->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* src = in->GetLayer(0);
    OGRLayer* dst = out->CreateLayer("denso", nullptr, wkbPolygon, nullptr);
    OGRFieldDefn id("ID", OFTInteger);
    (void)dst->CreateField(&id);
    int n = 0;
    for (auto& f : *src) {
        OGRGeometry* g = f->GetGeometryRef();
        OGRFeature o(dst->GetLayerDefn());
        if (g) {
            std::unique_ptr<OGRGeometry> copy(g->clone());
            // Pieces of the mean edge length over `factor`: about `factor` times the vertices.
            std::unique_ptr<OGRGeometry> boundary(copy->Boundary());
            double length = 0;
            int vertices = 0;
            if (boundary) {
                if (auto* c = dynamic_cast<OGRCurve*>(boundary.get())) {
                    length = c->get_Length();
                    vertices = c->getNumPoints();
                } else if (auto* m = dynamic_cast<OGRGeometryCollection*>(boundary.get())) {
                    for (auto* part : *m)
                        if (auto* pc = dynamic_cast<OGRCurve*>(part)) {
                            length += pc->get_Length();
                            vertices += pc->getNumPoints();
                        }
                }
            }
            if (vertices > 0 && length > 0)
                copy->segmentize(length / (double(vertices) * factor));
            o.SetGeometry(copy.get());
        }
        o.SetField(0, n++);
        if (dst->CreateFeature(&o) != OGRERR_NONE)
            return {};
    }
    return path;
}

long rssBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

qint64 filesSize(const QString& shp) {
    qint64 total = 0;
    const QFileInfo fi(shp);
    for (const char* ext : {".shp", ".shx", ".dbf"})
        total += QFileInfo(fi.absolutePath() + '/' + fi.completeBaseName() + ext).size();
    return total;
}

std::shared_ptr<LayerObj> open(const QString& path) {
    auto l = std::make_shared<LayerObj>();
    l->setFile(path);
    return l;
}

// Every open reads the file: the shapes kept from the last read are dropped first.
void BM_OpenLayer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ForgetReadShapes();
        state.ResumeTiming();
        auto l = open(g_layer);
        benchmark::DoNotOptimize(l.get());
    }
}

void BM_OpenLayerWithAttributes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ForgetReadShapes();
        state.ResumeTiming();
        auto l = open(g_layer);
        // Every record of the table, read from its file (a layer's table is not kept).
        if (l->attributes().recordCount() != l->geometry()->shapeCount()) {
            benchdata::Fail(state, "the attribute table is not the layer's");
            break;
        }
    }
}

// The map as the user sees the layer: yellow polygons outlined in black, the whole extent.
void showLayer(MapControl& map, const QString& path) {
    map.resize(1920, 1080);
    map.Layers().Add(open(path));
    LayerObj& l = map.Layers(0);
    l.Symbol().Color = 16776960;
    l.Symbol().OutlineColor = 33554432;
    map.setExtent(map.WholeExtent());
}

// Empty when the picture shows filled and outlined polygons; what is wrong otherwise.
std::string checkPicture(MapControl& map) {
    const QImage img = map.picture();
    long fill = 0, outline = 0;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            const QRgb p = img.pixel(x, y) & 0xffffff;
            fill += p == 0x00ffff; // colour 16776960 is cyan as red-green-blue
            outline += p != 0x00ffff && p != 0xffffff;
        }
    if (fill < 1000 || outline < 1000)
        return "the map is not drawn";
    return {};
}

// Refresh of the map shown, as the program draws it: in bands on Qt's threads beside the
// calling one. The CPU of every thread of the process, per redraw, is the counter "cpu_ms".
void redraw(benchmark::State& state, const QString& path) {
    MapControl map;
    showLayer(map, path);
    map.Refresh(); // the first drawing allocates the back buffer
    std::size_t vertices = map.Layers(0).geometry()->xy.size() / 2;
    const double cpu0 = benchdata::ProcessCpuMs();
    for (auto _ : state)
        map.Refresh();
    state.counters["cpu_ms"] = (benchdata::ProcessCpuMs() - cpu0) / double(state.iterations());
    state.counters["vertices"] = double(vertices);
    const std::string wrong = checkPicture(map);
    if (!wrong.empty())
        benchdata::Fail(state, wrong.c_str());
}

void BM_RedrawItaly(benchmark::State& state) {
    redraw(state, g_layer);
}
void BM_RedrawDense(benchmark::State& state) {
    redraw(state, g_dense);
}

// The first drawing of a map just opened: a new control, its back buffer made.
void BM_RedrawItalyFirst(benchmark::State& state) {
    std::string wrong;
    for (auto _ : state) {
        state.PauseTiming();
        auto map = std::make_unique<MapControl>();
        showLayer(*map, g_layer);
        state.ResumeTiming();
        map->Refresh();
        state.PauseTiming();
        wrong = checkPicture(*map);
        map.reset();
        state.ResumeTiming();
        if (!wrong.empty())
            break;
    }
    if (!wrong.empty())
        benchdata::Fail(state, wrong.c_str());
}

void BM_Identify(benchmark::State& state) {
    auto l = open(g_layer);
    (void)l->attributes();
    const Box e = l->geometry()->extent;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(e.xmin, e.xmax), uy(e.ymin, e.ymax);
    long hits = 0;
    for (auto _ : state) {
        const StringList r = l->Identify({ux(rng), uy(rng)}, 500);
        hits += r.Count() > 0;
        benchmark::DoNotOptimize(hits);
    }
}

void BM_Memory(benchmark::State& state) {
    long used = 0;
    for (auto _ : state) {
        ForgetReadShapes();
        malloc_trim(0);
        const long before = rssBytes();
        auto l = open(g_layer);
        (void)l->attributes();
        malloc_trim(0); // what the reading used and gave back is not the layer's
        used = rssBytes() - before;
        benchmark::DoNotOptimize(l.get());
    }
    const double files = double(filesSize(g_layer));
    state.counters["layer_MB"] = double(used) / 1e6;
    state.counters["files_MB"] = files / 1e6;
    state.counters["ratio"] = double(used) / files;
}

BENCHMARK(BM_OpenLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenLayerWithAttributes)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_RedrawItaly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RedrawItalyFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RedrawDense)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Identify)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

// The time bounds, and the memory the layer takes against its files.
class MapReporter : public benchdata::BoundsReporter {
public:
    MapReporter()
        : BoundsReporter(
              {{"BM_OpenLayer/", 150, "open the municipalities layer (warm)"},
               {"BM_OpenLayerWithAttributes/", 150, "open it with its attribute table (warm)"},
               {"BM_RedrawItaly/", 5, "full redraw 1920x1080 (warm)"},
               {"BM_RedrawItalyFirst/", 15, "first redraw of a map just opened (warm)"},
               {"BM_RedrawDense/", 100, "full redraw, ~2 million vertices (warm)"},
               {"BM_Identify/", 1, "identify (warm)"}}) {}

protected:
    void reportOther(const Run& r) override {
        if (r.benchmark_name().rfind("BM_Memory", 0) != 0)
            return;
        const double ratio = r.counters.at("ratio");
        addLine(QString::asprintf("%-36s %8.1f MB for %.1f MB of files: %.2fx  (bound 3x)  %s",
                                  "memory of the layer", double(r.counters.at("layer_MB")),
                                  double(r.counters.at("files_MB")), ratio,
                                  ratio <= 3 ? "OK" : "OVER"));
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    std::vector<char*> args = benchdata::WithDefaultRepetitions(argc, argv, 9);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    argc = count; // what is left once the benchmark options are taken out
    argv = args.data();
    QTemporaryDir tmp;
    g_tmp = &tmp;
    QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString shipped = QStringLiteral(PENDOVA_SOURCE_DIR "/data/Italia/comuni.shp");
    if (source.isEmpty() && QFile::exists(shipped))
        source = QFileInfo(shipped).canonicalFilePath();
    if (source.isEmpty()) {
        g_layer = makeSynthetic(tmp.path());
        std::printf("Layer: synthetic, 7,904 polygons (%s)\n", g_layer.toUtf8().constData());
    } else {
        // A copy, so that the engine's reads never touch the source tree.
        const QFileInfo fi(source);
        for (const char* ext : {".shp", ".shx", ".dbf", ".cpg", ".prj"})
            QFile::copy(fi.absolutePath() + '/' + fi.completeBaseName() + ext,
                        tmp.path() + "/comuni" + ext);
        g_layer = tmp.path() + "/comuni.shp";
        std::printf("Layer: %s\n", source.toUtf8().constData());
    }
    {
        LayerObj probe;
        probe.setFile(g_layer);
        const std::size_t v = probe.geometry()->xy.size() / 2;
        const int factor = int(std::ceil(2.0e6 / double(std::max<std::size_t>(v, 1))));
        g_dense = makeDense(g_layer, tmp.path(), std::max(1, factor));
        std::printf("%d polygons, %zu vertices; densified copy made\n",
                    probe.geometry()->shapeCount(), v);
    }
    MapReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
