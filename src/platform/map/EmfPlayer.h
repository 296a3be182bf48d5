#pragma once

#include <QByteArray>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

namespace pdv::map {

// The hatch of a metafile's hatched brushes as EmfPlayer::play draws it: lines `spacing`
// apart and `width` wide in the painter's units as play() is called, laid from the painter's
// origin. Left at 0, the hatch is of the picture's own units, as the map showed it: it then
// grows with the box the picture fills.
struct HatchSize {
    double spacing = 0;
    double width = 0;
};

// Reads an Enhanced Metafile and draws it back with a QPainter: the records the map picture
// is made of (and the simple GDI records like them); others are skipped.
class EmfPlayer {
public:
    struct RecordInfo {
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;
    };

    // Throws AppError 321 for data that is not an enhanced metafile; 53 for a missing file.
    static EmfPlayer fromFile(const QString& path);
    static EmfPlayer fromData(const QByteArray& data);

    // The header's bounds (device units, inclusive edges as stored) and frame (.01 mm).
    QRect bounds() const { return bounds_; }
    QRect frame() const { return frame_; }
    QSizeF sizeMm() const { return QSizeF(frame_.width() / 100.0, frame_.height() / 100.0); }
    const std::vector<RecordInfo>& records() const { return records_; }
    const QByteArray& data() const { return data_; }

    // Draws the picture stretched into `target`.
    void play(QPainter& painter, const QRectF& target, HatchSize hatch = {}) const;

private:
    QByteArray data_;
    QRect bounds_, frame_;
    std::vector<RecordInfo> records_;
};

} // namespace pdv::map
