#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

#include "MapTestSupport.h"

#include "platform/map/BreaksRenderer.h"
#include "platform/map/EmfFormat.h"
#include "platform/map/EmfPlayer.h"
#include "platform/map/ValuesRenderer.h"

using namespace pdv::map;
using namespace maptest;

namespace {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.resize(300, 100);
        map.Layers().Add(NewLayer(WriteSquares(folder.path())));
        layer = &map.Layers("quadri");
        layer->Symbol().Color = ColorInt(0, 0, 255);
        layer->Symbol().OutlineColor = ColorInt(255, 0, 0);
    }
    QImage draw() {
        map.Refresh();
        return map.picture();
    }
    pdvtest::TempProgramFolder folder;
    MapControl map;
    LayerObj* layer = nullptr;
};

} // namespace

TEST_F(RenderTest, FillsPolygonsOutlinesThemAndLeavesHolesOpen) {
    const QImage img = draw();
    EXPECT_EQ(Pixel(img, 50, 50), Rgb(0, 0, 255));      // inside Alfa
    EXPECT_EQ(Pixel(img, 150, 50), Rgb(255, 255, 255)); // Beta's hole
    EXPECT_EQ(Pixel(img, 115, 50), Rgb(0, 0, 255));     // Beta around its hole
    EXPECT_EQ(Pixel(img, 100, 50), Rgb(255, 0, 0));     // the edge between Alfa and Beta

    layer->Symbol().Outline = false;
    EXPECT_EQ(Pixel(draw(), 100, 50), Rgb(0, 0, 255));
    // Colours keep the values they were given; 33554432 draws as black.
    layer->Symbol().Outline = true;
    layer->Symbol().OutlineColor = 33554432;
    EXPECT_EQ(layer->Symbol().OutlineColor, 33554432);
    EXPECT_EQ(Pixel(draw(), 100, 50), Rgb(0, 0, 0));
}

TEST_F(RenderTest, ATransparentOrHatchedFillShowsTheLayerBelow) {
    map.Layers().Add(NewLayer(WriteSquares(folder.path(), "sopra")));
    LayerObj& top = map.Layers(0);
    top.Symbol().Color = ColorInt(0, 255, 0);
    top.Symbol().Outline = false;
    top.Symbol().Style = 1;
    EXPECT_EQ(Pixel(draw(), 50, 50), Rgb(0, 0, 255));
    // A hatch draws lines of its colour and leaves the rest to the layer below.
    top.Symbol().Style = 2;
    const QImage img = draw();
    int green = 0, blue = 0;
    for (int y = 20; y < 80; ++y) {
        const QColor c = Pixel(img, 50, y);
        green += c == Rgb(0, 255, 0);
        blue += c == Rgb(0, 0, 255);
    }
    EXPECT_GT(green, 3);
    EXPECT_GT(blue, 30);
    // Hidden layers are not drawn.
    top.setVisible(false);
    top.Symbol().Style = 0;
    EXPECT_EQ(Pixel(draw(), 50, 50), Rgb(0, 0, 255));
}

TEST_F(RenderTest, BreaksRendererTakesTheFirstClassAboveTheValue) {
    auto r = std::make_shared<BreaksRenderer>();
    r->setField("val");
    r->setBreakCount(2);
    r->setBreakValue(0, 10); // Alfa (5)
    r->setBreakValue(1, 12); // none above Beta (15): the last class
    r->ClassSymbol(0).Color = ColorInt(255, 255, 0);
    r->ClassSymbol(1).Color = ColorInt(0, 255, 255);
    layer->setRenderer(r);
    QImage img = draw();
    EXPECT_EQ(Pixel(img, 50, 50), Rgb(255, 255, 0));
    EXPECT_EQ(Pixel(img, 115, 50), Rgb(0, 255, 255));
    EXPECT_EQ(Pixel(img, 250, 50), Rgb(0, 0, 255)); // Null: the layer's own symbol
    // The renderer is shared: a class changed in place shows at the next redraw.
    r->ClassSymbol(0).Color = ColorInt(128, 0, 128);
    EXPECT_EQ(Pixel(draw(), 50, 50), Rgb(128, 0, 128));
    layer->setRenderer(nullptr);
    EXPECT_EQ(Pixel(draw(), 50, 50), Rgb(0, 0, 255));
}

TEST_F(RenderTest, ValuesRendererMatchesTextWithoutCaseOrTrailingBlanks) {
    auto r = std::make_shared<ValuesRenderer>();
    r->setField("LABEL");
    r->setValueCount(2);
    r->setValueItem(0, "ALFA  ");
    r->setValueItem(1, "gamma d'italia");
    r->ValueSymbol(0).Color = ColorInt(255, 255, 0);
    r->ValueSymbol(1).Color = ColorInt(0, 255, 0);
    layer->setRenderer(r);
    const QImage img = draw();
    EXPECT_EQ(Pixel(img, 50, 50), Rgb(255, 255, 0));
    EXPECT_EQ(Pixel(img, 250, 50), Rgb(0, 255, 0));
    EXPECT_EQ(Pixel(img, 115, 50), Rgb(0, 0, 255)); // no match: the layer's own symbol
}

TEST_F(RenderTest, LabelsAreWrittenInTheirColourAtEachFeature) {
    layer->Symbol().Color = ColorInt(255, 255, 255);
    auto countLabelPixels = [this](int x0, int x1) {
        const QImage img = draw();
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = x0; x < x1; ++x)
                n += Pixel(img, x, y).red() > 200 && Pixel(img, x, y).green() < 80;
        return n;
    };
    layer->Symbol().Outline = false;
    const int before = countLabelPixels(5, 95);
    layer->setLabelField("label");
    layer->setLabelColor(ColorInt(255, 0, 0));
    layer->setLabelHeight(QStringLiteral("20"));
    layer->setLabelRotation(QStringLiteral("0"));
    EXPECT_EQ(layer->LabelField(), "LABEL");
    EXPECT_EQ(before, 0);
    EXPECT_GT(countLabelPixels(5, 95), 20);
    // A label field the table lacks draws nothing.
    layer->setLabelField("dummy");
    EXPECT_EQ(countLabelPixels(5, 95), 0);
}

TEST_F(RenderTest, LabelsTakenOffALayerWithoutLabelsLeaveTheMapAsDrawn) {
    // The program takes labels off by naming a field no table has: on a layer that showed
    // none the map keeps its picture, on one that showed some it is drawn again without.
    struct Case {
        const char* before;
        bool redrawn;
    };
    for (const Case& c : {Case{"", false}, Case{"dummy", false}, Case{"label", true}}) {
        layer->setLabelField(c.before);
        layer->setLabelHeight(20);
        layer->setLabelColor(ColorInt(255, 0, 0));
        const qint64 drawn = map.picture().cacheKey();
        layer->setLabelField("dummy");
        EXPECT_EQ(map.picture().cacheKey() != drawn, c.redrawn) << c.before;
        EXPECT_EQ(layer->labelFieldDrawn(), QString()) << c.before;
    }
}

TEST(Renderers, InterpolateColorsGradesEachChannel) {
    BreaksRenderer r;
    r.setBreakCount(3);
    EXPECT_EQ(r.ClassSymbol(0).Color, DefaultClassColor(0));
    EXPECT_NE(r.ClassSymbol(0).Color, r.ClassSymbol(1).Color);
    r.InterpolateColors(ColorInt(0, 0, 0), ColorInt(200, 100, 50));
    EXPECT_EQ(r.ClassSymbol(0).Color, ColorInt(0, 0, 0));
    EXPECT_EQ(r.ClassSymbol(1).Color, ColorInt(100, 50, 25));
    EXPECT_EQ(r.ClassSymbol(2).Color, ColorInt(200, 100, 50));
    struct Case {
        double value;
        int cls;
    };
    r.setBreakValue(0, 10);
    r.setBreakValue(1, 20);
    r.setBreakValue(2, 30);
    for (const Case& c : {Case{-5, 0}, Case{10, 1}, Case{19.99, 1}, Case{30, 2}, Case{99, 2},
                          Case{std::nan(""), -1}})
        EXPECT_EQ(r.classOf(c.value), c.cls) << c.value;
    EXPECT_THROW(r.ClassSymbol(3), pdv::AppError);
}

TEST(RenderBands, ALargeMarkerIsWholeAcrossTheDrawingBands) {
    // The back buffer is drawn in horizontal bands on several threads; a marker whose centre
    // lies in one band must still cover the next.
    pdvtest::TempProgramFolder folder;
    MapControl map;
    map.resize(300, 600);
    map.Layers().Add(NewLayer(WriteShapefile(folder.path(), "punti", "point", {{"LABEL", 'C'}},
                                             {{"POINT (150 330)", {"A"}}})));
    SymbolObj& s = map.Layers(0).Symbol();
    s.Color = ColorInt(255, 0, 0);
    s.Size = 80;
    map.setExtent(MapRectObj(0, 600, 300, 0));
    map.Refresh();
    const QImage img = map.picture();
    for (int y : {240, 270, 300, 305})
        EXPECT_EQ(Pixel(img, 150, y), Rgb(255, 0, 0)) << y;
}

TEST(RenderBands, APictureDrawnInBandsOnSeveralThreadsIsTheSameAsInOne) {
    // Dense drawings are shared out in horizontal bands over the thread pool: every look a
    // feature can have, crossing the bands' edges, must come out the same as in one band.
    pdvtest::TempProgramFolder folder;
    auto points = NewLayer(WriteShapefile(
        folder.path(), "punti", "point", {{"LABEL", 'C'}},
        {{"POINT (150 330)", {"A"}}, {"POINT (60 95)", {"B"}}, {"POINT (240 505)", {"C"}}}));
    auto lines = NewLayer(WriteShapefile(
        folder.path(), "linee", "line", {{"LABEL", 'C'}},
        {{"LINESTRING (0 0, 300 600, 310 -20)", {"D"}}, {"LINESTRING (10 590, 290 13)", {"E"}}}));
    auto areas = NewLayer(WriteShapefile(
        folder.path(), "aree", "polygon", {{"LABEL", 'C'}},
        {{"POLYGON ((20 20, 280 40, 260 580, 30 560, 20 20), (100 200, 200 200, 150 400, 100 "
          "200))",
          {"F"}},
         {"POLYGON ((-50 250, 350 260, 340 300, -40 330, -50 250))", {"G"}}}));
    areas->Symbol().Color = ColorInt(0, 160, 0);
    areas->Symbol().OutlineColor = ColorInt(120, 0, 120);
    lines->Symbol().Color = ColorInt(0, 0, 255);
    points->Symbol().Color = ColorInt(255, 0, 0);
    points->Symbol().Size = 70;
    points->setLabelField(QStringLiteral("LABEL"));
    const std::vector<std::shared_ptr<LayerObj>> layers = {points, lines, areas};
    struct Case {
        int fill, line, marker;
        double pixelScale;
    };
    // Solid and empty fills with solid lines are drawn in bands: every marker (the cross's
    // wide bars among them), line width and scale. Hatches and dashes are drawn in one band
    // (the painter lays their patterns from where a band starts): their cases check that.
    for (const Case& c : {Case{0, 0, 0, 1}, Case{1, 0, 1, 2}, Case{0, 0, 2, 1}, Case{1, 0, 3, 1},
                          Case{0, 0, 1, 3}, Case{1, 0, 2, 3}, Case{0, 0, 3, 2}, Case{2, 1, 1, 1},
                          Case{3, 2, 2, 1}, Case{5, 3, 3, 2}, Case{7, 4, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", line " << c.line << ", marker "
                                        << c.marker << ", scale " << c.pixelScale);
        areas->Symbol().Style = c.fill;
        lines->Symbol().Style = c.line;
        lines->Symbol().Size = int(c.pixelScale);
        points->Symbol().Style = c.marker;
        ViewTransform view;
        view.width = int(300 * c.pixelScale);
        view.height = int(600 * c.pixelScale);
        view.unitsPerPixel = 1 / c.pixelScale;
        view.top = 600;
        view.pixelScale = c.pixelScale;
        QImage whole(view.width, view.height, QImage::Format_RGB32);
        QImage banded(view.width, view.height, QImage::Format_RGB32);
        MapRenderer::renderImage(whole, layers, view, QColor(Qt::white),
                                 std::numeric_limits<double>::infinity());
        MapRenderer::renderImage(banded, layers, view, QColor(Qt::white), 0);
        EXPECT_TRUE(whole == banded);
        // As many bands as the vertices in view are worth (22 vertices, 6 a band: three).
        QImage few(view.width, view.height, QImage::Format_RGB32);
        MapRenderer::renderImage(few, layers, view, QColor(Qt::white), 6);
        EXPECT_TRUE(whole == few);
    }
}

namespace {
// Directions in which a whole line of `color` runs through the middle of the picture:
// "h" horizontal, "v" vertical, "u" upward diagonal (/), "d" downward diagonal (\).
QString HatchLines(const QImage& img, const QColor& color) {
    const int lo = img.width() / 4, hi = 3 * img.width() / 4;
    auto line = [&](int x, int y, int dx, int dy) {
        for (int k = 0; k < hi - lo; ++k)
            if (img.pixelColor(x + k * dx, y + k * dy) != color)
                return false;
        return true;
    };
    bool h = false, v = false, u = false, d = false;
    for (int i = lo; i < lo + 16; ++i) {
        h = h || line(lo, i, 1, 0);
        v = v || line(i, lo, 0, 1);
        u = u || line(lo, i + (hi - lo) / 2, 1, -1);
        d = d || line(lo, i - (hi - lo) / 2, 1, 1);
    }
    return QString(h ? "h" : "") + (v ? "v" : "") + (u ? "u" : "") + (d ? "d" : "");
}
} // namespace

TEST_F(RenderTest, EachFillStyleHatchesInItsOwnDirection) {
    layer->Symbol().Color = ColorInt(255, 0, 0);
    layer->Symbol().Outline = false;
    map.resize(100, 100);
    map.setExtent(MapRectObj(10, 90, 90, 10)); // inside Alfa
    const QString path = folder.file("stili.emf");
    struct Case {
        int style;
        const char* lines;
        std::uint32_t hatch; // of the metafile's brush
    };
    for (const Case& c :
         {Case{0, "hvud", 0}, Case{2, "h", emf::HS_HORIZONTAL}, Case{3, "v", emf::HS_VERTICAL},
          Case{4, "u", emf::HS_BDIAGONAL}, Case{5, "d", emf::HS_FDIAGONAL},
          Case{6, "hv", emf::HS_CROSS}, Case{7, "ud", emf::HS_DIAGCROSS}}) {
        layer->Symbol().Style = c.style;
        EXPECT_EQ(HatchLines(draw(), Rgb(255, 0, 0)), c.lines) << c.style;
        // The metafile carries the same hatch, and draws back the same way.
        map.SaveMapPicture(0, path, 1);
        const EmfPlayer player = EmfPlayer::fromFile(path);
        std::vector<std::uint32_t> hatches;
        for (const auto& r : player.records())
            if (r.type == emf::EMR_CREATEBRUSHINDIRECT &&
                qFromLittleEndian<std::uint32_t>(player.data().constData() + r.offset + 16) ==
                    std::uint32_t(ColorInt(255, 0, 0)))
                hatches.push_back(
                    qFromLittleEndian<std::uint32_t>(player.data().constData() + r.offset + 20));
        EXPECT_EQ(hatches, std::vector<std::uint32_t>{c.hatch}) << c.style;
        QImage back(100, 100, QImage::Format_RGB32);
        back.fill(Qt::white);
        QPainter p(&back);
        player.play(p, QRectF(0, 0, 100, 100));
        p.end();
        EXPECT_EQ(HatchLines(back, Rgb(255, 0, 0)), c.lines) << c.style;
    }
}

TEST(RenderSymbols, MarkersAndLineStylesKeepTheirShapes) {
    pdvtest::TempProgramFolder folder;
    MapControl map;
    map.resize(300, 100);
    map.Layers().Add(NewLayer(WriteShapefile(folder.path(), "punti", "point", {{"LABEL", 'C'}},
                                             {{"POINT (50 50)", {"A"}}})));
    map.Layers().Add(NewLayer(WriteShapefile(folder.path(), "linee", "line", {{"LABEL", 'C'}},
                                             {{"LINESTRING (0 20, 300 20)", {"B"}}})));
    map.setExtent(MapRectObj(0, 100, 300, 0));
    SymbolObj& marker = map.Layers("punti").Symbol();
    marker.Color = ColorInt(255, 0, 0);
    marker.Outline = false;
    marker.Size = 20;
    auto red = [&](int dx, int dy) {
        map.Refresh();
        return Pixel(map.picture(), 50 + dx, 50 + dy) == Rgb(255, 0, 0);
    };
    // Corners tell the shapes apart: (8, 8) from the centre lies outside a circle of 10.
    struct MarkerCase {
        int style;
        bool corner, upperCorner, arm;
    };
    for (const MarkerCase& c :
         {MarkerCase{0, false, false, true}, MarkerCase{1, true, true, true},
          MarkerCase{2, true, false, true}, MarkerCase{3, false, false, true}}) {
        marker.Style = c.style;
        EXPECT_EQ(red(-8, 8), c.corner) << c.style;
        EXPECT_EQ(red(-8, -8), c.upperCorner) << c.style;
        EXPECT_EQ(red(0, 8), c.arm) << c.style;
    }

    // Along the line: the lengths of the drawn runs, 4 for a dash and 1 for a dot.
    SymbolObj& line = map.Layers("linee").Symbol();
    line.Color = ColorInt(0, 0, 255);
    auto pattern = [&] {
        map.Refresh();
        const QImage img = map.picture();
        QString runs;
        int run = 0;
        for (int x = 20; x < 280 && runs.size() < 8; ++x) {
            if (Pixel(img, x, 80) == Rgb(0, 0, 255)) {
                ++run;
            } else if (run > 0) {
                runs += run >= 3 ? 'L' : 's';
                run = 0;
            }
        }
        return runs.isEmpty() ? QStringLiteral("solid") : runs.mid(1, 6);
    };
    struct LineCase {
        int style;
        const char* runs;
    };
    for (const LineCase& c : {LineCase{0, "solid"}, LineCase{1, "LLLLLL"}, LineCase{2, "ssssss"}}) {
        line.Style = c.style;
        EXPECT_EQ(pattern(), c.runs) << c.style;
    }
    line.Style = 3;
    EXPECT_TRUE(pattern().contains("LsLs")) << pattern().toStdString();
    line.Style = 4;
    EXPECT_TRUE(pattern().contains("LssL")) << pattern().toStdString();
}

TEST(RenderSymbols, LabelsStandBesidePointsAndAtTheMiddleOfLines) {
    pdvtest::TempProgramFolder folder;
    MapControl map;
    map.resize(300, 100);
    map.Layers().Add(NewLayer(WriteShapefile(folder.path(), "punti", "point", {{"LABEL", 'C'}},
                                             {{"POINT (50 70)", {"Roma"}}})));
    map.Layers().Add(NewLayer(WriteShapefile(folder.path(), "linee", "line", {{"LABEL", 'C'}},
                                             {{"LINESTRING (0 20, 300 20)", {"Po"}}})));
    map.setExtent(MapRectObj(0, 100, 300, 0));
    for (const char* name : {"punti", "linee"}) {
        LayerObj& l = map.Layers(name);
        l.Symbol().Color = ColorInt(255, 255, 255); // only the labels show
        l.Symbol().Outline = false;
        l.setLabelField("LABEL");
        l.setLabelHeight(16);
        l.setLabelColor(ColorInt(255, 0, 0));
    }
    map.Refresh();
    const QImage img = map.picture();
    // Columns that hold label pixels, above (point) and below (line) the middle of the map.
    auto columns = [&](int y0, int y1) {
        int first = -1, last = -1;
        for (int x = 0; x < 300; ++x)
            for (int y = y0; y < y1; ++y)
                if (Pixel(img, x, y).red() > 200 && Pixel(img, x, y).green() < 100) {
                    first = first < 0 ? x : first;
                    last = x;
                }
        return std::pair(first, last);
    };
    const auto [pointFirst, pointLast] = columns(0, 50);
    EXPECT_GT(pointFirst, 50); // to the right of the point
    EXPECT_LT(pointFirst, 70);
    const auto [lineFirst, lineLast] = columns(50, 100);
    EXPECT_NEAR((lineFirst + lineLast) / 2.0, 150, 4); // centred on the line's middle
}

TEST(RenderSymbols, APolygonsLabelStandsInsideIt) {
    pdvtest::TempProgramFolder folder;
    const std::vector<Feature> features = {
        // A mainland and a far island: the middle of the whole box is open sea.
        {"MULTIPOLYGON (((0 0, 100 0, 100 100, 0 100, 0 0)), ((40 400, 50 400, 50 410, 40 410, "
         "40 400)))",
         {QString("isole")}},
        // A U: the middle of the box is the gap between its arms.
        {"POLYGON ((200 0, 290 0, 290 90, 260 90, 260 30, 230 30, 230 90, 200 90, 200 0))",
         {QString("U")}},
        // A square with a hole in its middle.
        {"POLYGON ((400 0, 490 0, 490 90, 400 90, 400 0), (420 20, 470 20, 470 70, 420 70, 420 "
         "20))",
         {QString("cornice")}},
    };
    auto layer =
        NewLayer(WriteShapefile(folder.path(), "isole", "polygon", {{"LABEL", 'C'}}, features));
    const std::vector<MapPointObj>& points = layer->labelPoints();
    ASSERT_EQ(points.size(), features.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(features[i].wkt.toStdString());
        const auto hit = layer->Identify(points[i], 0);
        ASSERT_EQ(hit.Count(), 1); // the layer has one field
        EXPECT_EQ(hit.ItemAt(0), features[i].values[0].toString());
    }
}
