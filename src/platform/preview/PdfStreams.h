#pragma once

namespace pdv::preview {

// Qt's PDF engine compresses every stream it writes (a page's drawing, a font, an image) at
// zlib's default level and offers no setting for it. On a map page, some 60,000 vertices
// written as text, that level took three quarters of the time of writing the file, for a
// file only 7 % smaller than zlib's level 4 makes in a quarter of the time.
//
// While one of these lives, the streams that the PDF engine starts on this thread are
// compressed at level 4. Every other compression in the program, and any on other threads,
// keeps the level it asks for.
class QuickPdfStreams {
public:
    QuickPdfStreams();
    ~QuickPdfStreams();
    QuickPdfStreams(const QuickPdfStreams&) = delete;
    QuickPdfStreams& operator=(const QuickPdfStreams&) = delete;

    // How many streams were started at the quick level on this thread while one lived:
    // a newer Qt that compresses some other way shows here as none.
    static int StreamsStarted();

private:
    bool outer_;
};

} // namespace pdv::preview
