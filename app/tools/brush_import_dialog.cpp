/*
 * Lets the user bring brushes from a file into the brush library, through a dialog with a
 * choosing, a reading and a review page. A picked or dropped file goes to readFile, whose scan
 * fills the candidate rows and the selection; runImport sends the chosen indexes to the engine,
 * adds the resulting set to the library and closes the dialog with it. step_ decides which page
 * shows and which actions work, and refresh brings the widgets in line with it, so state is
 * changed first and refresh called afterwards. Reading and importing are coroutines that can
 * outlast the dialog, hence their checks after each wait.
 */
#include "tools/brush_import_dialog.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"
#include "core/file_selector.h"
#include "core/journal.h"
#include "core/paths.h"
#include "kit/app_palette.h"
#include "kit/busy_indicators.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/dialog_route.h"
#include "kit/pressable_area.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/theme.h"
#include "tools/brush_library.h"

namespace quvrel {

namespace {

const QString kTag = QStringLiteral("brushes.import");
constexpr int kChooseWidth = 600, kReviewWidth = 640;
constexpr double kTileGap = 10, kTileHeight = 104;
constexpr double kRowHeight = 52, kSampleBoxWidth = 170, kSampleBoxHeight = 40;

TextStyle bodyStyle(double size, int weight, const QColor& colour) { return kitTextStyle(size, weight, colour); }

// The tinted error box: an alert icon and the message, shown as plain text.
class ErrorBanner : public QWidget {
 public:
  ErrorBanner() {
    setObjectName(QStringLiteral("brush-import-error"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* icon = new SvgIcon(QStringLiteral("alerte"), 16, AppPalette::current().danger);
    text_ = new TextView(QString(), bodyStyle(13, 500, AppPalette::current().danger));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
  }
  void setMessage(const std::optional<QString>& message) {
    text_->setText(message.value_or(QString()));
    // Visibility depends on whether there is a message, not on its text, so the box takes no room
    // on a page without an error.
    setVisible(message.has_value());
  }
  QString message() const { return text_->text(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    const double r = themeScaledSize(8);
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    QColor tint = AppPalette::current().danger;
    tint.setAlphaF(0.1);
    p.fillPath(box, tint);
  }

 private:
  TextView* text_;
};

// A source tile: the first extension as a badge, the label, the extensions; a source still to
// come is drawn faded and does nothing.
class SourceTile : public HoverArea {
 public:
  SourceTile(const BrushImportSource& source, QString label, QString soon)
      : source_(source), label_(std::move(label)), soon_(std::move(soon)) {
    setObjectName(QStringLiteral("source-") + source.id);
    setLabel(label_);
    setMinimumHeight(int(kTileHeight));
    setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) { paintTile(p, r, hovered); });
  }
  const BrushImportSource& source() const { return source_; }

 private:
  void paintTile(QPainter& p, const QRectF& r, bool hovered) {
    const AppPalette& pal = AppPalette::current();
    const bool on = source_.enabled;
    // The painter's opacity applies to everything drawn after it, so this one line fades the whole
    // tile of a source that is not enabled.
    p.setOpacity(on ? 1.0 : 0.55);
    const BoxDecoration deco = themedSurfaceDecoration(on && hovered, false);
    paintBoxDecoration(p, r.adjusted(0.5, 0.5, -0.5, -0.5), deco);
    // value(0) gives an empty text for a source without extensions, where indexing the list would
    // be out of range.
    const QString badge = source_.extensions.value(0).toUpper();
    const TextStyle badgeStyle = bodyStyle(11, 700, on ? pal.onAccent : pal.muted);
    const QSizeF bs = measureText(badge, badgeStyle);
    // The text plus 6 on the left and right and 2 above and below, matching the offset at which
    // the badge is drawn.
    const QRectF badgeBox(r.left() + 12, r.top() + 12, bs.width() + 12, bs.height() + 4);
    QPainterPath pill;
    pill.addRoundedRect(badgeBox, themeScaledSize(4), themeScaledSize(4));
    p.fillPath(pill, on ? pal.accent : pal.hover);
    drawText(p, badgeBox.topLeft() + QPointF(6, 2), badge, badgeStyle);
    const TextStyle labelStyle = bodyStyle(13, 600, pal.ink);
    const double room = r.width() - 24;
    // Two lines at most, so that a long label leaves room for the extensions at the bottom.
    const QString label = clampToLines(label_, labelStyle, room, 2);
    drawText(p, QPointF(r.left() + 12, badgeBox.bottom() + 8), label, labelStyle, room);
    QString detail = brushSourceExtensionText(source_);
    if (!on) detail += QStringLiteral(" · ") + soon_;
    const TextStyle detailStyle = bodyStyle(11.5, 400, pal.muted);
    const QString shown = elidedLine(detail, detailStyle, room);
    // Placed from the bottom edge up, so the line stays put whether the label takes one line or
    // two.
    drawText(p, QPointF(r.left() + 12, r.bottom() - 12 - measureText(shown, detailStyle).height()), shown, detailStyle);
  }

  BrushImportSource source_;
  QString label_, soon_;
};

// The drop zone: a dashed box with its title and detail, lit while a file is dragged over it.
class DropZone : public QWidget {
 public:
  DropZone(QString title, QString detail, std::function<bool()> lit)
      : title_(std::move(title)), detail_(std::move(detail)), lit_(std::move(lit)) {
    setObjectName(QStringLiteral("brush-import-drop"));
    setAcceptDrops(true);
    setMinimumHeight(110);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = AppPalette::current();
    // Asked at each paint instead of being stored, so whoever changes the answer must also call
    // update() on the zone.
    const bool lit = lit_();
    QPainterPath box;
    const double r = themeScaledSize(12);
    // Drawn 1 px inside the widget, because half of the 1.5 px pen falls outside the path and
    // would be cut off at the edge.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    box.addRoundedRect(area, r, r);
    if (lit) p.fillPath(box, pal.accentPale);
    QPen pen(lit ? pal.accentStrong : pal.lineStrong, 1.5, Qt::DashLine);
    p.setPen(pen);
    p.drawPath(box);
    const TextStyle ts = bodyStyle(14, 600, lit ? pal.ink : pal.inkSoft), ds = bodyStyle(12, 400, pal.muted);
    const QSizeF a = measureText(title_, ts, area.width() - 24), b = measureText(detail_, ds, area.width() - 24);
    // Centres the stack of icon (22), gap (8), title, gap (4) and detail. With an area 108 high, a
    // title of 20 and a detail of 16, top is 19 below the area's edge; the title then starts at
    // top + 30 and the detail at top + 54.
    const double top = area.top() + (area.height() - 22 - 8 - a.height() - 4 - b.height()) / 2;
    paintIcon(p, QRectF(area.center().x() - 11, top, 22, 22), QStringLiteral("dossier"), 22, lit ? pal.accentStrong : pal.muted);
    drawText(p, QPointF(area.left() + 12, top + 30), title_, ts, area.width() - 24, Qt::AlignHCenter);
    drawText(p, QPointF(area.left() + 12, top + 34 + a.height()), detail_, ds, area.width() - 24, Qt::AlignHCenter);
  }

 private:
  QString title_, detail_;
  std::function<bool()> lit_;
};

// One candidate: check mark, sample, name, size and, for a brush imported in part, its notes.
class CandidateRow : public HoverArea {
 public:
  CandidateRow(const BrushFileEntry& entry, QString sizeText, QString partial, QString notes,
               std::function<bool()> selected, std::function<const QImage*()> sample)
      : entry_(entry), sizeText_(std::move(sizeText)), partial_(std::move(partial)), selected_(std::move(selected)),
        sample_(std::move(sample)) {
    setObjectName(QStringLiteral("candidate-") + QString::number(entry.index));
    setLabel(entry.name);
    setFixedHeight(int(kRowHeight));
    // The notes appear only in the tip; the row itself just shows the short "partial" mark.
    if (!notes.isEmpty()) setTip(HoverTipConfig{partial_, {}, notes, std::nullopt});
    setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) { paintRow(p, r, hovered); });
  }

 private:
  void paintRow(QPainter& p, const QRectF& r, bool hovered) {
    const AppPalette& pal = AppPalette::current();
    if (hovered) {
      QPainterPath box;
      box.addRoundedRect(r, themeScaledSize(8), themeScaledSize(8));
      p.fillPath(box, pal.hover);
    }
    const bool on = selected_();
    double x = r.left() + 8;
    paintIcon(p, QRectF(x, r.center().y() - 9, 18, 18), on ? QStringLiteral("valider") : QStringLiteral("caseVide"), 18,
              on ? pal.accentStrong : pal.faint);
    x += 18 + 12;
    const QRectF sampleBox(x, r.center().y() - kSampleBoxHeight / 2, kSampleBoxWidth, kSampleBoxHeight);
    // There is no image until the sample has been rendered, or when rendering failed. The space
    // stays empty, and the name does not shift because x moves on by the full box width either
    // way.
    if (const QImage* image = sample_(); image && !image->isNull()) {
      // Fitted inside the box with its proportions kept, against the left edge: an image of 200 by
      // 100 becomes 80 by 40 in the box of 170 by 40.
      const QSizeF fitted = QSizeF(image->size()).scaled(sampleBox.size(), Qt::KeepAspectRatio);
      p.drawImage(QRectF(sampleBox.left(), sampleBox.center().y() - fitted.height() / 2, fitted.width(), fitted.height()),
                  *image);
    }
    x += kSampleBoxWidth + 12;
    const double right = r.right() - 8;
    const TextStyle nameStyle = bodyStyle(13, 600, pal.ink), sizeStyle = bodyStyle(12, 400, pal.muted);
    const TextStyle partialStyle = bodyStyle(11.5, 500, pal.warning);
    // Icon (16), gap (4) and text, the same 20 the text is shifted by below; 0 means the brush has
    // no notes and the mark is not drawn.
    const double partialWidth = entry_.texts5.isEmpty() ? 0 : 16 + 4 + measureText(partial_, partialStyle).width();
    // The name gives way to the mark. The floor of 20 keeps the width for shortening positive in a
    // narrow row or beside a long mark.
    const double room = std::max(20.0, right - x - partialWidth - 8);
    const QString name = elidedLine(entry_.name, nameStyle, room);
    const QSizeF ns = measureText(name, nameStyle), ss = measureText(sizeText_, sizeStyle);
    const double top = r.center().y() - (ns.height() + 2 + ss.height()) / 2;
    drawText(p, QPointF(x, top), name, nameStyle);
    drawText(p, QPointF(x, top + ns.height() + 2), sizeText_, sizeStyle);
    if (partialWidth > 0) {
      const double px = right - partialWidth;
      paintIcon(p, QRectF(px, r.center().y() - 8, 16, 16), QStringLiteral("alerte"), 16, pal.warning);
      drawText(p, QPointF(px + 20, r.center().y() - measureText(partial_, partialStyle).height() / 2), partial_,
               partialStyle);
    }
  }

  BrushFileEntry entry_;
  QString sizeText_, partial_;
  std::function<bool()> selected_;
  std::function<const QImage*()> sample_;
};

// The text link that selects or clears the candidates together. It knows nothing of the selection:
// refresh gives it its words, and the dialog sets its action.
class ToggleText : public HoverArea {
 public:
  ToggleText() {
    setObjectName(QStringLiteral("brush-import-toggle"));
    setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
      const TextStyle s = bodyStyle(12.5, 600, hovered ? themeAccentColour() : AppPalette::current().accentStrong);
      drawText(p, QPointF(r.right() - measureText(text_, s).width(), r.top()), text_, s);
    });
  }
  void setText(const QString& text) {
    text_ = text;
    setLabel(text);
    // toSize() rounds to the nearest pixel and may round down, so the extra 2 keep the last glyph
    // from being cut. The colour plays no part in measuring.
    setFixedSize(measureText(text, bodyStyle(12.5, 600, Qt::black)).toSize() + QSize(2, 2));
    update();
  }
  QString text() const { return text_; }

 private:
  QString text_;
};

QString errorTextOf(std::exception_ptr error) { return errorText(error); }

}  // namespace

// Finds the kind of failure inside the engine's error text and gives the message for it.
// "AnyhowException(corrupt: bad header)" is cut to "corrupt: bad header)", which starts with
// "corrupt" and so uses the text brush_import_error_corrupt.
QString brushImportErrorText(const UiText& texts, const QString& error) {
  QString text = error;
  const QString wrapper = QStringLiteral("AnyhowException(");
  if (const qsizetype at = text.lastIndexOf(wrapper); at >= 0) text = text.mid(at + wrapper.size());
  static const char* const kinds[] = {"not_recognised", "unsupported_version", "corrupt", "empty", "io"};
  for (const char* kind : kinds) {
    const QString k = QString::fromLatin1(kind);
    // Away from the start a kind counts only with its colon, so a word such as "empty" in the
    // middle of a sentence is not taken for one. If several kinds occur, the first in the table
    // wins.
    if (text.startsWith(k) || text.contains(k + QStringLiteral(":")))
      return texts.text(QStringLiteral("brush_import_error_") + k);
  }
  // A text with none of the kinds is told as a read or write failure, so the user gets a message
  // in any case.
  return texts.text(QStringLiteral("brush_import_error_io"));
}

QString brushImportNoteText(const UiText& texts, const QString& code) {
  // The 8 is the length of "unknown:" and the 9 below that of "tip_kind:"; "unknown:grain" puts
  // "grain" into the message.
  if (code.startsWith(QStringLiteral("unknown:")))
    return texts.text(QStringLiteral("brush_import_note_unknown"), {{QStringLiteral("name"), code.mid(8)}});
  if (code.startsWith(QStringLiteral("tip_kind:")))
    return texts.text(QStringLiteral("brush_import_note_tip_kind"), {{QStringLiteral("name"), code.mid(9)}});
  const QString key = QStringLiteral("brush_import_note_") + code;
  const QString found = texts.text(key);
  // Getting the key itself back is taken to mean that the table has no such text; the bare code is
  // then shown in its place.
  return found == key ? code : found;
}

QString brushImportSoftwareLabel(const UiText& texts, const QString& kind) {
  if (kind == QStringLiteral("photoshop")) return texts.text(QStringLiteral("brush_import_photoshop"));
  if (kind == QStringLiteral("clip_studio")) return texts.text(QStringLiteral("brush_import_clip_studio"));
  // A kind without a label of its own is shown as it came.
  return kind;
}

// The widgets made while the base class is being constructed, when the dialog's own members do not
// exist yet. The struct carries them over to the constructor's body and later to refresh. The
// dialog owns the struct, but the widgets belong to their Qt parents.
struct BrushImportDialog::Parts {
  QWidget* body = nullptr;
  QStackedWidget* pages = nullptr;
  ErrorBanner* chooseBanner = nullptr;
  ErrorBanner* reviewBanner = nullptr;
  QList<SourceTile*> tiles;
  TextView* found = nullptr;
  QWidget* rowsBox = nullptr;
  QVBoxLayout* rowsLayout = nullptr;
  SecondaryButton* cancel = nullptr;
  SecondaryButton* back = nullptr;
  PrimaryButton* import = nullptr;
  QWidget* actions = nullptr;
};

// Hands over to the second constructor so that the Parts exist before the arguments of the base
// class are worked out.
BrushImportDialog::BrushImportDialog(Options options, QWidget* parent)
    : BrushImportDialog(options, new Parts, parent) {}

BrushImportDialog::BrushImportDialog(Options options, Parts* parts, QWidget* parent)
    : AppDialog(
          [&] {
            // This function runs before AppDialog is constructed, so it must use only the
            // arguments: no member, no t(), and no action that captures this. Those follow in the
            // constructor's body.
            const UiText& texts = options.texts;
            const AppPalette& pal = AppPalette::current();
            parts->body = new QWidget;
            auto* column = new QVBoxLayout(parts->body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            // The order in which pages are added is their index: 0 choose, 1 reading, 2 review.
            // The constructor's body and refresh rely on these numbers.
            parts->pages = new QStackedWidget;
            column->addWidget(parts->pages);

            auto* choose = new QWidget;
            auto* c = new QVBoxLayout(choose);
            c->setContentsMargins(0, 0, 0, 0);
            c->setSpacing(14);
            c->addWidget(new TextView(texts.text(QStringLiteral("brush_import_lead")), bodyStyle(14, 400, pal.inkSoft)));
            parts->chooseBanner = new ErrorBanner;
            c->addWidget(parts->chooseBanner);
            auto* grid = new QGridLayout;
            grid->setSpacing(int(kTileGap));
            int i = 0;
            for (const BrushImportSource& source : brushSources()) {
              auto* tile = new SourceTile(source, texts.text(source.textKey), texts.text(QStringLiteral("brush_import_soon")));
              parts->tiles.append(tile);
              // Three tiles to a row: the fifth source, with i = 4, goes to row 1, column 1.
              grid->addWidget(tile, i / 3, i % 3);
              ++i;
            }
            for (int col = 0; col < 3; ++col) grid->setColumnStretch(col, 1);
            c->addLayout(grid);
            parts->pages->addWidget(choose);

            auto* reading = new QWidget;
            auto* r = new QVBoxLayout(reading);
            r->setContentsMargins(0, 30, 0, 30);
            r->setSpacing(14);
            auto* readingText = new TextView(texts.text(QStringLiteral("brush_import_reading")), bodyStyle(14, 500, pal.inkSoft));
            readingText->setAlignment(Qt::AlignHCenter);
            r->addWidget(readingText);
            auto* bar = new IndeterminateBar;
            bar->setFixedWidth(260);
            r->addWidget(bar, 0, Qt::AlignHCenter);
            parts->pages->addWidget(reading);

            auto* review = new QWidget;
            auto* v = new QVBoxLayout(review);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(12);
            parts->reviewBanner = new ErrorBanner;
            v->addWidget(parts->reviewBanner);
            parts->pages->addWidget(review);

            // Made here without a parent; the constructor's body puts them into the review page,
            // after the name field.
            parts->found = new TextView(QString(), bodyStyle(12.5, 500, pal.muted));
            parts->rowsBox = new QWidget;
            parts->rowsLayout = new QVBoxLayout(parts->rowsBox);
            parts->rowsLayout->setContentsMargins(0, 0, 0, 0);
            parts->rowsLayout->setSpacing(2);

            parts->actions = new QWidget;
            auto* row = new QHBoxLayout(parts->actions);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(10);
            parts->cancel = new SecondaryButton({texts.text(QStringLiteral("brush_import_cancel")), {}, {}, false});
            parts->back = new SecondaryButton({texts.text(QStringLiteral("brush_import_back")), {}, {}, false});
            parts->import = new PrimaryButton({texts.text(QStringLiteral("brush_import_do"), {{QStringLiteral("n"), 0}}), {}, {}, false, false});
            row->addWidget(parts->cancel);
            row->addWidget(parts->back);
            row->addWidget(parts->import);

            return AppDialog::Options{texts.text(QStringLiteral("brush_import_title")),
                                      texts.text(QStringLiteral("brush_import_eyebrow")),
                                      [] {},
                                      texts.text(QStringLiteral("close")),
                                      parts->body,
                                      {parts->actions},
                                      double(kChooseWidth)};
          }(),
          parent),
      options_(std::move(options)),
      parts_(parts) {
  if (!options_.brushesFolder) options_.brushesFolder = [] { return brushesFolder(); };
  if (!options_.colour) options_.colour = [] { return 0xFF000000u; };
  cancel_ = parts_->cancel;
  back_ = parts_->back;
  import_ = parts_->import;
  // The buttons got their labels earlier without an action; now that the dialog exists, the
  // actions can capture it.
  cancel_->setOptions({t(QStringLiteral("brush_import_cancel")), {}, [this] { close(); }, false});
  back_->setOptions({t(QStringLiteral("brush_import_back")), {}, [this] { backToChoose(); }, false});
  if (DialogCloseButton* button = header()->closeButton()) button->setAction([this] { close(); });

  // The choose page: tiles run their source, the drop zone reads what is dropped.
  auto* choose = static_cast<QVBoxLayout*>(parts_->pages->widget(0)->layout());
  for (SourceTile* tile : parts_->tiles) {
    // A source that is not enabled gets no action, so its tile does nothing when tapped.
    if (!tile->source().enabled) continue;
    const BrushImportSource source = tile->source();
    tile->setAction([this, source] { startDetached(pickFile(source)); });
  }
  dropZone_ = new DropZone(t(QStringLiteral("brush_import_drop")), t(QStringLiteral("brush_import_drop_detail")),
                           [this] { return dragOver_; });
  // The zone accepts drops but handles no drag events itself; the dialog's eventFilter does that,
  // as it holds the state they change.
  dropZone_->installEventFilter(this);
  choose->addWidget(dropZone_);

  // The review page: the set's name, the count and the toggle, the candidates.
  auto* review = static_cast<QVBoxLayout*>(parts_->pages->widget(2)->layout());
  setName_ = new AppTextField({1, false, QString(), false, false, kSetNameLength, {}});
  setName_->setObjectName(QStringLiteral("brush-import-set-name"));
  review->addWidget(new FieldBlock(t(QStringLiteral("brush_import_set_name")), setName_));
  auto* line = new QWidget;
  auto* lineRow = new QHBoxLayout(line);
  lineRow->setContentsMargins(0, 0, 0, 0);
  lineRow->addWidget(parts_->found, 1, Qt::AlignVCenter);
  auto* toggle = new ToggleText;
  // Kept under its base type, because ToggleText is local to this source file; refresh casts it
  // back to set the text.
  toggle_ = toggle;
  toggle_->setAction([this] { toggleAll(); });
  lineRow->addWidget(toggle_, 0, Qt::AlignVCenter);
  review->addWidget(line);
  review->addWidget(parts_->rowsBox);
  refresh();
}

BrushImportDialog::~BrushImportDialog() {
  // However the dialog goes, the engine drops the file it was reading.
  try {
    // An exception that left a destructor would end the program, so a failure here is dropped.
    engineDiscardBrushImport();
  } catch (...) {
  }
  // Frees the struct alone; Qt deletes the widgets it points to along with their parents.
  delete parts_;
}

HoverArea* BrushImportDialog::sourceTile(const QString& id) const {
  for (SourceTile* tile : parts_->tiles)
    if (tile->source().id == id) return tile;
  return nullptr;
}

HoverArea* BrushImportDialog::candidateRow(quint32 index) const {
  // Looks for the object name that CandidateRow gives itself, so both places must form it alike.
  // Gives null when there is no such row.
  return findChild<HoverArea*>(QStringLiteral("candidate-") + QString::number(index));
}

bool BrushImportDialog::isShown() const {
  // Looks for the nearest route among the ancestors. A route that is closing counts as not shown
  // although the dialog still exists, so work that ends during the closing does not change it any
  // more.
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (auto* route = qobject_cast<DialogRoute*>(p)) return !route->isClosing();
  return true;  // not (yet) in a route: shown on its own
}

void BrushImportDialog::close() {
  // While an import runs, a request to close is ignored; runImport closes the dialog itself once
  // it has the set.
  if (step_ == BrushImportStep::importing) return;
  closeDialog(this);
}

void BrushImportDialog::fail(const QString& error) {
  // Writes to the journal only. The caller sets error_ and the step, because those may be touched
  // only while the dialog is still there.
  Journal::instance().warn(kTag, error);
}

// Looks at the file's kind, reads it, then opens the review. Each failure goes to the journal and
// leaves the dialog on the choosing page with a message. The path is taken by value because the
// coroutine needs it beyond the caller's return.
QCoro::Task<> BrushImportDialog::readFile(QString path) {
  QPointer<BrushImportDialog> self(this);
  std::optional<QString> kind;
  try {
    // Runs before the first wait and before step_ changes, so a file of the wrong kind never
    // brings up the reading page.
    kind = engineBrushFileKind(path);
  } catch (...) {
    // Whatever stops the engine looking at the file is the banner's to tell, not the crash handler's.
    const QString error = errorTextOf(std::current_exception());
    fail(error);
    error_ = brushImportErrorText(options_.texts, error);
    refresh();
    co_return;
  }
  if (!kind) {
    // The journal gets the path; the user sees just the general message.
    fail(QStringLiteral("not_recognised: ") + path);
    error_ = t(QStringLiteral("brush_import_error_not_recognised"));
    refresh();
    co_return;
  }
  step_ = BrushImportStep::reading;
  error_.reset();
  refresh();
  std::optional<BrushFileInspection> read;
  QString failure;
  try {
    auto reading = engineReadBrushFile(path);
    read = co_await std::move(reading);
  } catch (...) {
    failure = errorTextOf(std::current_exception());
  }
  // No result means the read threw: the catch above only notes the text, and the failure is dealt
  // with here.
  if (!read) {
    fail(failure);
    if (!self || !self->isShown()) co_return;
    step_ = BrushImportStep::choose;
    error_ = brushImportErrorText(options_.texts, failure);
    refresh();
    co_return;
  }
  // The dialog may have been closed or destroyed during the wait, so no member may be touched
  // before this check.
  if (!self || !self->isShown()) co_return;
  scan_ = *read;
  // A new number tells a sample loop still running for an earlier scan to stop.
  ++scanNumber_;
  selection_.clear();
  // The review starts with all candidates selected; the user takes out what is not wanted.
  for (const BrushFileEntry& entry : scan_->brushes) selection_.insert(entry.index);
  setName_->setText(scan_->suggestedName);
  step_ = BrushImportStep::review;
  // The rows come before refresh, which sets whether they are enabled and makes the route place
  // the dialog at its new size.
  buildRows();
  refresh();
  startDetached(renderCandidatePreviews(*scan_));
}

QCoro::Task<> BrushImportDialog::pickFile(BrushImportSource source) {
  QPointer<BrushImportDialog> self(this);
  try {
    auto picking = fileSelector().openFile({FileTypeGroup{t(source.textKey), source.extensions, QStringLiteral("public.data")}});
    const std::optional<QString> path = co_await std::move(picking);
    // No path means the user cancelled the selector, which is no error and leaves the page as it
    // was.
    if (!path || !self) co_return;
    auto reading = self->readFile(*path);
    co_await std::move(reading);
  } catch (...) {
    const QString error = errorTextOf(std::current_exception());
    Journal::instance().warn(kTag, error);
    // The failure is in the journal by now; the banner is changed only if there is still a dialog
    // to show it.
    if (self && self->isShown()) {
      self->error_ = brushImportErrorText(self->options_.texts, error);
      self->refresh();
    }
  }
}

// Renders the samples one by one while the user already works in the review. It gets its own copy
// of the scan, because scan_ can be reset or replaced during a wait.
QCoro::Task<> BrushImportDialog::renderCandidatePreviews(BrushFileInspection scan) {
  QPointer<BrushImportDialog> self(this);
  // The scan these samples are for: a file read since, or back to the choice, ends the loop.
  const quint64 number = scanNumber_;
  for (const BrushFileEntry& entry : scan.brushes) {
    // Checked before each sample, as a frame has passed since the last one and any of these may
    // have changed.
    if (!self || !self->isShown() || !self->scan_ || self->scanNumber_ != number) co_return;
    const quint32 colour = self->options_.colour();
    try {
      // The call names a brush by index only, so it concerns the file the engine holds at that
      // moment. The number check above keeps an old loop from asking for brushes of another file.
      const RawImage raw = engineBrushTipImage(qint32(entry.index), kSampleWidth, kSampleHeight, qint32(colour));
      QImage image = imageFromRaw(raw);
      self->samples_.insert(entry.index, std::move(image));
      if (QWidget* row = self->candidateRow(entry.index)) row->update();
    } catch (...) {
      // A sample that fails leaves its own row without a picture; the loop goes on with the next.
      Journal::instance().warn(kTag, QStringLiteral("preview ") + QString::number(entry.index) + QStringLiteral(": ") +
                                         errorTextOf(std::current_exception()));
    }
    // One sample a frame: the list stays responsive while the rest come.
    auto frame = nextFrame();
    co_await std::move(frame);
  }
}

QCoro::Task<> BrushImportDialog::runImport() {
  // Needs a scan and at least one chosen brush, and a second tap while an import is running does
  // nothing.
  if (!scan_ || selection_.isEmpty() || step_ == BrushImportStep::importing) co_return;
  QPointer<BrushImportDialog> self(this);
  step_ = BrushImportStep::importing;
  refresh();
  // A copy, so that the list stays valid whatever happens to scan_ in the meantime.
  const BrushFileInspection scan = *scan_;
  try {
    const QString folder = options_.brushesFolder();
    const QString typed = setName_->text().trimmed();
    // A name that is empty or only spaces falls back to the one suggested by the file.
    const QString name = typed.isEmpty() ? scan.suggestedName : typed;
    QList<quint32> indexes;
    // Goes through the scan and not the selection, so the indexes are sent in the order of the
    // scan.
    for (const BrushFileEntry& entry : scan.brushes)
      if (selection_.contains(entry.index)) indexes.append(entry.index);
    auto importing = engineImportBrushes(folder, name, indexes);
    const ImportedBrushSet set = co_await std::move(importing);
    // Done before the dialog is looked at: the engine has finished the import, so the set enters
    // the library even if the dialog has gone.
    BrushLibrary::instance().replaceOrAddSet(set);
    Journal::instance().info(kTag, QString::number(set.brushes.size()) + QStringLiteral(" brushes from ") + set.source);
    // The value must hold an ImportedBrushSet, the type showBrushImportDialog waits for.
    if (self && self->isShown()) closeDialogWith(self, std::any(set));
  } catch (...) {
    const QString error = errorTextOf(std::current_exception());
    Journal::instance().warn(kTag, error);
    if (self && self->isShown()) {
      // Back to the review with scan, name and selection untouched, so the user can try again at
      // once.
      self->step_ = BrushImportStep::review;
      self->error_ = brushImportErrorText(self->options_.texts, error);
      self->refresh();
    }
  }
}

void BrushImportDialog::backToChoose() {
  if (step_ == BrushImportStep::importing) return;
  // If the engine fails to discard, that is journalled and the dialog goes back all the same.
  try {
    engineDiscardBrushImport();
  } catch (...) {
    Journal::instance().warn(kTag, errorTextOf(std::current_exception()));
  }
  scan_.reset();
  // Ends a sample loop that is still running for the scan just dropped.
  ++scanNumber_;
  error_.reset();
  // Samples are stored by index, and the next file may use the same indexes for other brushes.
  samples_.clear();
  selection_.clear();
  step_ = BrushImportStep::choose;
  // With no scan left, this just takes the old rows away.
  buildRows();
  refresh();
}

void BrushImportDialog::toggleCandidate(quint32 index) {
  if (step_ != BrushImportStep::review) return;
  // remove() tells whether the index was there: if so it is now out, otherwise it is put in.
  if (!selection_.remove(index)) selection_.insert(index);
  if (QWidget* row = candidateRow(index)) row->update();
  refresh();
}

void BrushImportDialog::toggleAll() {
  if (!scan_ || step_ != BrushImportStep::review) return;
  // Clears only a full selection: with 3 of 5 chosen the first tap selects all 5 and the next one
  // none.
  const bool all = qsizetype(selection_.size()) == scan_->brushes.size();
  selection_.clear();
  if (!all)
    for (const BrushFileEntry& entry : scan_->brushes) selection_.insert(entry.index);
  for (HoverArea* row : rows_) row->update();
  refresh();
}

void BrushImportDialog::buildRows() {
  // deleteLater() leaves the deletion to the event loop, so the rows still exist for a moment;
  // emptying rows_ at once keeps refresh and toggleAll away from them.
  for (HoverArea* row : rows_) row->deleteLater();
  rows_.clear();
  if (!scan_) return;
  for (const BrushFileEntry& entry : scan_->brushes) {
    QStringList notes;
    for (const QString& code : entry.texts5) notes << brushImportNoteText(options_.texts, code);
    // Copied for the functions below, which live as long as the row, whereas entry refers into a
    // scan that may be replaced.
    const quint32 index = entry.index;
    auto* row = new CandidateRow(
        entry, t(QStringLiteral("brush_import_px"), {{QStringLiteral("n"), qint64(std::llround(entry.value3))}}),
        t(QStringLiteral("brush_import_partial")), notes.join(QStringLiteral(" · ")),
        [this, index] { return selection_.contains(index); },
        [this, index]() -> const QImage* {
          auto it = samples_.constFind(index);
          // Points into samples_, so it holds only until that changes; paintRow draws from it at
          // once and does not keep it.
          return it == samples_.constEnd() ? nullptr : &*it;
        });
    row->setAction([this, index] { toggleCandidate(index); });
    parts_->rowsLayout->addWidget(row);
    rows_.append(row);
  }
}

// Brings the widgets in line with step_, error_, selection_ and scan_. It changes none of these,
// so it can be called after any change of state, and as often as needed.
void BrushImportDialog::refresh() {
  // Importing shows the review page too, with its controls blocked.
  const bool reviewing = step_ == BrushImportStep::review || step_ == BrushImportStep::importing;
  parts_->pages->setCurrentIndex(step_ == BrushImportStep::choose ? 0 : step_ == BrushImportStep::reading ? 1 : 2);
  // The stack takes the height of the page shown, not of the tallest.
  for (int i = 0; i < parts_->pages->count(); ++i)
    parts_->pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                            i == parts_->pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  // The two banners share one error_, and only the one on the page being shown gets it.
  parts_->chooseBanner->setMessage(step_ == BrushImportStep::choose ? error_ : std::nullopt);
  parts_->reviewBanner->setMessage(reviewing ? error_ : std::nullopt);
  header()->setTitle(t(reviewing ? QStringLiteral("brush_import_review_title") : QStringLiteral("brush_import_title")));
  setFrameWidth(reviewing ? kReviewWidth : kChooseWidth);
  if (DialogCloseButton* button = header()->closeButton()) button->setVisible(step_ != BrushImportStep::importing);

  cancel_->setVisible(!reviewing);
  back_->setVisible(reviewing);
  // Set anew each time because the action depends on the step: an empty one makes the button do
  // nothing while an import runs.
  back_->setOptions({t(QStringLiteral("brush_import_back")), {},
                     step_ == BrushImportStep::importing ? PressableArea::Action() : [this] { backToChoose(); }, false});
  import_->setVisible(reviewing);
  const qsizetype chosen = selection_.size();
  // The label carries the number chosen, and with none chosen the button has no action; runImport
  // checks for the same case.
  import_->setOptions({t(QStringLiteral("brush_import_do"), {{QStringLiteral("n"), qint64(chosen)}}), {},
                       chosen > 0 ? PressableArea::Action([this] { startDetached(runImport()); }) : PressableArea::Action(),
                       step_ == BrushImportStep::importing, false});
  if (scan_) {
    const qsizetype n = scan_->brushes.size();
    const QString software = brushImportSoftwareLabel(options_.texts, scan_->text1);
    parts_->found->setText(n == 1 ? t(QStringLiteral("brush_import_found_one"), {{QStringLiteral("software"), software}})
                                  : t(QStringLiteral("brush_import_found"),
                                      {{QStringLiteral("n"), qint64(n)}, {QStringLiteral("software"), software}}));
    // Names what the next tap will do, by the same comparison toggleAll makes: clear when all are
    // chosen, otherwise select all.
    static_cast<ToggleText*>(toggle_)->setText(t(chosen == n ? QStringLiteral("brush_import_none") : QStringLiteral("brush_import_all")));
  }
  // Candidates can be changed in the review only, not while their import is running.
  for (HoverArea* row : rows_) row->setEnabled(step_ == BrushImportStep::review);
  dropZone_->update();
  // Page and width may have changed, so the route has to place the dialog again. During
  // construction the parent need not be a route, and the cast then gives null.
  if (auto* route = qobject_cast<DialogRoute*>(parentWidget())) route->place();
}

bool BrushImportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dropZone_) {
    switch (event->type()) {
      case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // Only a drag that carries URLs is accepted and lights the zone; another kind, such as
        // plain text, is swallowed without being accepted.
        if (drag->mimeData()->hasUrls()) {
          drag->acceptProposedAction();
          dragOver_ = true;
          dropZone_->update();
        }
        return true;
      }
      case QEvent::DragLeave:
        dragOver_ = false;
        dropZone_->update();
        return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // No DragLeave follows a drop, so the light has to be put out here as well.
        dragOver_ = false;
        dropZone_->update();
        const QList<QUrl> urls = drop->mimeData()->urls();
        // A file dropped during another step is ignored, so it cannot start a second read beside
        // the first.
        if (urls.isEmpty() || step_ != BrushImportStep::choose) return true;
        drop->acceptProposedAction();
        // Of several dropped files only the first is read.
        startDetached(readFile(QDir::toNativeSeparators(urls.first().toLocalFile())));
        return true;
      }
      default: break;
    }
  }
  return AppDialog::eventFilter(watched, event);
}

QCoro::Task<std::optional<ImportedBrushSet>> showBrushImportDialog(QWidget* context, BrushImportDialog::Options options) {
  // The function takes options by reference, which holds because this coroutine keeps its own copy
  // until the dialog has closed.
  auto showing = showAppDialog<ImportedBrushSet>(
      context, [&]() -> QWidget* { return new BrushImportDialog(options); }, false);
  co_return co_await std::move(showing);
}

// Opens the dialog without making the caller wait, and reports the first brush of an imported set
// through chooseBrush.
void startBrushImport(QWidget* context, BrushImportDialog::Options options, std::function<void(QString brushId)> chooseBrush) {
  QPointer<QWidget> where(context);
  if (!where) return;
  startDetachedCall([where, options = std::move(options), chooseBrush = std::move(chooseBrush)]() -> QCoro::Task<> {
    // The context is watched through a QPointer, so a widget destroyed before this runs ends the
    // call without a dialog.
    if (!where) co_return;
    auto showing = showBrushImportDialog(where, options);
    const std::optional<ImportedBrushSet> set = co_await std::move(showing);
    // Closing without an import gives no set, and a set may hold no brushes; chooseBrush is called
    // in neither case, and it may itself be left empty.
    if (set && !set->brushes.isEmpty() && chooseBrush) chooseBrush(set->brushes.first().id);
  });
}

}  // namespace quvrel
