#include "platform/preview/PdfStreams.h"

#include <zlib.h>

namespace pdv::preview {
namespace {

constexpr int kQuickLevel = 4;
// zlib's own choice for deflateInit_, which deflateInit2_ needs spelled out.
constexpr int kDefaultMemLevel = 8;

thread_local bool t_quick = false;
thread_local int t_started = 0;

} // namespace

QuickPdfStreams::QuickPdfStreams() : outer_(!t_quick) {
    t_quick = true;
}

QuickPdfStreams::~QuickPdfStreams() {
    if (outer_)
        t_quick = false;
}

int QuickPdfStreams::StreamsStarted() {
    return t_started;
}

} // namespace pdv::preview

// Qt's PDF engine starts each stream with deflateInit(), which zlib spells deflateInit_.
// The program's own definition stands before zlib's for every library loaded with it, so
// here the level can be chosen; all else is passed to zlib exactly as its deflateInit_
// would pass it.
extern "C" int deflateInit_(z_streamp strm, int level, const char* version, int streamSize) {
    if (pdv::preview::t_quick && level == Z_DEFAULT_COMPRESSION) {
        level = pdv::preview::kQuickLevel;
        ++pdv::preview::t_started;
    }
    return deflateInit2_(strm, level, Z_DEFLATED, MAX_WBITS, pdv::preview::kDefaultMemLevel,
                         Z_DEFAULT_STRATEGY, version, streamSize);
}
