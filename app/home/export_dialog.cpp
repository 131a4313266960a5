/*
 * Shows the export dialog, previews the chosen settings and writes the result through the engine.
 * Changes that affect the output go through applyChange, which updates the shared ExportModel,
 * normalises it, brings the widgets in line in refresh and schedules a new preview. Preview and
 * export run as coroutines, so after a wait they test a guarded pointer before touching the dialog
 * again. startExport runs the prepare step, copies the settings, asks for a destination and then
 * writes, and closeIfIdle refuses to close while running_ is set. openExportDialog decides between
 * a project and a loose sheet and supplies the prepare step that saves open work.
 */
#include "home/export_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/app_preferences.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "core/file_selector.h"
#include "core/journal.h"
#include "home/export_run.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/flow_layout.h"
#include "kit/labelled_field.h"
#include "kit/large_dialog_frame.h"
#include "kit/number_stepper.h"
#include "kit/text_block.h"
#include "kit/themed_check_box.h"
#include "kit/themed_scroll_bar.h"
#include "kit/value_slider.h"

namespace quvrel {

namespace {

// The wide gap lies between columns side by side, the narrow one between the same columns stacked;
// placeColumns switches between them.
constexpr int kColumnGapWide = 28, kColumnGapNarrow = 20;

// The order here is the order of the format chips. refresh takes out of the row the ones that
// formatsFor does not offer for the current scope.
const QStringList& allFormats() {
  static const QStringList formats{QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("tiff"),
                                   QStringLiteral("psd"), QStringLiteral("svg"),  QStringLiteral("pdf"),
                                   QStringLiteral("cbz")};
  return formats;
}

// The row is returned without a parent, so the caller has to put it in a layout. refresh later
// finds this row again through parentWidget of the first item.
QWidget* wrapRow(const std::vector<QWidget*>& items, int horizontal = 8, int vertical = 8) {
  auto* row = new QWidget;
  auto* flow = new FlowLayout(row, horizontal, vertical);
  for (QWidget* w : items) flow->addWidget(w);
  return row;
}

// An engine failure is reported and leaves projectInfo or sheetSize unset instead of escaping, so
// the dialog can still be built.
ExportModelInput modelInputOf(const ExportDialogInput& input) {
  ExportModelInput m;
  // Stays true even when reading the project info below fails, so code that needs page data has to
  // test projectInfo itself.
  m.hasProject = input.project.has_value();
  m.panelId = input.panelId;
  m.pageId = input.pageId;
  if (input.project) {
    try {
      m.projectInfo = engineProjectInfo(*input.project);
    } catch (...) {
      reportError(QStringLiteral("export"), std::current_exception());
    }
  } else if (input.sheet) {
    try {
      m.sheetSize = QSize(int(engineCanvasWidth(*input.sheet)), int(engineCanvasHeight(*input.sheet)));
    } catch (...) {
      reportError(QStringLiteral("export"), std::current_exception());
    }
  }
  return m;
}

// Shows the given items of a wrapping row, in order, and takes the others out of it, so that a
// hidden choice leaves no gap.
void showInRow(QWidget* row, const std::vector<std::pair<QWidget*, bool>>& items) {
  QLayout* layout = row ? row->layout() : nullptr;
  if (!layout) return;
  std::vector<QWidget*> wanted, present;
  for (const auto& [widget, shown] : items)
    if (shown) wanted.push_back(widget);
  for (int i = 0; i < layout->count(); ++i) present.push_back(layout->itemAt(i)->widget());
  // Done before the early return below, because the layout can already match while a widget's
  // visibility does not.
  for (const auto& [widget, shown] : items) widget->setVisible(shown);
  // refresh runs on slider changes too, so a row that already holds the wanted widgets in order is
  // left alone and not laid out again.
  if (wanted == present) return;
  while (QLayoutItem* item = layout->takeAt(0)) delete item;
  // Deleting a layout item does not delete its widget. The widgets taken out stay children of the
  // row and can be added again here at a later call.
  for (QWidget* widget : wanted) layout->addWidget(widget);
  layout->invalidate();
  // Places the items at once in the row's present rectangle. updateGeometry then tells the parent
  // layout that the row may need another height, since fewer chips can wrap into fewer lines.
  layout->setGeometry(row->contentsRect());
  row->updateGeometry();
}

void deleteWritten(const QStringList& written) {
  for (const QString& path : written) QFile::remove(path);  // one failure does not stop the others
}

}  // namespace

// The framed preview box: a placeholder text, or the picture fitted in it with a soft shadow and,
// for a transparent export, a checkerboard behind it.
class PreviewBox : public QWidget {
 public:
  explicit PreviewBox(QWidget* parent) : QWidget(parent) {}
  // The side margin keeps the picture clear of the page arrows: refresh passes 52 when pages can
  // be browsed and 22 otherwise.
  void setInputs(const QImage& picture, const QString& placeholder, bool checkerboard, int sideMargin) {
    picture_ = picture;
    placeholder_ = placeholder;
    checkerboard_ = checkerboard;
    side_ = sideMargin;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the one pixel wide outline on whole pixels, so it is not smeared
    // over two or cut at the edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(pal.line, 1));
    p.setBrush(pal.sunken);
    p.drawRoundedRect(frame, 10, 10);
    const QRectF inner = QRectF(rect()).adjusted(side_, 22, -side_, -22);
    // Also guards the scale below: a null picture would divide by zero, and a box smaller than its
    // margins would give a negative size.
    if (picture_.isNull() || inner.width() <= 0 || inner.height() <= 0) {
      p.setPen(pal.muted);
      p.setFont(kitTextStyle(13, 400, pal.muted).font());
      p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, placeholder_);
      return;
    }
    // The smaller ratio fits the whole picture and may also enlarge it. A 400 by 600 picture in an
    // inner area of 300 by 300 gets min(0.75, 0.5) = 0.5 and is drawn 200 by 300.
    const double scale = std::min(inner.width() / picture_.width(), inner.height() / picture_.height());
    const QSizeF shown(picture_.width() * scale, picture_.height() * scale);
    const QRectF target(inner.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
    QColor shadow = pal.ink;
    shadow.setAlphaF(0.14);
    p.fillRect(target.translated(0, 3), shadow);
    if (checkerboard_) {
      const int cell = 8;
      p.save();
      // Cells are drawn whole, so the last column and row can overrun the picture. For a target 20
      // wide, three cells cover 24 and the clip cuts off the last 4. The restore below lifts the
      // clip again.
      p.setClipRect(target);
      for (int y = 0; y * cell < target.height(); ++y)
        for (int x = 0; x * cell < target.width(); ++x)
          p.fillRect(QRectF(target.left() + x * cell, target.top() + y * cell, cell, cell),
                     (x + y) % 2 ? QColor(0xDD, 0xDD, 0xDD) : QColor(Qt::white));
      p.restore();
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture_);
  }

 private:
  QImage picture_;
  QString placeholder_;
  bool checkerboard_ = false;
  int side_ = 22;
};

// A thin bar with fully curved ends, filled to a fraction.
class ProgressTrack : public QWidget {
 public:
  explicit ProgressTrack(QWidget* parent) : QWidget(parent) { setFixedHeight(6); }
  // Values outside 0 to 1 are clamped, so paintEvent can multiply by the fraction without checking
  // it.
  void setFraction(double f) {
    fraction_ = std::clamp(f, 0.0, 1.0);
    update();
  }
  double fraction() const { return fraction_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& pal = AppPalette::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.sunken);
    const double r = height() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
    if (fraction_ > 0) {
      p.setBrush(pal.accentStrong);
      // The filled part is at least as wide as the bar is high, so its round ends keep their
      // shape. At height 6 and width 200, a fraction of 0.01 gives 2 pixels, and 6 are drawn.
      p.drawRoundedRect(QRectF(0, 0, std::max(double(height()), width() * fraction_), height()), r, r);
    }
  }

 private:
  double fraction_ = 0;
};

// model_ is built from input_, so input_ has to be declared before it in the class: members are
// initialised in declaration order. The preview, options and footer are all built before the first
// refresh, because refresh touches widgets in each of them.
ExportDialog::ExportDialog(ExportDialogInput input, QWidget* parent)
    : QWidget(parent), input_(std::move(input)), model_(modelInputOf(input_)) {
  setWindowTitle(windowTitleText());
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const AppPalette& pal = AppPalette::current();
  auto* header = new QWidget(this);
  auto* headerLayout = new QVBoxLayout(header);
  // The wide right margin leaves room for the close button, which floats over the header.
  headerLayout->setContentsMargins(28, 24, 64, 12);
  headerLayout->setSpacing(4);
  headerLayout->addWidget(new TextView(t(QStringLiteral("menu_file")).toUpper(), kitTextStyle(11, 600, pal.muted), header));
  headerLayout->addWidget(new TextView(t(QStringLiteral("export_title")), kitTextStyle(22, 600, pal.ink), header));
  column->addWidget(header);

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  useThemedScrollBars(scroll_);
  body_ = new QWidget;
  bodyLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, body_);
  bodyLayout_->setContentsMargins(28, 8, 28, 12);
  bodyLayout_->setSpacing(kColumnGapWide);
  buildPreviewColumn();
  buildOptionsColumn();
  bodyLayout_->addWidget(previewColumn_, 0, Qt::AlignTop);
  bodyLayout_->addWidget(optionsColumn_, 1, Qt::AlignTop);
  scroll_->setWidget(body_);
  // The surface of the frame shows through, as under the header and the footer.
  scroll_->viewport()->setAutoFillBackground(false);
  body_->setAutoFillBackground(false);
  column->addWidget(scroll_, 1);
  buildFooter();

  QPointer<ExportDialog> self(this);
  // The button is in no layout. resizeEvent keeps it in the top right corner, and raise puts it
  // above the header.
  close_ = new DialogCloseButton(t(QStringLiteral("close")), [self] { if (self) self->closeIfIdle(); }, this);
  close_->raise();
  // The starting choices have to fit together before refresh shows them and before the first
  // preview request is built from them.
  model_.normaliseChoices();
  refresh();
  launch(&ExportDialog::refreshPreview);
}

ExportDialog::~ExportDialog() = default;

QString ExportDialog::windowTitleText() const { return QStringLiteral("Quvrel · ") + t(QStringLiteral("export_title")); }

// Starts a member coroutine without waiting for it. The guarded pointer covers a dialog destroyed
// before the call begins. After that the member runs on a plain this, so it has to keep its own
// QPointer and test it after each co_await before using members.
void ExportDialog::launch(QCoro::Task<> (ExportDialog::*member)()) {
  QPointer<ExportDialog> self(this);
  startDetachedCall([self, member]() -> QCoro::Task<> {
    if (!self) co_return;
    auto running = ((*self).*member)();
    co_await std::move(running);
  });
}

// The picture box, the phone and the two arrows are placed by hand inside previewArea_, while the
// caption, the hint and the phone row below it are in the column's layout.
void ExportDialog::buildPreviewColumn() {
  const AppPalette& pal = AppPalette::current();
  QPointer<ExportDialog> self(this);
  previewColumn_ = new QWidget(body_);
  auto* layout = new QVBoxLayout(previewColumn_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  previewArea_ = new QWidget(previewColumn_);
  box_ = new PreviewBox(previewArea_);
  phone_ = new PhonePreview(previewArea_);
  phone_->hide();
  previous_ = new PageArrowButton(t(QStringLiteral("export_prev_page")), QStringLiteral("retour"),
                                  [self] { if (self) self->stepPreview(-1); }, previewArea_);
  next_ = new PageArrowButton(t(QStringLiteral("export_next_page")), QStringLiteral("suivant"),
                              [self] { if (self) self->stepPreview(1); }, previewArea_);
  // The children of this area have no layout, so eventFilter watches its resize events and
  // positions them.
  previewArea_->installEventFilter(this);
  layout->addWidget(previewArea_);
  caption_ = new TextView(QString(), kitTextStyle(13, 500, pal.inkSoft), previewColumn_);
  caption_->setAlignment(Qt::AlignHCenter);
  layout->addWidget(caption_);
  browseHint_ = new TextView(t(QStringLiteral("export_browse_hint")), kitTextStyle(11.5, 400, pal.muted), previewColumn_);
  browseHint_->setAlignment(Qt::AlignHCenter);
  layout->addWidget(browseHint_);
  // Changes the view but not the output, so it calls refresh directly and asks the engine for no
  // new picture. Switching off also resets the phone's scroll position.
  phoneRow_ = new ExportCheckRow(t(QStringLiteral("export_phone")), [self] {
    if (!self) return;
    self->model_.phonePreview = !self->model_.phonePreview;
    if (!self->model_.phonePreview) self->phone_->resetScroll();
    self->refresh();
  }, previewColumn_);
  layout->addWidget(phoneRow_, 0, Qt::AlignHCenter);
}

// Builds the full set of option controls once. The chips start unselected, and refresh decides
// from the model which controls show and which are marked.
void ExportDialog::buildOptionsColumn() {
  const AppPalette& pal = AppPalette::current();
  QPointer<ExportDialog> self(this);
  optionsColumn_ = new QWidget(body_);
  auto* layout = new QVBoxLayout(optionsColumn_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  std::vector<QWidget*> scopes;
  for (ExportScope scope : model_.scopeChoices()) {
    QString second;
    // The album chip alone gets a second text, the number of pages, read once while the dialog is
    // built. Without project info it counts 1.
    if (scope == ExportScope::album) {
      const int pages = model_.input().projectInfo ? int(model_.input().projectInfo->pages.size()) : 1;
      second = t(pages == 1 ? QStringLiteral("pages_one") : QStringLiteral("pages_other"), {{QStringLiteral("n"), pages}});
    }
    auto* chip = new ToggleChip(t(QStringLiteral("export_scope_") + valueName(scope)), second, false, [self, scope] {
      if (self) self->applyChange([scope](ExportModel& m) {
        m.scope = scope;
        // The index belongs to the old scope's list of targets, so a new scope starts again at its
        // first one.
        m.previewIndex = 0;
      });
    });
    scopeChips_.emplace_back(scope, chip);
    scopes.push_back(chip);
  }
  layout->addWidget(new LabelledField(t(QStringLiteral("export_what")), QString(), scopes, WrapGaps{}));

  const int pages = model_.input().projectInfo ? int(model_.input().projectInfo->pages.size()) : 1;
  auto* range = new QWidget;
  auto* rangeLayout = new QHBoxLayout(range);
  rangeLayout->setContentsMargins(0, 0, 0, 0);
  rangeLayout->setSpacing(10);
  // The two steppers bound each other so the range cannot be turned round. With pages 3 to 7 of
  // 12, the first accepts 1 to 7 and the second 3 to 12. refresh passes the new bounds after a
  // change.
  fromStepper_ = new NumberStepper({double(model_.fromPage), 1, double(model_.toPage), QString(), false, [self](double v) {
    // The stepper reports a double; rounding instead of truncating keeps a value such as 2.9999 at
    // page 3.
    if (self) self->applyChange([v](ExportModel& m) { m.fromPage = int(std::lround(v)); });
  }});
  toStepper_ = new NumberStepper({double(model_.toPage), double(model_.fromPage), double(pages), QString(), false,
                                  [self](double v) {
                                    if (self) self->applyChange([v](ExportModel& m) { m.toPage = int(std::lround(v)); });
                                  }});
  fromStepper_->setMaximumWidth(170);
  toStepper_->setMaximumWidth(170);
  rangeLayout->addStretch(1);
  rangeLayout->addWidget(new TextView(t(QStringLiteral("export_from")), kitTextStyle(13, 400, pal.inkSoft)), 0, Qt::AlignVCenter);
  rangeLayout->addWidget(fromStepper_);
  rangeLayout->addWidget(new TextView(t(QStringLiteral("export_to")), kitTextStyle(13, 400, pal.inkSoft)), 0, Qt::AlignVCenter);
  rangeLayout->addWidget(toStepper_);
  rangeLayout->addStretch(1);
  pagesField_ = new LabelledField(t(QStringLiteral("export_pages")), QString(), range);
  layout->addWidget(pagesField_);

  std::vector<QWidget*> formats;
  for (const QString& format : allFormats()) {
    auto* chip = new ToggleChip(format.toUpper(), QString(), false, [self, format] {
      if (self) self->applyChange([format](ExportModel& m) { m.format = format; });
    });
    formatChips_.emplace_back(format, chip);
    formats.push_back(chip);
  }
  formatField_ = new LabelledField(t(QStringLiteral("export_format")), QString(), formats, WrapGaps{});
  layout->addWidget(formatField_);

  // The first callback stores the quality and refreshes the texts, with no new preview. The second
  // goes through applyChange, which also normalises the model and schedules a preview. The slider
  // has its own scale, so values are converted in both directions by the model's functions.
  qualitySlider_ = new ValueSlider({ExportModel::qualitySliderOf(model_.quality),
                                    [self](double v) {
                                      if (!self) return;
                                      self->model_.quality = ExportModel::qualityOfSlider(v);
                                      self->refresh();
                                    },
                                    [self](double v) {
                                      if (self) self->applyChange([v](ExportModel& m) { m.quality = ExportModel::qualityOfSlider(v); });
                                    },
                                    true, std::nullopt});
  qualityField_ = new LabelledField(t(QStringLiteral("export_quality")), QString(), qualitySlider_);
  layout->addWidget(qualityField_);

  std::vector<QWidget*> dpis;
  // The choice equal to the model's native resolution gets its own wording; the others show the
  // plain value.
  for (int dpi : model_.dpiChoices()) {
    const QString label = dpi == model_.nativeDpi() ? t(QStringLiteral("export_dpi_native"), {{QStringLiteral("n"), dpi}})
                                                    : t(QStringLiteral("dpi_value"), {{QStringLiteral("n"), dpi}});
    auto* chip = new ToggleChip(label, QString(), false, [self, dpi] {
      if (self) self->applyChange([dpi](ExportModel& m) { m.dpi = dpi; });
    });
    dpiChips_.emplace_back(dpi, chip);
    dpis.push_back(chip);
  }
  resolutionField_ = new LabelledField(t(QStringLiteral("export_resolution")), QString(), dpis, WrapGaps{});
  layout->addWidget(resolutionField_);

  std::vector<QWidget*> colours;
  for (const QString& mode : {QStringLiteral("color"), QStringLiteral("gray"), QStringLiteral("lineart")}) {
    auto* chip = new ToggleChip(t(QStringLiteral("export_color_") + mode), QString(), false, [self, mode] {
      if (self) self->applyChange([mode](ExportModel& m) { m.colourMode = mode; });
    });
    colourChips_.emplace_back(mode, chip);
    colours.push_back(chip);
  }
  layout->addWidget(new LabelledField(t(QStringLiteral("export_color")), QString(), colours, WrapGaps{}));

  // Without project info the bleed counts as 0. The label shows whole millimetres, so a bleed of
  // 3.4 appears as 3.
  const double bleedMm = model_.input().projectInfo ? model_.input().projectInfo->format.bleed : 0;
  // Makes the click action for a tick row from a pointer to a model flag:
  // flip(&ExportModel::strips) returns a function that inverts m.strips through applyChange. The
  // row's tick is then set by refresh, after normaliseChoices has had its say.
  auto flip = [self](bool ExportModel::*flag) {
    return [self, flag] {
      if (self) self->applyChange([flag](ExportModel& m) { m.*flag = !(m.*flag); });
    };
  };
  // Each key is both the text key of the label and the identifier by which refresh and checkRow
  // find the row. A row added here also needs a branch in refresh, or it stays hidden and
  // unticked.
  const std::vector<std::pair<QString, std::function<void()>>> rows{
      {QStringLiteral("export_transparent"), flip(&ExportModel::transparent)},
      {QStringLiteral("export_borders"), flip(&ExportModel::borders)},
      {QStringLiteral("export_bleed"), flip(&ExportModel::bleed)},
      {QStringLiteral("export_marks"), flip(&ExportModel::cropMarks)},
      {QStringLiteral("export_strips"), flip(&ExportModel::strips)}};
  std::vector<QWidget*> checks;
  for (const auto& [key, action] : rows) {
    const QString label = key == QLatin1String("export_bleed")
                              ? t(key, {{QStringLiteral("mm"), qlonglong(std::lround(bleedMm))}})
                              : t(key);
    auto* row = new ExportCheckRow(label, action);
    checkRows_.emplace_back(key, row);
    checks.push_back(row);
  }
  auto* checksRow = wrapRow(checks, 22, 10);
  // Gives the tick rows the same space below as a labelled field, since this row is not wrapped in
  // one.
  checksRow->setContentsMargins(0, 0, 0, LabelledField::kBelow);
  layout->addWidget(checksRow);

  // Works like the quality slider: the first callback updates the height and the cut lines from
  // the present picture, the second also schedules a preview.
  stripSlider_ = new ValueSlider({ExportModel::stripSliderOf(model_.stripHeight),
                                  [self](double v) {
                                    if (!self) return;
                                    self->model_.stripHeight = ExportModel::stripHeightOfSlider(v);
                                    self->refresh();
                                  },
                                  [self](double v) {
                                    if (self) self->applyChange([v](ExportModel& m) { m.stripHeight = ExportModel::stripHeightOfSlider(v); });
                                  },
                                  true, std::nullopt});
  stripField_ = new LabelledField(t(QStringLiteral("export_strip_height")), QString(), stripSlider_);
  layout->addWidget(stripField_);

  errorLine_ = new TextView(QString(), kitTextStyle(13, 500, pal.danger), optionsColumn_);
  layout->addWidget(errorLine_);
  layout->addStretch(1);
}

// The progress block and the footer text both stretch over the free space, and refresh shows one
// or the other depending on running_. The buttons are shown or hidden in the same way.
void ExportDialog::buildFooter() {
  const AppPalette& pal = AppPalette::current();
  QPointer<ExportDialog> self(this);
  auto* footer = new QWidget(this);
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(28, 12, 28, 18);
  row->setSpacing(12);

  progressBlock_ = new QWidget(footer);
  auto* progress = new QVBoxLayout(progressBlock_);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->setSpacing(6);
  progressText_ = new TextView(QString(), kitTextStyle(13, 500, pal.inkSoft), progressBlock_);
  progressBar_ = new ProgressTrack(progressBlock_);
  progress->addWidget(progressText_);
  progress->addWidget(progressBar_);
  row->addWidget(progressBlock_, 1);

  footerText_ = new TextView(QString(), kitTextStyle(12, 400, pal.inkSoft, QStringLiteral("GeistMono")), footer);
  row->addWidget(footerText_, 1);
  cancel_ = new SecondaryButton({t(QStringLiteral("cancel")), QString(), [self] { if (self) self->requestCancel(); }, false},
                                footer);
  openFolder_ = new SecondaryButton(
      {t(QStringLiteral("export_open_folder")), QStringLiteral("dossier"), [self] { if (self) self->openResultFolder(); }, false},
      footer);
  closeFooter_ = new SecondaryButton({t(QStringLiteral("close")), QString(), [self] { if (self) self->closeIfIdle(); }, false},
                                     footer);
  // startExport is a coroutine, so the click starts it through launch and returns at once.
  start_ = new PrimaryButton({t(QStringLiteral("export_go")), QStringLiteral("suivant"),
                              [self] { if (self) self->launch(&ExportDialog::startExport); }, false, false},
                             footer);
  row->addWidget(cancel_, 0, Qt::AlignVCenter);
  row->addWidget(openFolder_, 0, Qt::AlignVCenter);
  row->addWidget(closeFooter_, 0, Qt::AlignVCenter);
  row->addWidget(start_, 0, Qt::AlignVCenter);
  // The column layout is a local of the constructor, so it is reached here through layout(). The
  // footer lands below the scroll area because the constructor adds that first.
  layout()->addWidget(footer);
}

// Returns null for a scope the model did not offer when the chips were built, so callers have to
// check.
ToggleChip* ExportDialog::scopeChip(ExportScope scope) const {
  for (const auto& [s, chip] : scopeChips_)
    if (s == scope) return chip;
  return nullptr;
}

ToggleChip* ExportDialog::formatChip(const QString& format) const {
  for (const auto& [f, chip] : formatChips_)
    if (f == format) return chip;
  return nullptr;
}

// The phone row sits in the preview column and is not part of checkRows_, so it is answered
// separately. An unknown key gives null.
ExportCheckRow* ExportDialog::checkRow(const QString& key) const {
  if (key == QLatin1String("export_phone")) return phoneRow_;
  for (const auto& [k, row] : checkRows_)
    if (k == key) return row;
  return nullptr;
}

// The cuts are fractions of the picture height, which lets the phone draw them at its own scale.
QList<double> ExportDialog::stripCuts() const {
  return stripCutFractions(model_.stripsOn(), model_.previewSize, model_.stripHeight);
}

// Gives the target's label and, from two targets on, its position: index 1 of 12 targets adds 2 /
// 12. No targets give an empty text, and refresh then hides the caption.
QString ExportDialog::captionText() const {
  if (model_.scope == ExportScope::panel) return t(QStringLiteral("export_scope_panel"));
  if (model_.scope == ExportScope::sheet) return t(QStringLiteral("export_scope_sheet"));
  const QList<PageInfo> targets = model_.targets();
  if (targets.isEmpty()) return QString();
  // Clamped because the index and the list of targets are separate values; the index must not run
  // past the end of the list.
  const int index = std::clamp(model_.previewIndex, 0, int(targets.size()) - 1);
  QString caption = model_.targetLabel(targets[index], input_.texts);
  if (targets.size() >= 2)
    caption += QStringLiteral(" · ") + QString::number(index + 1) + QStringLiteral(" / ") + QString::number(targets.size());
  return caption;
}

int ExportDialog::previewAreaHeight() const {
  const QWidget* top = window();
  const int windowHeight = top ? top->height() : 800;
  // Leaves 300 pixels for the rest of the dialog, within limits: a window 700 high gives 400, one
  // of 500 gives 300 and one of 900 gives 470.
  return std::clamp(windowHeight - 300, 300, 470);
}

// Sets the widgets from model_, the last preview and the state of the run. It reads the model
// through a const reference, so code that changes a field has to do so first and call this
// afterwards.
void ExportDialog::refresh() {
  const AppPalette& pal = AppPalette::current();
  const ExportModel& m = model_;
  const bool browser = m.hasPageBrowser();
  // The user's wish for the phone can stay set while it cannot be shown. It appears only when
  // strips are available and a picture has arrived.
  const bool phone = m.stripsAvailable() && m.phonePreview && !previewImage_.isNull();

  // Preview column.
  phone_->setVisible(phone);
  box_->setVisible(!phone);
  previous_->setVisible(browser && !phone);
  next_->setVisible(browser && !phone);
  const int count = int(m.targets().size());
  QPointer<ExportDialog> self(this);
  // At the first or last page the arrow stays visible but gets an empty action. With 3 targets and
  // index 2, the next arrow has nothing left to do.
  previous_->setAction(m.previewIndex >= 1 ? PressableArea::Action([self] { if (self) self->stepPreview(-1); })
                                           : PressableArea::Action());
  next_->setAction(m.previewIndex < count - 1 ? PressableArea::Action([self] { if (self) self->stepPreview(1); })
                                              : PressableArea::Action());
  // Transparency is taken from the built request and not from the tick, so the checkerboard
  // follows what the engine is asked for.
  box_->setInputs(previewImage_, t(QStringLiteral("export_preview")), m.buildRequest().transparent, browser ? 52 : 22);
  previewArea_->setFixedHeight(previewAreaHeight());
  // Eight pixels less than the area leaves 4 above and below the phone, matching the top offset of
  // 4 in eventFilter.
  phone_->setInputs(previewImage_, previewAreaHeight() - 8, stripCuts());
  caption_->setText(captionText());
  caption_->setVisible(!caption_->text().isEmpty());
  browseHint_->setVisible(browser);
  phoneRow_->setVisible(m.stripsAvailable());
  phoneRow_->setChecked(m.phonePreview);

  // Options column.
  for (const auto& [scope, chip] : scopeChips_) chip->setSelected(scope == m.scope);
  const int pages = m.input().projectInfo ? int(m.input().projectInfo->pages.size()) : 1;
  pagesField_->setVisible(m.scope == ExportScope::album && pages > 1);
  // setOptions takes a whole new set of options, so the present callback is handed back with it;
  // otherwise the stepper would lose its handler.
  fromStepper_->setOptions({double(m.fromPage), 1, double(m.toPage), QString(), false, fromStepper_->options().onChange});
  // The upper bound is at least 1, so a project without pages does not give a maximum of 0.
  toStepper_->setOptions({double(m.toPage), double(m.fromPage), double(std::max(1, pages)), QString(), false,
                          toStepper_->options().onChange});
  const QStringList offered = ExportModel::formatsFor(m.scope);
  std::vector<std::pair<QWidget*, bool>> formatRow;
  for (const auto& [format, chip] : formatChips_) {
    formatRow.emplace_back(chip, offered.contains(format));
    chip->setSelected(format == m.format);
  }
  showInRow(formatField_->control(), formatRow);
  formatField_->setHelp(t(QStringLiteral("fmt_") + m.format + QStringLiteral("_hint")));
  qualityField_->setVisible(m.qualityApplies());
  // Below 100 the help shows the number, such as 90 %. At 100, jpeg still shows 100 % while other
  // formats show a text instead.
  qualityField_->setHelp(m.quality < 100 || m.format == QLatin1String("jpeg")
                             ? QString::number(m.quality) + QStringLiteral(" %")
                             : t(QStringLiteral("fmt_png_hint")));
  qualitySlider_->setValue(ExportModel::qualitySliderOf(m.quality));
  resolutionField_->setVisible(m.resolutionApplies());
  resolutionField_->setHelp(m.format == QLatin1String("svg") ? t(QStringLiteral("export_resolution_svg")) : QString());
  for (const auto& [dpi, chip] : dpiChips_) chip->setSelected(dpi == m.dpi);
  const QStringList modes = m.colourModes();
  std::vector<std::pair<QWidget*, bool>> colourRow;
  for (const auto& [mode, chip] : colourChips_) {
    colourRow.emplace_back(chip, modes.contains(mode));
    chip->setSelected(mode == m.colourMode);
  }
  // The row is found through the parent of the first chip. The three fixed modes guarantee that
  // front() has an element.
  showInRow(colourChips_.front().second->parentWidget(), colourRow);
  std::vector<std::pair<QWidget*, bool>> checks;
  for (const auto& [key, row] : checkRows_) {
    // These defaults hide a row whose key has no branch below.
    bool shown = false, ticked = false;
    if (key == QLatin1String("export_transparent")) {
      shown = m.transparencyApplies();
      ticked = m.transparent;
    } else if (key == QLatin1String("export_borders")) {
      shown = m.bordersApply();
      ticked = m.borders;
    } else if (key == QLatin1String("export_bleed")) {
      shown = m.bleedAndMarksApply();
      // Crop marks tick this row as well, even while m.bleed itself is false.
      ticked = m.bleed || m.cropMarks;
    } else if (key == QLatin1String("export_marks")) {
      shown = m.bleedAndMarksApply();
      ticked = m.cropMarks;
    } else if (key == QLatin1String("export_strips")) {
      shown = m.stripsAvailable();
      ticked = m.strips;
    }
    checks.emplace_back(row, shown);
    row->setChecked(ticked);
  }
  showInRow(checkRows_.front().second->parentWidget(), checks);
  // The tick for strips shows whenever strips are available, but their height is offered only once
  // they are on.
  stripField_->setVisible(m.stripsOn());
  stripField_->setHelp(t(QStringLiteral("export_strips_help"), {{QStringLiteral("n"), qlonglong(std::lround(m.stripHeight))}}));
  stripSlider_->setValue(ExportModel::stripSliderOf(m.stripHeight));
  errorLine_->setVisible(errorText_.has_value());
  errorLine_->setText(errorText_.value_or(QString()));

  // Footer: while running only the progress and cancel.
  progressBlock_->setVisible(running_);
  cancel_->setVisible(running_);
  // After a cancel request the button stays in view without an action until the run has ended, so
  // a second click does nothing.
  cancel_->setAction(running_ && !cancelRequested_ ? PressableArea::Action([self] { if (self) self->requestCancel(); })
                                                   : PressableArea::Action());
  progressText_->setText(t(QStringLiteral("export_progress"), {{QStringLiteral("done"), doneCount_}, {QStringLiteral("total"), totalCount_}}));
  // Guards against dividing by zero before the first run has set a total. With 3 of 12 items done
  // the bar is at 0.25.
  progressBar_->setFraction(totalCount_ > 0 ? double(doneCount_) / totalCount_ : 0);
  footerText_->setVisible(!running_);
  // A finished export replaces the summary with its path, and this lasts until startExport clears
  // resultPath_.
  if (resultPath_) {
    footerText_->setStyle(kitTextStyle(12.5, 500, pal.success));
    footerText_->setText(QStringLiteral("✓ ") + t(QStringLiteral("export_done")) + QStringLiteral(" · ") + *resultPath_);
  } else {
    footerText_->setStyle(kitTextStyle(12, 400, pal.inkSoft, QStringLiteral("GeistMono")));
    footerText_->setText(m.summaryText(input_.texts));
  }
  openFolder_->setVisible(!running_ && resultPath_.has_value());
  closeFooter_->setVisible(!running_);
  start_->setVisible(!running_);
  close_->setVisible(!running_);
}

// The order matters: one change can make other choices invalid, so normaliseChoices runs before
// refresh shows them. The preview comes last and is delayed, because it needs the engine.
void ExportDialog::applyChange(const std::function<void(ExportModel&)>& change) {
  change(model_);
  model_.normaliseChoices();
  refresh();
  schedulePreview();
}

void ExportDialog::schedulePreview() {
  QPointer<ExportDialog> self(this);
  // The settings are read when refreshPreview runs and not here, so changes made during the delay
  // are included.
  previewTimer_.start(std::chrono::milliseconds(kPreviewDelayMs), [self] {
    if (self) self->launch(&ExportDialog::refreshPreview);
  });
}

// A step beyond either end, or without a page browser, does nothing, so the arrow keys can call
// this freely. With 5 targets and index 4, a step of 1 gives 5, which is above 4, and returns.
void ExportDialog::stepPreview(int step) {
  const int index = model_.previewIndex + step;
  if (!model_.hasPageBrowser() || index < 0 || index > int(model_.targets().size()) - 1) return;
  applyChange([index](ExportModel& m) { m.previewIndex = index; });
}

// Asks the engine for a small picture of the current target and stores it for both preview
// widgets. Failures end up in the error line and leave the previous picture in place.
QCoro::Task<> ExportDialog::refreshPreview() {
  QPointer<ExportDialog> self(this);
  // Numbers the requests. If request 4 answers after request 5 has started, its number no longer
  // equals previewGeneration_ and neither its picture nor its error is shown.
  const int generation = ++previewGeneration_;
  const ExportSettings request = model_.buildRequest();
  // Copied because the dialog may be destroyed during a wait, while this coroutine goes on.
  const ExportDialogInput input = input_;
  std::exception_ptr failure;
  try {
    std::optional<RenderedImage> answer;
    switch (model_.scope) {
      case ExportScope::panel: {
        // Returning here keeps the old picture on screen. The number was already raised, so
        // answers to earlier requests are dropped all the same.
        if (!input.project || !input.panelId) co_return;
        auto previewing = engineExportPreviewPanel(*input.project, *input.panelId, request, kPreviewSize);
        answer = co_await std::move(previewing);
        break;
      }
      case ExportScope::page:
      case ExportScope::album: {
        const QList<PageInfo> targets = model_.targets();
        if (targets.isEmpty() || !input.project) co_return;
        const int index = std::clamp(model_.previewIndex, 0, int(targets.size()) - 1);
        auto previewing = engineExportPreviewPage(*input.project, targets[index].id, request, kPreviewSize);
        answer = co_await std::move(previewing);
        break;
      }
      case ExportScope::sheet: {
        if (!input.sheet) co_return;
        auto previewing = engineExportPreviewSheet(*input.sheet, request, kPreviewSize);
        answer = co_await std::move(previewing);
        break;
      }
    }
    QImage picture = QImage::fromData(answer->bytes);
    // Thrown so that unreadable picture data takes the same path as an engine failure: it is
    // reported and shown.
    if (picture.isNull()) throw FormatException(QStringLiteral("the engine's preview is not a picture"));
    // Late or out-of-order answers are dropped: only the newest refresh counts.
    if (!self || self->previewGeneration_ != generation) co_return;
    self->previewImage_ = std::move(picture);
    // Set before refresh, because stripCuts works out the cut positions from this size.
    self->model_.previewSize = std::make_pair(int(answer->width), int(answer->height));
    self->refresh();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // Reported even when the dialog is gone or a newer request has started; the test after it
  // decides only whether the user sees the error.
  reportError(QStringLiteral("export.preview"), failure);
  if (!self || self->previewGeneration_ != generation) co_return;
  self->errorText_ = cleanEngineError(quvrel::errorText(failure));
  self->refresh();
}

// Runs one export from start to end: prepare, copy the settings, choose a destination, write, then
// show the path or the error. A failed prepare step or a dismissed chooser ends it without a
// message, with running_ still false.
QCoro::Task<> ExportDialog::startExport() {
  if (running_) co_return;
  QPointer<ExportDialog> self(this);
  errorText_.reset();
  resultPath_.reset();
  refresh();
  // Must finish before the settings are read, since openExportDialog uses this step to save the
  // open panel and page. The dialog may be gone after the wait, so self is tested before any
  // member is used.
  if (input_.prepare) {
    auto preparing = input_.prepare();
    const bool ready = co_await std::move(preparing);
    if (!ready || !self) co_return;
  }
  // Everything the run needs is taken now: the dialog may close while it goes on.
  const ExportSettings request = model_.buildRequest();
  const ExportScope scope = model_.scope;
  const QString format = model_.format;
  const QString extension = ExportModel::fileExtension(format);
  const bool document = ExportModel::isDocument(format);
  // An album in an image format becomes one file per page and needs a folder. A document format
  // holds the pages in a single file, and the other scopes also ask for one file name.
  const bool folderMode = scope == ExportScope::album && !document;
  const QList<PageInfo> targets = model_.targets();
  const int items = model_.itemCount();
  const int firstNumber = model_.fromPage;
  const bool strips = model_.stripsOn();
  const qint32 stripHeight = qint32(std::lround(model_.stripHeight));
  const std::optional<ProjectInfo> info = model_.input().projectInfo;
  const ExportDialogInput input = input_;
  const UiText texts = input_.texts;
  const QString base = exportBaseFileName(info);
  const std::optional<QString> initial = AppPreferences::instance().values().exportFolder;

  QString destination;
  if (folderMode) {
    auto choosing = fileSelector().chooseFolder(initial);
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!folder || !self) co_return;
    destination = *folder;
  } else {
    FileTypeGroup group{format.toUpper(), {extension}, QString()};
    auto picking = fileSelector().saveFile({group}, exportDefaultFileName(model_, texts) + QLatin1Char('.') + extension, initial);
    const std::optional<QString> path = co_await std::move(picking);
    if (!path || !self) co_return;
    // The chosen path goes through withFileExtension, because the user can change the suggested
    // name in the chooser.
    destination = withFileExtension(*path, extension);
  }

  Journal::instance().info(QStringLiteral("export"), exportStartedLine(scope, format, items));
  // Set once the destination is known, so backing out of a chooser leaves no running state to
  // undo. The counters are reset before refresh shows the progress bar.
  running_ = true;
  cancelRequested_ = false;
  doneCount_ = 0;
  totalCount_ = items;
  refresh();

  // Paths to delete after a cancel. For single images the path is added before the engine call;
  // for strips the file names are known only from the engine's answer.
  QStringList written;
  // False once the dialog is gone, so an export whose dialog was destroyed runs to its end. Both
  // lambdas refer to self by reference, which works because they live in the same coroutine as
  // self.
  auto cancelled = [&self] { return self && self->cancelRequested_; };
  auto itemDone = [&self] {
    if (!self) return;
    ++self->doneCount_;
    self->refresh();
  };
  // A document that fails holds nothing usable; a file the user already had is left alone unless
  // this run wrote over it.
  const QFileInfo before(destination);
  // Taken before the engine opens the file, because the failure branch compares against the state
  // from before the run.
  const bool existedBefore = before.exists();
  const QDateTime modifiedBefore = existedBefore ? before.lastModified() : QDateTime();
  std::exception_ptr failure;
  try {
    if (document) {
      // A loose sheet has no project, so it gets a general title and left to right reading.
      const QString title = info ? info->title : texts.text(QStringLiteral("free_sheet"));
      const bool rightToLeft = info ? info->format.rightToLeft : false;
      auto opening = engineNewExportDocument(destination, request, title, rightToLeft);
      ExportDocument exportDocument = co_await std::move(opening);
      written << destination;
      if (scope == ExportScope::panel && input.project && input.panelId) {
        auto adding = engineExportAddPanel(exportDocument, *input.project, *input.panelId);
        co_await std::move(adding);
        itemDone();
      } else if (scope == ExportScope::sheet && input.sheet) {
        auto adding = engineExportAddSheet(exportDocument, *input.sheet);
        co_await std::move(adding);
        itemDone();
      } else if (input.project) {
        for (const PageInfo& page : targets) {
          // Cancelling is checked between pages; a page already being written is finished first.
          if (cancelled()) break;
          auto adding = engineExportAddPage(exportDocument, *input.project, page.id);
          co_await std::move(adding);
          itemDone();
        }
      }
      // Also runs after a cancel broke the loop. The document is finished first and then removed
      // by deleteWritten below.
      auto finishing = engineFinishExport(exportDocument);
      co_await std::move(finishing);
      exportDocument.dispose();
    } else if (scope == ExportScope::panel && input.project && input.panelId) {
      written << destination;
      auto exporting = engineExportPanelFile(*input.project, *input.panelId, destination, request);
      co_await std::move(exporting);
      itemDone();
    } else if (scope == ExportScope::page && input.project && !targets.isEmpty()) {
      // With strips one page becomes several images, and the engine returns the names it wrote.
      // Without strips the chosen name is used as it is.
      if (strips) {
        auto exporting = engineExportPageImages(*input.project, targets.first().id, destination, request, stripHeight);
        written << co_await std::move(exporting);
      } else {
        written << destination;
        auto exporting = engineExportPageFile(*input.project, targets.first().id, destination, request);
        co_await std::move(exporting);
      }
      itemDone();
    } else if (scope == ExportScope::album && input.project) {
      // The width comes from the last number used, so the file names share one width. Five pages
      // starting at 8 give 8 + 5 - 1 = 12.
      const int width = albumNumberWidth(firstNumber + int(targets.size()) - 1);
      for (int i = 0; i < targets.size(); ++i) {
        if (cancelled()) break;
        // Files carry the page number from the range, not a count from 1: exporting pages 8 to 12
        // starts with number 8.
        const QString path = albumImagePath(destination, base, i + firstNumber, width, extension);
        written << path;
        auto exporting = engineExportPageFile(*input.project, targets[i].id, path, request);
        co_await std::move(exporting);
        itemDone();
      }
    } else if (scope == ExportScope::sheet && input.sheet) {
      if (strips) {
        auto exporting = engineExportSheetImages(*input.sheet, destination, request, stripHeight);
        written << co_await std::move(exporting);
      } else {
        written << destination;
        auto exporting = engineExportSheetFile(*input.sheet, destination, request);
        co_await std::move(exporting);
      }
      itemDone();
    }
    // A cancel that arrives during the last item still counts, and the files are then deleted
    // although all were written. For exports of a single item this is the one place where a cancel
    // takes effect.
    const bool wasCancelled = cancelled();
    if (wasCancelled) deleteWritten(written);
    // The lines below use members through this, so a dialog that has gone must end the coroutine
    // here. The written files are kept in that case.
    if (!self) co_return;
    running_ = false;
    if (wasCancelled) {
      resultPath_.reset();
      errorText_ = texts.text(QStringLiteral("export_cancelled"));
    } else {
      // Album images show the folder. Otherwise the first written file is shown, which for strips
      // comes from the engine's list, with the destination as fallback when that list is empty.
      resultPath_ = folderMode ? destination : written.value(0, destination);
    }
    refresh();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  reportError(QStringLiteral("export"), failure);
  // If a file last changed at 10:00 still has that time, it was not touched and stays. If it now
  // says 10:05, or did not exist before, this run wrote it and it is removed.
  if (document) {
    const QFileInfo after(destination);
    if (after.exists() && (!existedBefore || after.lastModified() != modifiedBefore)) QFile::remove(destination);
  }
  if (!self) co_return;
  // resultPath_ was cleared at the start, so after a failure the footer returns to the summary
  // while the error line shows the reason.
  running_ = false;
  errorText_ = exportFailureText(cleanEngineError(quvrel::errorText(failure)), texts);
  refresh();
}

// Only raises a flag that startExport reads between items and at its end, so the dialog stays in
// its running state until then.
void ExportDialog::requestCancel() {
  if (!running_) return;
  cancelRequested_ = true;
  refresh();
}

void ExportDialog::openResultFolder() {
  if (resultPath_) showInFileManager(*resultPath_);
}

// Both close buttons end here. During a run the request is ignored, and the user has to cancel or
// wait.
void ExportDialog::closeIfIdle() {
  if (!running_) closeDialog(this);
}

// Puts the columns side by side when the window is wider than kWideFrom and stacks them otherwise.
// The dialog's own width counts only when it is itself the window.
void ExportDialog::placeColumns() {
  const QWidget* top = window();
  const bool wide = (top && top != this ? top->width() : width()) > kWideFrom;
  wide_ = wide;
  bodyLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  bodyLayout_->setSpacing(wide ? kColumnGapWide : kColumnGapNarrow);
  if (wide)
    previewColumn_->setFixedWidth(kPreviewColumnWidth);
  else
    previewColumn_->setMaximumWidth(QWIDGETSIZE_MAX), previewColumn_->setMinimumWidth(0);
  // Top alignment suits columns side by side. Stacked, the alignment is cleared so the preview can
  // fill the row's width.
  bodyLayout_->setAlignment(previewColumn_, wide ? Qt::AlignTop : Qt::Alignment());
}

void ExportDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeColumns();
  // The preview height depends on the window, so it is worked out again on a resize. A changed
  // height sends previewArea_ its own resize event, and eventFilter moves its children.
  previewArea_->setFixedHeight(previewAreaHeight());
  close_->move(width() - close_->width() - 14, 14);
}

// Has two jobs: it catches arrow keys meant for widgets outside the dialog, and it lays out the
// children of previewArea_. Returning true stops the key there, so the page is not turned twice.
bool ExportDialog::eventFilter(QObject* watched, QEvent* event) {
  // The arrow keys page the preview wherever the focus is in the window, unless it is inside
  // another dialog: below this modal dialog nothing else may take them.
  if (event->type() == QEvent::KeyPress && isVisible()) {
    // An application wide filter also sees objects that are not widgets. The target is then null,
    // and the test below lets the event pass.
    auto* target = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // Some platforms mark the arrow keys as keypad keys, so that modifier counts as plain. Arrows
    // with Shift or Ctrl are left alone.
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    bool inOtherDialog = false;
    // Walks up from the target looking for a dialog route that does not contain this dialog. The
    // route around this dialog is its ancestor and so does not count as another one.
    for (const QWidget* up = target; up && !inOtherDialog; up = up->parentWidget())
      inOtherDialog = up != this && qobject_cast<const DialogRoute*>(up) && !up->isAncestorOf(this);
    // Keys for this dialog or its children are left out here, so a focused slider or stepper can
    // use its arrows first. What they do not take reaches keyPressEvent.
    if (target && target != this && !isAncestorOf(target) && target->window() == window() && !inOtherDialog && plain &&
        (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
      stepPreview(key->key() == Qt::Key_Left ? -1 : 1);
      return true;
    }
  }
  if (watched == previewArea_ && event->type() == QEvent::Resize) {
    const QSize s = previewArea_->size();
    box_->setGeometry(0, 0, s.width(), s.height());
    const QSize phone = phone_->sizeHint();
    // Centres the phone: in an area 400 wide, a phone 220 wide starts at 90.
    phone_->setGeometry((s.width() - phone.width()) / 2, 4, phone.width(), phone.height());
    const int arrowTop = (s.height() - previous_->height()) / 2;
    // The arrows sit 7 pixels from the edges, within the side margin of 52 that refresh gives the
    // picture box.
    previous_->move(7, arrowTop);
    next_->move(s.width() - next_->width() - 7, arrowTop);
  }
  return QWidget::eventFilter(watched, event);
}

void ExportDialog::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Left) {
      stepPreview(-1);
      return;
    }
    if (event->key() == Qt::Key_Right) {
      stepPreview(1);
      return;
    }
  }
  // Other keys go to the base class, which passes them on to the parent widgets, so keys handled
  // further up still work.
  QWidget::keyPressEvent(event);
}

void ExportDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (QWidget* top = window(); top != this) top->installEventFilter(this);
  // The application filter is what sees keys sent to widgets outside this dialog. Qt does not
  // install the same filter twice on one object, so showing the dialog again does no harm, and it
  // drops the filter when the dialog is destroyed.
  qApp->installEventFilter(this);
  placeColumns();
  QPointer<ExportDialog> self(this);
  // Once the entrance (which shows a picture of the dialog) is over, the dialog takes the keys.
  for (int ms : {0, DialogRoute::kTransitionMs + 20})
    QTimer::singleShot(ms, this, [self] { if (self) self->setFocus(); });
}

ExportCheckRow::ExportCheckRow(QString label, std::function<void()> action, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), action_(std::move(action)) {
  box_ = newSwitchRow(false);
  box_->setParent(this);
  // Clicks on the box fall through to the row, so box and label react as one and the box does not
  // switch itself.
  box_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(label_);
  setFixedSize(sizeHint());
}

void ExportCheckRow::setChecked(bool checked) { box_->setChecked(checked); }
bool ExportCheckRow::isChecked() const { return box_->isChecked(); }

// The width depends on the text, so the fixed size is worked out again with the new label.
void ExportCheckRow::setLabel(const QString& label) {
  label_ = label;
  setFixedSize(sizeHint());
  update();
}

QSize ExportCheckRow::sizeHint() const {
  const QFontMetricsF metrics(kitTextStyle(13, 400, AppPalette::current().inkSoft).font());
  // Box, a gap of 9 and the text, rounded up with 2 pixels to spare so the label is not cut.
  // paintEvent uses the same gap and font, so both have to change together.
  return {int(std::ceil(ThemedCheckBox::kSide + 9 + metrics.horizontalAdvance(label_))) + 2,
          std::max(ThemedCheckBox::kSide, int(std::ceil(metrics.height()))) + 4};
}

void ExportCheckRow::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // A press that is dragged off the row and released outside does nothing. The click runs the
  // action without touching the tick, which the owner sets through setChecked.
  if (rect().contains(event->position().toPoint()) && action_) action_();
}

void ExportCheckRow::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  update();
}

void ExportCheckRow::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  update();
}

void ExportCheckRow::paintEvent(QPaintEvent*) {
  const AppPalette& pal = AppPalette::current();
  // The box has no layout, so it is centred in the row's height here.
  box_->move(0, (height() - ThemedCheckBox::kSide) / 2);
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(hovered_ ? pal.ink : pal.inkSoft);
  p.setFont(kitTextStyle(13, 400, pal.inkSoft).font());
  p.drawText(QRectF(ThemedCheckBox::kSide + 9, 0, width() - ThemedCheckBox::kSide - 9, height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label_);
}

// The phone is 9 to 16: a height of 400 gives a frame 225 wide. The picture is scaled to the inner
// width, so 800 by 4000 at an inner width of 200 becomes 1000 high. A picture without width gives
// height 0 instead of a division by zero.
PhonePreviewGeometry phonePreviewGeometry(double height, QSize picture) {
  PhonePreviewGeometry g;
  g.frame = QSizeF(9 * height / 16, height);
  g.innerWidth = 9 * height / 16 - 2 * PhonePreview::kMargin;
  g.pictureHeight = picture.width() > 0 ? picture.height() * g.innerWidth / picture.width() : 0;
  return g;
}

PhonePreview::PhonePreview(QWidget* parent) : QWidget(parent) {}

void PhonePreview::setInputs(const QImage& picture, double height, QList<double> cuts) {
  picture_ = picture;
  // The lower limit of 40 keeps the frame from collapsing when a very small or negative height
  // comes in.
  height_ = std::max(40.0, height);
  cuts_ = std::move(cuts);
  const QSize hint = sizeHint();
  // The phone is in no layout, so it sets its own size. Its position comes from eventFilter.
  if (size() != hint) resize(hint);
  update();
}

QSize PhonePreview::sizeHint() const {
  const PhonePreviewGeometry g = phonePreviewGeometry(height_, picture_.size());
  // The extra 8 pixels leave 4 on either side of the frame, which paintEvent centres.
  return {int(std::ceil(g.frame.width())) + 8, int(std::ceil(g.frame.height()))};
}

void PhonePreview::wheelEvent(QWheelEvent* event) {
  const PhonePreviewGeometry g = phonePreviewGeometry(height_, picture_.size());
  const double viewport = height_ - 2 * kMargin;
  const double maximum = std::max(0.0, g.pictureHeight - viewport);
  // A usual wheel notch of 120 moves the picture by 60 pixels, and turning away from the user
  // moves back towards the top. A picture that fits has a maximum of 0 and does not scroll.
  scroll_ = std::clamp(scroll_ - event->angleDelta().y() / 2.0, 0.0, maximum);
  update();
  // Accepted even at either end, so the dialog's scroll area does not move along with the phone.
  event->accept();
}

void PhonePreview::paintEvent(QPaintEvent*) {
  const AppPalette& pal = AppPalette::current();
  const PhonePreviewGeometry g = phonePreviewGeometry(height_, picture_.size());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame((width() - g.frame.width()) / 2, 0, g.frame.width(), g.frame.height());
  QColor shadow = pal.ink;
  shadow.setAlphaF(0.16);
  p.setPen(Qt::NoPen);
  p.setBrush(shadow);
  p.drawRoundedRect(frame.translated(0, 3), kRadius, kRadius);
  p.setBrush(pal.ink);
  p.drawRoundedRect(frame, kRadius, kRadius);
  const QRectF inner = frame.adjusted(kMargin, kMargin, -kMargin, -kMargin);
  QPainterPath clip;
  clip.addRoundedRect(inner, kInnerRadius, kInnerRadius);
  // Rounds the corners of the screen. Everything drawn after this, including the cut lines, stays
  // inside it.
  p.setClipPath(clip);
  p.fillRect(inner, Qt::white);
  if (picture_.isNull()) return;
  const double maximum = std::max(0.0, g.pictureHeight - inner.height());
  // Clamped again because a newer picture can be shorter than the one scrolled before. scroll_
  // itself is left as it was.
  const double top = inner.top() - std::clamp(scroll_, 0.0, maximum);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(inner.left(), top, g.innerWidth, g.pictureHeight), picture_);
  QColor cut = pal.danger;
  // Turns a fraction into a line: 0.5 in a picture 1000 high lies 500 below its top. Rounding down
  // keeps the line on a whole pixel.
  for (double c : cuts_) p.fillRect(QRectF(inner.left(), std::floor(top + c * g.pictureHeight), g.innerWidth, 1), cut);
}

// Wraps the dialog in its frame and waits for it to close. The answer is not used, since the
// export itself reports its outcome inside the dialog.
QCoro::Task<> showExportDialog(QWidget* context, ExportDialogInput input) {
  auto showing = showAppDialog<bool>(
      context,
      [input]() -> QWidget* {
        auto* dialog = new ExportDialog(input);
        return new LargeDialogFrame(dialog, ExportDialog::kMaxWidth, ExportDialog::kHeight, dialog->windowTitleText());
      },
      false);
  co_await std::move(showing);
}

QCoro::Task<> openExportDialog(DocumentController& document, QWidget* context) {
  // Does nothing on the home screen, without an editor or without a widget to open from.
  if (!context || document.screen() == Screen::home || !document.editor()) co_return;
  ExportDialogInput input;
  input.texts = document.texts().value_or(UiText());
  // A studio without a project or without a current panel holds a loose sheet, which is exported
  // from the editor's session. In other cases the project, its page and, in the studio, its panel
  // are passed.
  const bool freeSheet = document.screen() == Screen::studio && (!document.project() || !document.currentPanel());
  QPointer<DocumentController> target(&document);
  if (freeSheet) {
    input.sheet = document.editor()->session();
  } else {
    input.project = document.project();
    if (document.screen() == Screen::studio) input.panelId = document.currentPanel();
    // On the page screen the page open in the editor comes first; elsewhere, or when there is
    // none, the current page is taken.
    input.pageId = document.screen() == Screen::page && document.pageInEditor() ? document.pageInEditor()
                                                                                  : document.currentPage();
  }
  const bool onPage = document.screen() == Screen::page;
  // Called by startExport before it reads the settings. It saves the panel and, if the dialog was
  // opened on the page screen, then the page; the first failure stops the export. The document can
  // go away during a wait, so target is tested again before the next save.
  input.prepare = [target, onPage]() -> QCoro::Task<bool> {
    if (!target) co_return false;
    auto saving = target->savePanel(QStringLiteral("export.save"));
    const bool saved = co_await std::move(saving);
    if (!saved || !target) co_return false;
    if (!onPage) co_return true;
    auto savingPage = target->savePage(QStringLiteral("export.save"));
    co_return co_await std::move(savingPage);
  };
  auto showing = showExportDialog(context, std::move(input));
  co_await std::move(showing);
}

}  // namespace quvrel
