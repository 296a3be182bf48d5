#include <set>

#include "PrintFixture.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppPath.h"
#include "printing/frmSelTemi.h"
#include "printing/frmStampaNew.h"
#include "services/DatabaseAppoggio.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using pdvtest::PrintFixture;

namespace {

class Legends : public PrintFixture {
protected:
    class frmStampaNew& landscapePage() {
        class frmStampaNew& p = openPage();
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerPrintSetup({"Laser d'ufficio", 9, 2});
        p.Toolbar1_ButtonClick("setup");
        return p;
    }
    // The filled boxes of the page: the swatches of polygon layers.
    std::vector<preview::PageBox> swatches() const {
        std::vector<preview::PageBox> out;
        for (const auto& b : page().boxes())
            if (b.filled)
                out.push_back(b);
        return out;
    }
    static constexpr double kColumn = 12638 + 200; // the landscape legend column

    // The texts of the page that together make up `caption`, one line after another, each
    // checked to fit a portrait legend column (2000 twips, less a gap before the next).
    std::vector<preview::PageText> captionLines(const QString& caption) const {
        const auto texts = page().texts();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            QString joined;
            std::vector<preview::PageText> lines;
            for (std::size_t j = i; j < texts.size() && joined.size() < caption.size(); ++j) {
                joined += texts[j].text;
                lines.push_back(texts[j]);
            }
            if (joined != caption || !caption.startsWith(texts[i].text))
                continue;
            for (const auto& l : lines) {
                EXPECT_LE(l.width, 1900) << l.text.toStdString();
                EXPECT_EQ(l.x, lines[0].x);
            }
            return lines;
        }
        ADD_FAILURE() << "caption not found: " << caption.toStdString();
        return {};
    }
};

TEST_F(Legends, LandscapeCaptionAndFiveClasses) {
    writeIni("regioni", classes(5));
    writeIni("fiumi", {"TIPOCLASSIFICAZIONE=0", "SIMBOLO=1^1^0^16711680^0^"});
    loadLayers({"fiumi", "regioni"});
    class frmStampaNew& p = landscapePage();
    const preview::PageText* caption = page().findText("REGIONI");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(QPointF(caption->x, caption->y), QPointF(kColumn, 2200));
    EXPECT_EQ(caption->font.name, "Arial");
    EXPECT_EQ(caption->font.size, 8);
    const auto boxes = swatches();
    ASSERT_EQ(boxes.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(boxes[size_t(k)].y1, 2450 + 150 * k);
        EXPECT_EQ(boxes[size_t(k)].y2 - boxes[size_t(k)].y1, 100);
        EXPECT_EQ(boxes[size_t(k)].x1, kColumn);
        EXPECT_EQ(boxes[size_t(k)].x2, kColumn + 200);
        EXPECT_EQ(boxes[size_t(k)].fillColour, 1000 + k);
        EXPECT_EQ(boxes[size_t(k)].lineColour, 0);
        const preview::PageText* label = page().findText(QStringLiteral("Classe %1").arg(k + 1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(QPointF(label->x, label->y), QPointF(kColumn + 250, 2450 + 150 * k - 15));
        EXPECT_EQ(label->font.name, "Small Fonts");
        EXPECT_EQ(label->font.size, 6);
    }
    // The next layer's caption, then its single line swatch in its own colour.
    const preview::PageText* next = page().findText("FIUMI");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->y, 3600);
    const auto lines = page().polylines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, 16711680);
    EXPECT_EQ(lines[0].points.front(), QPointF(kColumn, 3700 + 150 + 100));
    EXPECT_EQ(p.intYLegenda, 3700 + 150 + 100 + 150);
}

TEST_F(Legends, ALongLandscapeCaptionBreaksAtABlank) {
    execSupport("UPDATE ALIASTEMI SET ALIAS = 'REGIONI ITALIANE CON I LORO CONFINI AMMINISTRATIVI' "
                "WHERE NOMETEMAORIGINALE = 'regioni'");
    writeIni("regioni", classes(2));
    loadLayers({"regioni"});
    landscapePage();
    const auto texts = textsFrom(kColumn, 2000);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].y, 2200);
    EXPECT_EQ(texts[1].y, 2400);
    EXPECT_EQ(texts[1].x, kColumn);
    EXPECT_EQ(texts[0].text + texts[1].text, "REGIONI ITALIANE CON I LORO CONFINI AMMINISTRATIVI");
    EXPECT_TRUE(texts[0].text.endsWith(' '));
    EXPECT_LT(texts[0].width, 16838 - 1000 - 12638);
    ASSERT_EQ(swatches().size(), 2u);
    EXPECT_EQ(swatches()[0].y1, 2650) << "the swatches move down with the second line";
}

// A landscape caption or label too long for the legend column is cut inside the page frame
// and ends with "…"; the swatches stay where a caption of that many lines puts them.
TEST_F(Legends, LandscapeTextsTooLongForTheFrameEndWithDots) {
    struct Case {
        const char* name;
        const char* caption;
        const char* label;
        QStringList lines; // the caption's lines and the label as printed, "…" for a cut
        double firstSwatch;
    };
    const Case cases[] = {
        {"a caption without a break",
         "REGIONIITALIANECONILOROCONFINIAMMINISTRATIVI",
         "Classe 1",
         {"…", "Classe 1"},
         2450},
        {"the rest of a broken caption",
         "REGIONI ITALIANECONILOROCONFINIAMMINISTRATIVIEDELLEPROVINCE",
         "Classe 1",
         {"REGIONI ", "…", "Classe 1"},
         2650},
        {"a long class label",
         "REGIONI",
         "Comuni con una popolazione residente superiore ai cinquantamila abitanti",
         {"REGIONI", "…"},
         2450},
    };
    const double frame = 16838 - 1440 + 800;
    loadLayers({"regioni"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSupport(QStringLiteral("UPDATE ALIASTEMI SET ALIAS = '%1' WHERE NOMETEMAORIGINALE = "
                                   "'regioni'")
                        .arg(QString::fromLatin1(c.caption)));
        window.legend->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                                      AppPath());
        writeIni("regioni",
                 {"TIPOCLASSIFICAZIONE=1", QStringLiteral("CLASSIFICAZIONE=%1^0^0^0^255^0^0^0|")
                                               .arg(QString::fromLatin1(c.label))});
        class frmStampaNew& p = landscapePage();
        const auto texts = textsFrom(kColumn, 2000);
        ASSERT_EQ(texts.size(), std::size_t(c.lines.size()));
        const QString whole = QString::fromLatin1(c.caption) + QString::fromLatin1(c.label);
        for (int i = 0; i < c.lines.size(); ++i) {
            const preview::PageText& t = texts[std::size_t(i)];
            SCOPED_TRACE(t.text.toStdString());
            EXPECT_LT(t.x + t.width, frame);
            if (c.lines[i] == QStringLiteral("…")) {
                // Cut: its beginning as written, then the dots, up to the frame.
                EXPECT_TRUE(t.text.endsWith(QStringLiteral("…")));
                EXPECT_TRUE(whole.contains(t.text.chopped(1)));
                EXPECT_GT(t.x + t.width, frame - 100 - 400);
            } else {
                EXPECT_EQ(t.text, c.lines[i]);
            }
        }
        ASSERT_EQ(swatches().size(), 1u);
        EXPECT_EQ(swatches()[0].y1, c.firstSwatch);
        p.Unload();
        pdvtest::processDeferredDeletes();
    }
}

TEST_F(Legends, ALayerWithoutClassificationKeysGetsItsCaptionOnly) {
    writeIni("regioni", classes(3));
    writeIni("province", {"VISIBILE=-1"});
    loadLayers({"province", "regioni"});
    landscapePage();
    EXPECT_EQ(swatches().size(), 3u) << "no classes carried over from the layer before";
    const preview::PageText* caption = page().findText("PROVINCE");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->y, 2200 + 100 + 3 * 150 + 100 + 150 + 300);
}

TEST_F(Legends, OnlyTheLayerThatCannotBePrintedIsLeftOut) {
    // fiumi has no alias (its caption is its name), regioni a colour that is no number, and
    // province leaves the map after the layer choice was made.
    execSupport("DELETE FROM ALIASTEMI WHERE NOMETEMAORIGINALE = 'fiumi'");
    writeIni("regioni", {"TIPOCLASSIFICAZIONE=1", "CLASSIFICAZIONE=Nord^0^0^0^rosso^0^0^0|"});
    writeIni("fiumi", {"TIPOCLASSIFICAZIONE=0", "SIMBOLO=1^1^0^255^0^"});
    writeIni("citta", {"TIPOCLASSIFICAZIONE=0", "SIMBOLO=0^5^0^65280^0^"});
    loadLayers({"citta", "province", "fiumi", "regioni"});
    frmSelTemi();
    window.map->Layers().Remove(window.map->Layers().indexOf("province"));
    landscapePage();
    EXPECT_EQ(page().findText("REGIONI"), nullptr);
    EXPECT_EQ(page().findText("PROVINCE"), nullptr);
    const preview::PageText* fiumi = page().findText("fiumi");
    ASSERT_NE(fiumi, nullptr);
    EXPECT_EQ(fiumi->y, 2200);
    EXPECT_NE(page().findText("CAPOLUOGHI DI PROVINCIA"), nullptr);
    ASSERT_EQ(page().polylines().size(), 1u);
    EXPECT_EQ(page().polylines()[0].colour, 255);
    ASSERT_EQ(page().discs().size(), 1u);
    EXPECT_EQ(page().discs()[0].fillColour, 65280);
    EXPECT_EQ(page().discs()[0].lineColour, 0) << "a single point symbol is outlined in black";
}

// The legend reads the settings' numbers as the map does: a colour the map refuses leaves
// the layer out of the legend instead of printing a swatch in some colour of its own.
TEST_F(Legends, ColoursAreReadAsTheMapReadsThem) {
    struct Case {
        const char* colour;
        bool printed;
        int drawn;
    };
    const Case cases[] = {
        {"65280", true, 65280},           {"255,4", true, 255},     {" 16711680 ", true, 16711680},
        {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"4294967296", false, 0},
        {"-2147483649", false, 0},        {"12x", false, 0},        {"1.234,5", false, 0},
    };
    loadLayers({"fiumi", "regioni"});
    writeIni("fiumi", {"TIPOCLASSIFICAZIONE=0", "SIMBOLO=1^1^0^255^0^"});
    for (const Case& c : cases) {
        for (const bool classe : {false, true}) {
            SCOPED_TRACE(std::string(c.colour) + (classe ? " class" : " symbol"));
            const QString colour = QString::fromLatin1(c.colour);
            writeIni("regioni",
                     classe
                         ? QStringList{"TIPOCLASSIFICAZIONE=1",
                                       "CLASSIFICAZIONE=Nord^0^0^0^" + colour + "^0^0^0|"}
                         : QStringList{"TIPOCLASSIFICAZIONE=0", "SIMBOLO=2^1^0^" + colour + "^0^"});
            class frmStampaNew& p = openPage();
            EXPECT_EQ(page().findText("REGIONI") != nullptr, c.printed);
            const auto boxes = swatches();
            ASSERT_EQ(boxes.size(), c.printed ? 1u : 0u);
            if (c.printed) {
                EXPECT_EQ(boxes[0].fillColour, c.drawn);
            }
            // The layer after it is printed all the same.
            EXPECT_NE(page().findText("FIUMI"), nullptr);
            p.Unload();
            pdvtest::processDeferredDeletes();
        }
    }
}

TEST_F(Legends, LandscapeStopsAtTheBottomInsideALayer) {
    writeIni("regioni", classes(80));
    writeIni("fiumi", {"TIPOCLASSIFICAZIONE=0", "SIMBOLO=1^1^0^255^0^"});
    loadLayers({"fiumi", "regioni"});
    landscapePage();
    const auto boxes = swatches();
    ASSERT_FALSE(boxes.empty());
    EXPECT_LT(boxes.size(), 80u);
    EXPECT_LT(boxes.back().y1 + 100, 11906 - 1650);
    EXPECT_GE(boxes.back().y2 + 150, 11906 - 1650);
    EXPECT_EQ(page().findText("FIUMI"), nullptr) << "the next layer is not drawn at all";
}

// A landscape legend cut at the page's bottom ends with "…" and says on the page that it is
// incomplete; a legend that fits says nothing of the kind.
TEST_F(Legends, ACutLandscapeLegendSaysItIsIncomplete) {
    const QString notice = QStringLiteral("Legenda incompleta: voci omesse");
    struct Case {
        const char* name;
        int classes;
        bool cut;
    };
    const Case cases[] = {{"classes left out", 80, true}, {"all in", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeIni("regioni", classes(c.classes));
        writeIni("fiumi", {"TIPOCLASSIFICAZIONE=0", "SIMBOLO=1^1^0^255^0^"});
        if (window.map->Layers().Count() == 0)
            loadLayers({"fiumi", "regioni"});
        class frmStampaNew& p = landscapePage();
        const preview::PageText* dots = page().findText(QStringLiteral("…"));
        const preview::PageText* said = page().findText(notice);
        EXPECT_EQ(dots != nullptr, c.cut);
        EXPECT_EQ(said != nullptr, c.cut);
        if (c.cut && dots && said) {
            // After the last swatch drawn, inside the page frame, in the legend column.
            EXPECT_GT(dots->y, swatches().back().y2);
            EXPECT_GT(said->y, dots->y);
            EXPECT_LT(said->y + said->height, 11906 - 1440 + 800);
            EXPECT_EQ(dots->x, kColumn);
            EXPECT_LT(said->x + said->width, 16838 - 1440 + 800); // inside the frame
        }
        if (qEnvironmentVariableIsSet("PENDOVA_KEEP_PDF")) // to look at the page
            preview::RenderPage(document(), 0, 96)
                .save(qEnvironmentVariable("PENDOVA_KEEP_PDF") +
                      (c.cut ? "-legenda-cut.png" : "-legenda.png"));
        p.Unload();
        pdvtest::processDeferredDeletes();
    }
}

TEST_F(Legends, PortraitUsesFiveColumnsAndNoMore) {
    for (const char* layer : {"regioni", "province", "laghi", "mari"})
        writeIni(layer, classes(60));
    loadLayers({"mari", "laghi", "province", "regioni"});
    openPage();
    std::set<double> columns;
    for (const auto& b : swatches())
        columns.insert(b.x1);
    EXPECT_EQ(columns, (std::set<double>{1000, 3000, 5000, 7000, 9000}));
    EXPECT_LT(swatches().size(), 240u);
    for (const auto& b : swatches())
        EXPECT_LT(b.y1, 16838 - 1500 + 200);
    // The first legend starts 1000 below the map box.
    const preview::PageText* first = page().findText("REGIONI");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QPointF(first->x, first->y), QPointF(1000, 9271 + 50));
}

// Portrait captions shorter than 28 characters but wider than their column
// ("CAPOLUOGHI DI PROVINCIA") are broken by their measured width and stay clear of the next
// column's swatches.
TEST_F(Legends, PortraitCaptionsAreBrokenByTheirWidthInTheColumn) {
    struct Case {
        const char* caption;
        std::size_t lines;
    };
    const Case cases[] = {{"CAPOLUOGHI DI PROVINCIA", 2},
                          {"COMUNITA' MONTANE DELLE REGIONI ITALIANE", 3},
                          {"LAGHI", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        execSupport(QStringLiteral("UPDATE ALIASTEMI SET ALIAS = '%1' WHERE NOMETEMAORIGINALE = "
                                   "'regioni'")
                        .arg(QString::fromLatin1(c.caption).replace("'", "''")));
        writeIni("regioni", classes(3));
        if (window.map->Layers().Count() == 0)
            loadLayers({"regioni"});
        else // the legend shows the new caption
            window.legend->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(),
                                          QString(), AppPath());
        class frmStampaNew& p = openPage();
        const auto lines = captionLines(QString::fromLatin1(c.caption));
        EXPECT_EQ(lines.size(), c.lines);
        // The swatches start below the caption's last line.
        ASSERT_FALSE(swatches().empty());
        EXPECT_GT(swatches().front().y1, lines.back().y + lines.back().height - 60);
        p.Unload();
        pdvtest::processDeferredDeletes();
    }
}

TEST_F(Legends, PortraitBreaksLongCaptionsAndLabels) {
    execSupport("UPDATE ALIASTEMI SET ALIAS = 'REGIONI ITALIANE CON CONFINI' "
                "WHERE NOMETEMAORIGINALE = 'regioni'");
    execSupport("UPDATE ALIASTEMI SET ALIAS = 'PROVINCEITALIANECONICONFINIDIOGGI' "
                "WHERE NOMETEMAORIGINALE = 'province'");
    writeIni("regioni", {"TIPOCLASSIFICAZIONE=1",
                         "CLASSIFICAZIONE=Da 1.000 a 25.000 abitanti^0^0^0^255^0^0^0|"});
    writeIni("province", {"TIPOCLASSIFICAZIONE=1",
                          "CLASSIFICAZIONE=Sopra_i_venticinquemila_abitanti^0^0^0^255^0^0^0|"});
    loadLayers({"province", "regioni"});
    openPage();
    // Without a place to break, a caption or a label is written whole on one line.
    EXPECT_NE(page().findText("PROVINCEITALIANECONICONFINIDIOGGI"), nullptr);
    EXPECT_NE(page().findText("Sopra_i_venticinquemila_abitanti"), nullptr);
    // A caption wider than its column goes on over lines that each fit the column, broken
    // at blanks, 150 twips apart.
    const auto lines = captionLines("REGIONI ITALIANE CON CONFINI");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].y - lines[0].y, 150);
    const preview::PageText* label1 = page().findText("Da 1.000 a 25.000 ");
    const preview::PageText* label2 = page().findText("abitanti");
    ASSERT_NE(label1, nullptr);
    ASSERT_NE(label2, nullptr);
    EXPECT_EQ(label2->y - label1->y, 115);
}

} // namespace
