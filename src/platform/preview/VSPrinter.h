#pragma once

#include <QAbstractScrollArea>
#include <QSizeF>
#include <memory>
#include <optional>

#include "platform/preview/PreviewDocument.h"
#include "platform/preview/PreviewPicture.h"

namespace pdv::preview {

// The print-preview control (VSPrinter): a document of pages in twips drawn at explicit
// positions (text at a cursor, boxes, discs, polylines, pictures), shown in the control
// with zoom and paging, or sent to the printer the same drawing would reach.
//
// A document begins with DocumentCommand(3) and ends with DocumentCommand(6). With
// PreviewOutput the ended document replaces the one shown; without it, it goes to the
// printer PrinterDevice through the current PrintOutput. DocumentCommand(5) drops a
// document in progress (nothing is printed, the preview keeps what it showed), and 11
// prints the document shown. Every page records what it holds (Document()).
class VSPrinter : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit VSPrinter(QWidget* parent = nullptr);
    ~VSPrinter() override;

    enum Command { dcBegin = 3, dcAbort = 5, dcEnd = 6, dcPrint = 11 };

    // --- documents ---------------------------------------------------------------------
    void DocumentCommand(int command);
    // Non-zero when the last DocumentCommand could not be carried out: 1 no printer to
    // print on, 2 no document open, 3 the printer or the file failed. 0 after success.
    int FailureCode() const { return failure_; }
    QString FailureText() const { return failureText_; }
    bool PreviewOutput() const { return previewOutput_; }
    void setPreviewOutput(bool preview) { previewOutput_ = preview; }
    // A document is open (begun and not ended).
    bool DocumentOpen() const { return open_.has_value(); }
    // Starts a new page in the open document (the report engine's pages).
    void NewPage();
    // Makes room for `items` drawings on the page being drawn (a report knows how many).
    void ReserveItems(std::size_t items);
    // Gives the open document `count` pages whose drawings `source` makes when they are
    // first shown, printed or read; the page being drawn becomes the first of them.
    void AddDeferredPages(std::shared_ptr<const PageSource> source, int count);

    // The document shown (the one ended last with PreviewOutput) and the one printed last.
    const PreviewDocument& Document() const { return shown_; }
    const PreviewDocument* OpenDocument() const { return open_ ? &*open_ : nullptr; }

    // --- pages ----------------------------------------------------------------------------
    int ShownPage() const { return shownPage_; }
    void setShownPage(int page);
    int PageCount() const { return int(shown_.pages.size()); }
    int PageOrientation() const { return orientation_; }
    void setPageOrientation(int orientation);
    int PaperSizeCode() const { return paperCode_; }
    // Codes other than the known papers (1, 5, 8, 9, 11) leave the paper as it was.
    void setPaperSizeCode(int code);
    QString PrinterDevice() const { return device_; }
    void setPrinterDevice(const QString& device) { device_ = device; }
    double PageWidthTwips() const;
    double PageHeightTwips() const;
    double LeftMarginTwips() const { return leftMargin_; }
    void setLeftMarginTwips(double v) { leftMargin_ = v; }
    double RightMarginTwips() const { return rightMargin_; }
    void setRightMarginTwips(double v) { rightMargin_ = v; }
    double TopMarginTwips() const { return topMargin_; }
    void setTopMarginTwips(double v) { topMargin_ = v; }
    double BottomMarginTwips() const { return bottomMargin_; }
    void setBottomMarginTwips(double v) { bottomMargin_ = v; }

    // --- text -----------------------------------------------------------------------------
    double CursorX() const { return cursorX_; }
    void setCursorX(double x) { cursorX_ = x; }
    double CursorY() const { return cursorY_; }
    void setCursorY(double y) { cursorY_ = y; }
    const preview::TextFont& CurrentFont() const { return font_; }
    QString TextFontName() const { return font_.name; }
    void setTextFontName(const QString& name) { font_.name = name; }
    double TextFontSize() const { return font_.size; }
    void setTextFontSize(double size) { font_.size = size; }
    bool TextFontBold() const { return font_.bold; }
    void setTextFontBold(bool on) { font_.bold = on; }
    bool TextFontItalic() const { return font_.italic; }
    void setTextFontItalic(bool on) { font_.italic = on; }
    bool TextFontUnderline() const { return font_.underline; }
    void setTextFontUnderline(bool on) { font_.underline = on; }
    int TextColour() const { return textColour_; }
    void setTextColour(int colour) { textColour_ = colour; }
    // Writes the text at the cursor; the cursor then stands one line of the font below,
    // at the same left edge.
    void PrintText(const QString& text);
    // Writes a text whose size in the current font the caller has measured already (a
    // report measures every cell once to lay its columns out).
    void PrintMeasuredText(const QString& text, QSizeF size);
    // The width of the text in the current font, twips.
    double MeasureText(const QString& text) const;

    // --- figures --------------------------------------------------------------------------
    int LineColour() const { return lineColour_; }
    void setLineColour(int colour) { lineColour_ = colour; }
    int FillColour() const { return fillColour_; }
    void setFillColour(int colour) { fillColour_ = colour; }
    // 1 outlines only, 0 filled with FillColour.
    int BoxFillStyle() const { return boxFillStyle_; }
    void setBoxFillStyle(int style) { boxFillStyle_ = style; }
    void DrawBox(double x1, double y1, double x2, double y2);
    void DrawDisc(double x, double y, double radius);
    // A text of coordinates, x then y for each point, separated by blanks; a decimal comma
    // reads as a decimal point. Throws AppError 380 for a text that is not such a list.
    void DrawPolyline(const QString& coordinates);

    // --- pictures -------------------------------------------------------------------------
    double PictureLeft() const { return picture_.left(); }
    double PictureTop() const { return picture_.top(); }
    double PictureRight() const { return picture_.right(); }
    double PictureBottom() const { return picture_.bottom(); }
    void setPictureBox(double left, double top, double right, double bottom);
    // Draws the picture stretched into the picture box.
    void PlacePicture(const Picture& picture);

    // --- the view -------------------------------------------------------------------------
    // Shown size relative to the paper's real size on the screen (1 = 100 %).
    double Zoom() const { return zoom_; }
    void setZoom(double zoom);
    void ZoomIn() { setZoom(zoom_ * 1.5); }
    void ZoomOut() { setZoom(zoom_ / 1.5); }
    // The zoom at which the whole page fits the control.
    double FitZoom() const;
    // The control's width at which the page, fitted to the control's height, fills it
    // across but for the grey gap around it.
    int FittedWidth() const;

signals:
    void ShownPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PreviewPage& page();
    // The shown page's size in pixels at 100 %.
    QSizeF pageAtFullSize() const;
    void fail(int code, const QString& text);
    void updateScrollBars();
    double pixelsPerTwip() const;
    QRect pageRect() const; // the shown page, viewport pixels
    void invalidate();

    std::optional<PreviewDocument> open_;
    PreviewDocument shown_;
    int failure_ = 0;
    QString failureText_;
    bool previewOutput_ = true;
    int shownPage_ = 1;
    int orientation_ = 0;
    int paperCode_ = 9;
    QString device_;
    double leftMargin_ = 1440, rightMargin_ = 1440, topMargin_ = 1440, bottomMargin_ = 1440;
    double cursorX_ = 1440, cursorY_ = 1440;
    preview::TextFont font_;
    int textColour_ = 0;
    int lineColour_ = 0;
    int fillColour_ = 0xFFFFFF;
    int boxFillStyle_ = 1;
    QRectF picture_;

    double zoom_ = 0; // 0 until the first layout fits the page
};

} // namespace pdv::preview
