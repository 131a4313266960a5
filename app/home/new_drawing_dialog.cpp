/*
 * Asks for the title, size, resolution, sheet count and location of a new drawing, creates it and
 * hands the project back to the caller. Choices are held in state_: a control's callback changes
 * it, then refresh() rewrites the tiles, chips, errors, footer, Create button and preview from it.
 * Pressing Create or Enter runs create(), which closes the dialog with the project or shows the
 * error in the footer. In sheet mode the size and sheet count sections are built but hidden. The
 * preview is a separate view that paints a stack of sheets and animates changes of size.
 */
#include "home/new_drawing_dialog.h"

#include <QEasingCurve>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "base/errors.h"
#include "core/cloud_place_picker.h"
#include "core/error_report.h"
#include "core/paths.h"
#include "core/project_creation.h"
#include "core/project_files.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/choice_tiles.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/flow_layout.h"
#include "kit/labelled_field.h"
#include "kit/large_dialog_frame.h"
#include "kit/number_stepper.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/text_style.h"
#include "kit/themed_scroll_bar.h"
#include "kit/tween.h"

namespace quvrel {

namespace {
constexpr int kWideFrom = 800;
constexpr int kPreviewMs = 260;
// Shortest side, in widget pixels, that a previewed sheet may have, and the size its animation
// starts from.
constexpr double kMinSheet = 24;


// The row is returned without a parent, so the caller has to put it in a layout, which then takes
// ownership.
QWidget* wrapRow(const std::vector<QWidget*>& items, int gap = 8) {
  auto* row = new QWidget;
  auto* flow = new FlowLayout(row, gap, gap);
  for (QWidget* w : items) flow->addWidget(w);
  return row;
}
}  // namespace

// Fits the sheet into the panel less 60 across and 90 down, keeping its proportions. A panel of
// 360 × 600 and a size of 2480 × 3508 px give min(300 / 2480, 510 / 3508) = 0.121, so a sheet of
// about 300 × 424. Without a size a square stands in.
SheetStackGeometry sheetStackGeometry(QSizeF panel, std::optional<QSize> sizePx, int sheetCount) {
  const QSizeF px = sizePx ? QSizeF(std::max(1, sizePx->width()), std::max(1, sizePx->height())) : QSizeF(1, 1);
  const double availableW = std::max(0.0, panel.width() - 60), availableH = std::max(0.0, panel.height() - 90);
  const double scale = std::min(availableW / px.width(), availableH / px.height());
  SheetStackGeometry g;
  // The minimum applies to each side by itself, so a very long format gives up its proportions to
  // stay visible: 10000 × 100 px in 300 of width would be 3 high and is drawn 24 high.
  g.sheet = QSizeF(std::max(px.width() * scale, kMinSheet), std::max(px.height() * scale, kMinSheet));
  // At most two sheets show behind the front one: a count of 1 gives 0, 2 gives 1, and 3 or more
  // gives 2. A count below 1 is treated as 1.
  g.backSheets = std::clamp(sheetCount, 1, 3) - 1;
  // Leaves 22 on each side of the front sheet, room for the side label and for back sheets shifted
  // by up to 14. paintEvent() adds the same 44 to the animated size, so the two must change
  // together.
  g.box = g.sheet + QSizeF(44, 44);
  return g;
}

NewDrawingDialog::NewDrawingDialog(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  // Has to come before windowTitleText() and buildForm(), since both ask state_ whether it is in
  // sheet mode.
  state_.sheetSize = options_.sheetSize;
  setWindowTitle(windowTitleText());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  preview_ = new SheetStackView(this);
  row->addWidget(preview_);

  auto* column = new QWidget(this);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(0);
  scroll_ = new QScrollArea(column);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  useThemedScrollBars(scroll_);
  scroll_->setWidget(buildForm());
  // The dialog's surface shows through: the scroll area would fill with the system palette.
  scroll_->viewport()->setAutoFillBackground(false);
  // QScrollArea::setWidget() switches this fill on for its widget, so it can only be turned off
  // after that call.
  scroll_->widget()->setAutoFillBackground(false);
  columnLayout->addWidget(scroll_, 1);

  auto* footer = new QWidget(column);
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setContentsMargins(28, 12, 28, 18);
  footerLayout->setSpacing(16);
  footerText_ = new TextView(QString(), kitTextStyle(12.5, 400, AppPalette::current().muted), footer);
  footerText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  footerLayout->addWidget(footerText_, 1);
  QPointer<NewDrawingDialog> self(this);
  // Made without an action; the refresh() at the end of the constructor gives it one if
  // canCreate() allows.
  create_ = new PrimaryButton({t(state_.sheetMode() ? QStringLiteral("nd_save_go") : QStringLiteral("nd_create")),
                               QStringLiteral("valider"), {}, false, false},
                              footer);
  footerLayout->addWidget(create_);
  columnLayout->addWidget(footer);
  row->addWidget(column, 1);

  // While a creation runs, the close button does nothing, so the dialog stays to receive the
  // outcome.
  close_ = new DialogCloseButton(t(QStringLiteral("close")), [self] {
    if (self && !self->creating_) closeDialog(self);
  }, this);
  // The button belongs to no layout: it floats above the form, and resizeEvent() keeps it in the
  // corner.
  close_->raise();
  // Must stay last: refresh() uses the form, the footer, the Create button and the preview without
  // null checks.
  refresh();
}

QString NewDrawingDialog::windowTitleText() const {
  return QStringLiteral("Quvrel · ") + t(state_.sheetMode() ? QStringLiteral("nd_save_title") : QStringLiteral("home_new_drawing"));
}

// Builds all controls once, for both modes, and stores those that refresh() updates later. The
// sections that sheet mode has no use for are hidden and not left out, so refresh() can touch them
// in either mode. Callbacks hold a QPointer and do nothing once the dialog is gone.
QWidget* NewDrawingDialog::buildForm() {
  const AppPalette& pal = AppPalette::current();
  const QString prefix = state_.sheetMode() ? QStringLiteral("nd_save") : QStringLiteral("nd");
  QPointer<NewDrawingDialog> self(this);
  auto* form = new QWidget;
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(28, 30, 28, 8);
  layout->setSpacing(0);

  auto* headline = new TextView(t(prefix + QStringLiteral("_title_a")) + QLatin1Char(' ') + t(prefix + QStringLiteral("_title_b")),
                                kitTextStyle(26, 600, pal.ink), form);
  layout->addWidget(headline);
  auto* lead = new TextView(t(prefix + QStringLiteral("_lead")), kitTextStyle(14, 400, pal.inkSoft), form);
  layout->addSpacing(6);
  layout->addWidget(lead);
  layout->addSpacing(22);

  title_ = new AppTextField({1, false, t(QStringLiteral("nd_title_placeholder")), true, false, maxTitleLength,
                             [self](const QString& text) {
                               if (!self) return;
                               // Typing can only clear the title error. Emptying the field does
                               // not bring it back; that happens in create(), so a user who has
                               // not yet tried to create sees no complaint.
                               if (!text.trimmed().isEmpty()) self->titleError_ = false;
                               self->refresh();
                             }});
  titleBlock_ = new LabelledField(t(QStringLiteral("np_title")), QString(), title_);
  layout->addWidget(titleBlock_);
  // Lets eventFilter() see the keys pressed in the title, for Enter.
  if (auto* editor = title_->editor()) editor->installEventFilter(this);

  sizeSection_ = new QWidget(form);
  auto* sizeLayout = new QVBoxLayout(sizeSection_);
  sizeLayout->setContentsMargins(0, 0, 0, 0);
  sizeLayout->setSpacing(6);
  auto* groups = new QWidget;
  auto* groupsLayout = new QVBoxLayout(groups);
  groupsLayout->setContentsMargins(0, 0, 0, 0);
  groupsLayout->setSpacing(6);
  for (const char* group : drawingSizeGroups) {
    const QString g = QString::fromLatin1(group);
    groupsLayout->addWidget(new TextView(t(QStringLiteral("nd_group_") + g).toUpper(), kitTextStyle(11, 600, pal.muted)));
    std::vector<QWidget*> cards;
    for (const PaperSizePreset& p : drawingSizePresets()) {
      if (p.group != g) continue;
      // A preset without a pixel size must have one in millimetres, as mm is read unchecked here
      // and for the detail text. Only the ratio goes on to the tile: 210 × 297 gives an aspect of
      // about 0.71.
      const QSizeF natural = p.px ? QSizeF(*p.px) : *p.mm;
      FormatTileFace face;
      face.name = t(QStringLiteral("nd_size_") + p.id);  // the key itself when the table lacks it
      face.detail = p.px ? pixelSizeText(*p.px) : pageSizeText(p.mm->width(), p.mm->height());
      face.aspect = natural.width() / natural.height();
      const QString id = p.id;
      auto* card = new FormatTile(face, [self, id] { if (self) self->selectPreset(id); });
      card->setFixedSize(FormatTile::kWidth, FormatTile::kHeight);
      cards_.emplace_back(id, card);
      cards.push_back(card);
    }
    // The custom tile closes the "social" row. It has no preset behind it, so it exists only as
    // long as drawingSizeGroups contains that group.
    if (g == QLatin1String("social")) {
      FormatTileFace face;
      face.name = t(QStringLiteral("fmt_custom"));
      face.detail = t(QStringLiteral("nd_custom_detail"));
      face.custom = true;
      auto* card = new FormatTile(face, [self] { if (self) self->selectPreset(customSizeId); });
      card->setFixedSize(FormatTile::kWidth, FormatTile::kHeight);
      cards_.emplace_back(customSizeId, card);
      cards.push_back(card);
    }
    groupsLayout->addWidget(wrapRow(cards));
  }
  customRow_ = new QWidget;
  auto* customLayout = new QHBoxLayout(customRow_);
  customLayout->setContentsMargins(0, 8, 0, 0);
  customLayout->setSpacing(8);
  // Plain fields: a size in millimetres keeps its decimal point.
  auto customField = [&](const QString& placeholder) {
    auto* f = new AppTextField({1, false, placeholder, false, false, 7, [self](const QString&) {
                                  if (self) self->customEdited();
                                }});
    f->setFixedWidth(110);
    return f;
  };
  customWidth_ = customField(t(QStringLiteral("np_width")));
  customHeight_ = customField(t(QStringLiteral("np_height")));
  customWidth_->setText(state_.customWidth);
  customHeight_->setText(state_.customHeight);
  customLayout->addWidget(customWidth_);
  customLayout->addWidget(new TextView(QStringLiteral("×"), kitTextStyle(14, 400, pal.muted)));
  customLayout->addWidget(customHeight_);
  px_ = new ToggleChip(QStringLiteral("px"), {}, true, [self] { if (self) self->setUnit(QStringLiteral("px")); });
  mm_ = new ToggleChip(QStringLiteral("mm"), {}, false, [self] { if (self) self->setUnit(QStringLiteral("mm")); });
  customLayout->addWidget(px_);
  customLayout->addWidget(mm_);
  customLayout->addStretch(1);
  groupsLayout->addWidget(customRow_);
  sizeField_ = new LabelledField(t(QStringLiteral("nd_size")), QString(), groups);
  sizeLayout->addWidget(sizeField_);
  portrait_ = new ToggleChip(t(QStringLiteral("np_portrait")), {}, true, [self] { if (self) self->setOrientation(false); });
  landscape_ = new ToggleChip(t(QStringLiteral("np_landscape")), {}, false, [self] { if (self) self->setOrientation(true); });
  orientation_ = new LabelledField(t(QStringLiteral("np_orientation")), QString(), {portrait_, landscape_}, WrapGaps{});
  sizeLayout->addWidget(orientation_);
  layout->addWidget(sizeSection_);
  // In sheet mode the size comes from options_.sheetSize, so there is nothing to choose here.
  sizeSection_->setVisible(!state_.sheetMode());

  std::vector<QWidget*> dpis;
  for (int dpi : drawingResolutions) {
    const QString second = t(QStringLiteral("nd_dpi_%1").arg(dpi));
    auto* chip = new ToggleChip(options_.texts.text(QStringLiteral("dpi_value"), {{QStringLiteral("n"), dpi}}), second,
                                dpi == state_.dpi, [self, dpi] { if (self) self->setDpi(dpi); });
    dpiChips_.emplace_back(dpi, chip);
    dpis.push_back(chip);
  }
  layout->addWidget(new LabelledField(t(QStringLiteral("np_dpi")),
                                      state_.sheetMode() ? t(QStringLiteral("nd_dpi_sheet")) : QString(), dpis, WrapGaps{}));

  auto* stepper = new NumberStepper({state_.sheets, 1, double(maxDrawingSheets), QString(), false,
                                     [self](double v) { if (self) self->setSheets(v); }});
  stepper->setMaximumWidth(220);
  sheetsSection_ = new LabelledField(t(QStringLiteral("nd_sheets")), t(QStringLiteral("nd_sheets_help")), stepper);
  sheetsSection_->setVisible(!state_.sheetMode());
  layout->addWidget(sheetsSection_);

  auto* locationRow = new QWidget;
  auto* locationLayout = new QHBoxLayout(locationRow);
  locationLayout->setContentsMargins(0, 0, 0, 0);
  locationLayout->setSpacing(12);
  location_ = new TextView(QString(), kitTextStyle(12.5, 400, pal.inkSoft, QStringLiteral("GeistMono")));
  locationLayout->addWidget(location_, 1);
  auto* browseButton = new SecondaryButton({t(QStringLiteral("np_browse")), QStringLiteral("dossier"), [self] {
                                              if (!self) return;
                                              startDetachedCall([self]() -> QCoro::Task<> {
                                                if (!self) co_return;
                                                auto browsing = self->browse();
                                                co_await std::move(browsing);
                                              });
                                            }, false});
  locationLayout->addWidget(browseButton, 0, Qt::AlignTop);
  layout->addWidget(new LabelledField(t(QStringLiteral("np_location")), QString(), locationRow));
  // The picked place is only stored; create() passes it to finishCreation().
  picker_ = new CloudPlacePicker(options_.texts, cloudPlace_, [self](const QString& place) {
    if (self) self->cloudPlace_ = place;
  });
  layout->addWidget(new LabelledField(t(QStringLiteral("cloud_place_label")), t(QStringLiteral("cloud_place_help")), picker_));
  layout->addStretch(1);
  return form;
}

// Finds a tile by preset id, or by customSizeId for the custom one. Null for an unknown id.
FormatTile* NewDrawingDialog::sizeCard(const QString& id) const {
  for (const auto& [cardId, card] : cards_)
    if (cardId == id) return card;
  return nullptr;
}
ToggleChip* NewDrawingDialog::unitChip(const QString& unit) const { return unit == QLatin1String("mm") ? mm_ : px_; }
ToggleChip* NewDrawingDialog::orientationChip(bool landscape) const { return landscape ? landscape_ : portrait_; }
ToggleChip* NewDrawingDialog::dpiChip(int dpi) const {
  for (const auto& [value, chip] : dpiChips_)
    if (value == dpi) return chip;
  return nullptr;
}

// A location chosen in browse() wins over the title from then on. Until then the path follows the
// title as it is typed, made fit for a file name and placed in options_.folder.
QString NewDrawingDialog::targetPath() const {
  if (chosenPath_) return *chosenPath_;
  return joinPath(options_.folder, sanitiseFileName(title_ ? title_->text() : QString()));
}

// The title is not part of this test: with a blank one the button still works, and create()
// answers with the title error. The test on creating_ takes the action away while a creation runs.
bool NewDrawingDialog::canCreate() const { return !options_.folder.isEmpty() && !state_.sizeError() && !creating_; }

// Changes the state first, then copies its width and height texts back into the fields, so that
// the two agree before refresh(). setOrientation() and setUnit() follow the same order.
void NewDrawingDialog::selectPreset(const QString& id) {
  state_.selectPreset(id);
  customWidth_->setText(state_.customWidth);
  customHeight_->setText(state_.customHeight);
  refresh();
}

void NewDrawingDialog::setOrientation(bool landscape) {
  state_.setOrientation(landscape);
  customWidth_->setText(state_.customWidth);
  customHeight_->setText(state_.customHeight);
  refresh();
}

void NewDrawingDialog::setUnit(const QString& unit) {
  state_.setUnit(unit);
  customWidth_->setText(state_.customWidth);
  customHeight_->setText(state_.customHeight);
  refresh();
}

void NewDrawingDialog::setDpi(int dpi) {
  state_.dpi = dpi;
  refresh();
}

void NewDrawingDialog::setSheets(double sheets) {
  state_.sheets = std::clamp(sheets, 1.0, double(maxDrawingSheets));
  refresh();
}

// The opposite direction to selectPreset(): the fields are the source and the state takes their
// text. Nothing is written back to the fields, so the text being typed is left alone.
void NewDrawingDialog::customEdited() {
  state_.customWidth = customWidth_->text();
  state_.customHeight = customHeight_->text();
  state_.customFieldsEdited();
  refresh();
}

// Brings the whole dialog in line with state_, the title, the location, the errors and creating_.
// Each handler that changes one of these calls it afterwards; a new one has to do so too, or the
// screen and the Create button keep their old state.
void NewDrawingDialog::refresh() {
  const AppPalette& pal = AppPalette::current();
  for (const auto& [id, card] : cards_) {
    FormatTileFace face = card->face();
    face.selected = id == state_.presetId;
    // Skips tiles whose face is unchanged; a new choice normally touches two, the one left and the
    // one picked.
    if (face != card->face()) card->setFace(face);
  }
  customRow_->setVisible(state_.isCustom());
  px_->setSelected(state_.customUnit == QLatin1String("px"));
  mm_->setSelected(state_.customUnit == QLatin1String("mm"));
  portrait_->setSelected(!state_.landscape);
  landscape_->setSelected(state_.landscape);
  for (const auto& [dpi, chip] : dpiChips_) chip->setSelected(dpi == state_.dpi);
  const std::optional<QSize> px = state_.sizePx();
  orientation_->setHelp(px ? options_.texts.text(QStringLiteral("nd_size_px"),
                                                 {{QStringLiteral("w"), px->width()}, {QStringLiteral("h"), px->height()}})
                           : QString());
  // An empty text stands for no error, so a size that has become valid clears the message.
  sizeField_->setError(drawingSizeErrorText(state_, options_.texts).value_or(QString()));
  titleBlock_->setError(titleError_ ? t(QStringLiteral("np_title_required")) : QString());
  title_->setError(titleError_);
  // With neither a folder nor a chosen path there is no target to show yet, hence the ellipsis.
  location_->setText(options_.folder.isEmpty() && !chosenPath_ ? QStringLiteral("…") : targetPath());
  // A failed creation takes the place of the summary and stays through later edits, until the next
  // create() resets it.
  if (error_) {
    footerText_->setStyle(kitTextStyle(12.5, 500, pal.danger));
    footerText_->setText(*error_);
  } else {
    footerText_->setStyle(kitTextStyle(12.5, 400, pal.muted));
    footerText_->setText(summary());
  }
  QPointer<NewDrawingDialog> self(this);
  // Starts from the current options so that fields not set here, such as the icon, survive
  // setOptions().
  PrimaryButton::Options button = create_->options();
  button.label = creating_ ? t(QStringLiteral("np_creating"))
                           : t(state_.sheetMode() ? QStringLiteral("nd_save_go") : QStringLiteral("nd_create"));
  button.busy = creating_;
  // An empty action is what makes the button refuse taps. It is decided anew at each refresh(), so
  // creating_ must be set before the call for the button to follow.
  button.action = canCreate() ? PressableArea::Action([self] {
    if (!self) return;
    startDetachedCall([self]() -> QCoro::Task<> {
      if (!self) co_return;
      auto creating = self->create();
      co_await std::move(creating);
    });
  })
                              : PressableArea::Action();
  create_->setOptions(button);
  // Without a valid pixel size the preview gets none and shows dashes in place of the measures.
  preview_->show(windowTitleText().toUpper(), px, state_.sheetCount(), title_->text().trimmed(), summary());
}

// Checks the input, marks the dialog busy, then waits for the project to be made. creating_ is set
// before the first co_await, so a second tap or Enter during the wait returns at once.
QCoro::Task<> NewDrawingDialog::create() {
  if (creating_) co_return;
  if (title_->text().trimmed().isEmpty()) {
    titleError_ = true;
    title_->setFocus();
    if (auto* editor = title_->editor()) editor->setFocus();
    refresh();
    co_return;
  }
  const std::optional<QSizeF> mm = state_.sizeInMm();
  // Returns without a message of its own, as refresh() already shows a size error at the size
  // field.
  if (!mm || state_.sizeError()) co_return;
  creating_ = true;
  error_.reset();
  refresh();
  NewDrawingRequest request;
  request.title = title_->text();
  request.chosenPath = chosenPath_;
  request.folder = options_.folder;
  request.widthMm = mm->width();
  request.heightMm = mm->height();
  request.dpi = state_.dpi;
  request.sheets = state_.sheets;
  // The sheet handed in through the options, if any, goes into the request for the new project to
  // keep.
  request.keepSheet = options_.sheet;
  QPointer<NewDrawingDialog> self(this);
  auto finishing = finishCreation(createNewDrawing(request), cloudPlace_, creationTag(request), options_.texts);
  const CreationOutcome outcome = co_await std::move(finishing);
  // The dialog may have been destroyed during the wait, so no member may be read before this
  // check.
  if (!self) co_return;
  if (outcome.project) {
    // creating_ stays true on success, so neither Create nor the close button can act while the
    // dialog closes.
    closeDialogWith(self, *outcome.project);
    co_return;
  }
  // Cleared before refresh(), which otherwise would leave the button busy and without an action
  // for a retry.
  creating_ = false;
  error_ = outcome.error;
  refresh();
}

QCoro::Task<> NewDrawingDialog::browse() {
  QPointer<NewDrawingDialog> self(this);
  auto browsing = browseProjectLocation(title_->text(), options_.folder, options_.texts, options_.dialogs);
  const std::optional<QString> path = co_await std::move(browsing);
  // No path means nothing was chosen: the earlier location stays, be it chosen or derived from the
  // title.
  if (!path || !self) co_return;
  self->chosenPath_ = path;
  self->refresh();
}

void NewDrawingDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = width() >= kWideFrom;
  preview_->setVisible(wide);
  // The preview takes 36 % of the width up to 360: 288 at a width of 800, and the full 360 from
  // 1000 on.
  preview_->setFixedWidth(int(std::min(width() * 0.36, 360.0)));
  close_->move(width() - close_->width() - 14, 14);
}

// Enter in the title creates, while the Create button accepts taps.
bool NewDrawingDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && title_ && watched == title_->editor()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // When creation is not possible the key goes on to the editor as usual. A blank title does
    // pass here, so Enter brings up the title error just as the button does.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && canCreate()) {
      QPointer<NewDrawingDialog> self(this);
      startDetachedCall([self]() -> QCoro::Task<> {
        if (!self) co_return;
        auto creating = self->create();
        co_await std::move(creating);
      });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void NewDrawingDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QPointer<NewDrawingDialog> self(this);
  // Waits for the next turn of the event loop, so the focus is set after the showing has been
  // dealt with. With the dialog as context, the timer is dropped if the dialog is destroyed first.
  QTimer::singleShot(0, this, [self] {
    if (self && self->title_->editor()) self->title_->editor()->setFocus();
  });
}

SheetStackView::SheetStackView(QWidget* parent) : QWidget(parent) {
  // Animates the sheet's size, not its position: each step asks for a repaint, and paintEvent()
  // centres whatever size it finds.
  sheet_ = new Tween(kPreviewMs, QVariant(QSizeF(kMinSheet, kMinSheet)), [this] { update(); }, this);
  sheet_->setEasing(settleCurve());
}

void SheetStackView::show(const QString& heading, std::optional<QSize> sizePx, int sheetCount, const QString& title,
                          const QString& summary) {
  heading_ = heading;
  sizePx_ = sizePx;
  count_ = sheetCount;
  title_ = title;
  summary_ = summary;
  // The sheet grows or shrinks from the size now shown towards the new one. Texts and the number
  // of back sheets change at once.
  sheet_->setTarget(QVariant(geometryNow().sheet));
  update();
}

SheetStackGeometry SheetStackView::geometryNow() const { return sheetStackGeometry(QSizeF(size()), sizePx_, count_); }
QSizeF SheetStackView::shownSheet() const { return sheet_->value().toSizeF(); }

void SheetStackView::paintEvent(QPaintEvent*) {
  const AppPalette& pal = AppPalette::current();
  const bool ink = isInk(currentWindowStyle());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), pal.sunken);
  p.fillRect(QRectF(width() - (ink ? 2.5 : 1), 0, ink ? 2.5 : 1, height()), ink ? pal.ink : pal.line);
  const double top = ink ? 40 : 30;
  if (!ink) {
    p.setPen(pal.muted);
    p.setFont(kitTextStyle(11, 600, pal.muted).font());
    p.drawText(QRectF(24, top - 16, width() - 48, 16), Qt::AlignLeft | Qt::AlignVCenter, heading_);
  }
  const SheetStackGeometry g = geometryNow();
  // show() has already set the target for the current panel, so a difference here means that the
  // panel was resized. The sheet then jumps to its new size instead of trailing behind the window
  // edge.
  if (width() != 0 && sheet_->target().toSizeF() != g.sheet) sheet_->jumpTo(QVariant(g.sheet));
  const QSizeF sheet = shownSheet();
  const QSizeF box = sheet + QSizeF(44, 44);
  // Centres the box between the top band and the 60 kept for the summary. The offset may be
  // negative: for a height of 600, a top of 30 and a sheet 510 high, the box is 554 high and
  // starts at 8. The front sheet then spans 30 to 540, above the summary at 544.
  const QPointF origin((width() - box.width()) / 2, top + (height() - top - 60 - box.height()) / 2);
  const QPen border(ink ? pal.ink : pal.lineStrong, ink ? 2 : 1);
  // Goes from the rearmost sheet forwards so that nearer ones cover it: with two, offsets of 36
  // and 29 are painted before the front sheet at 22.
  for (int k = g.backSheets; k >= 1; --k) {
    const QRectF back(origin + QPointF(22 + 7 * k, 22 + 7 * k), sheet);
    p.setPen(border);
    p.setBrush(Qt::white);
    p.drawRect(back);
  }
  const QRectF front(origin + QPointF(22, 22), sheet);
  if (ink) {
    p.fillRect(front.translated(4, 4), pal.ink);
  } else {
    QColor shadow = pal.ink;
    shadow.setAlphaF(0.12);
    p.fillRect(front.translated(0, 3), shadow);
  }
  p.setPen(border);
  p.setBrush(Qt::white);
  p.drawRect(front);
  // The paper is white whatever the palette, so the title on it has a fixed dark colour.
  p.setPen(QColor(0x44, 0x40, 0x3C));
  p.setFont(kitTextStyle(12, 500, pal.ink).font());
  p.drawText(front.adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, title_);
  p.setPen(pal.muted);
  p.setFont(kitTextStyle(10.5, 400, pal.muted, QStringLiteral("GeistMono")).font());
  const QString w = sizePx_ ? QString::number(sizePx_->width()) + QStringLiteral(" px") : QStringLiteral("—");
  const QString h = sizePx_ ? QString::number(sizePx_->height()) + QStringLiteral(" px") : QStringLiteral("—");
  p.drawText(QRectF(front.left(), front.top() - 18, front.width(), 16), Qt::AlignCenter, w);
  p.save();
  // The pivot lies 6 left of the sheet at half its height. After the turn by −90°, the text runs
  // upwards and its rectangle from −16 to 0 fills the strip from 22 to 6 left of the sheet.
  p.translate(front.left() - 6, front.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-front.height() / 2, -16, front.height(), 16), Qt::AlignCenter, h);
  p.restore();
  p.setFont(kitTextStyle(12, 400, pal.inkSoft, QStringLiteral("GeistMono")).font());
  p.setPen(pal.inkSoft);
  p.drawText(QRectF(12, height() - 56, width() - 24, 40), Qt::AlignCenter | Qt::TextWordWrap, summary_);
}

// Completes when the dialog closes, with the project that create() passed to closeDialogWith().
// The builder holds its own copy of the options, and the dialog is made first because the frame
// takes its height and title from it.
QCoro::Task<std::optional<ProjectHandle>> showNewDrawingDialog(QWidget* context, NewDrawingDialog::Options options) {
  auto showing = showAppDialog<ProjectHandle>(
      context,
      [options]() -> QWidget* {
        auto* dialog = new NewDrawingDialog(options);
        auto* frame = new LargeDialogFrame(dialog, NewDrawingDialog::kMaxWidth, dialog->dialogHeight(),
                                           dialog->windowTitleText());
        return frame;
      },
      false);
  co_return co_await std::move(showing);
}

}  // namespace quvrel
