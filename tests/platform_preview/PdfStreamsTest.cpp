#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <thread>
#include <zlib.h>

#include "platform/preview/PdfStreams.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"

using namespace pdv;
using preview::QuickPdfStreams;

namespace {

// Text as a page's drawing is: numbers and operators, line after line.
QByteArray pageLikeText() {
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text += QByteArray::number(1000 + (i * 37) % 900) + ' ' +
                QByteArray::number(2000 + (i * 53) % 700) + " l\n";
    return text;
}

// Compressed as the PDF engine does it: deflateInit, at the default level.
QByteArray deflatedAsQtDoes(const QByteArray& in, int level = Z_DEFAULT_COMPRESSION) {
    z_stream s{};
    EXPECT_EQ(deflateInit(&s, level), Z_OK);
    QByteArray out(int(deflateBound(&s, uLong(in.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

QByteArray compressedAt(const QByteArray& in, int level) {
    uLongf size = compressBound(uLong(in.size()));
    QByteArray out(int(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()), level),
              Z_OK);
    out.resize(int(size));
    return out;
}

QByteArray inflated(const QByteArray& in) {
    QByteArray out(int(in.size()) * 20 + 1024, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(in.data()), uLong(in.size())) != Z_OK)
        return {};
    out.resize(int(size));
    return out;
}

TEST(PdfStreams, AreQuickOnlyOnTheThreadWritingAPdf) {
    const QByteArray text = pageLikeText();
    const QByteArray usual = compressedAt(text, Z_DEFAULT_COMPRESSION);
    const QByteArray quick = compressedAt(text, 4);
    ASSERT_NE(usual, quick);

    EXPECT_EQ(deflatedAsQtDoes(text), usual);
    {
        const QuickPdfStreams outer;
        EXPECT_EQ(deflatedAsQtDoes(text), quick);
        {
            const QuickPdfStreams inner;
        }
        EXPECT_EQ(deflatedAsQtDoes(text), quick) << "a nested one ended the outer one";
        QByteArray elsewhere;
        std::thread([&] { elsewhere = deflatedAsQtDoes(text); }).join();
        EXPECT_EQ(elsewhere, usual);
        // A level asked for by name is left as it is.
        EXPECT_EQ(deflatedAsQtDoes(text, 9), compressedAt(text, 9));
    }
    EXPECT_EQ(deflatedAsQtDoes(text), usual);
    EXPECT_EQ(inflated(quick), text);
}

// Qt's PDF engine must start its streams where the level is chosen; a Qt that compresses
// some other way would write every PDF at the slow level again, unseen.
TEST(PdfStreams, CarryThePagesAPdfFileIsWrittenWith) {
    preview::VSPrinter vs;
    vs.DocumentCommand(preview::VSPrinter::dcBegin);
    vs.DrawPolyline("1440 1440 2880 1440 2880 2880 1440 2880");
    vs.DrawBox(4000, 4000, 5000, 5000);
    vs.DocumentCommand(preview::VSPrinter::dcEnd);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("pagina.pdf");
    const int before = QuickPdfStreams::StreamsStarted();
    preview::WritePdf(vs.Document(), path);
    EXPECT_GT(QuickPdfStreams::StreamsStarted(), before);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    bool drawn = false;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0 && !drawn;
         at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype end = pdf.indexOf("endstream", at);
        const QByteArray content = inflated(pdf.mid(at + 7, end - at - 7));
        drawn = content.contains(" re\n") && content.contains(" l\n");
    }
    EXPECT_TRUE(drawn) << "no stream of the file holds the page's box and line";
}

} // namespace
