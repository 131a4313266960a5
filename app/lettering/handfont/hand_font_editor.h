#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <optional>

#include "bridge/engine_records.h"
#include "core/ui_text.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/dialog_frame.h"
#include "kit/hand_font_bubble_sample.h"
#include "kit/icon_label_button.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "lettering/handfont/glyph_pad.h"
#include "lettering/handfont/hand_font.h"
#include "lettering/lettering_kinds.h"

class QScrollArea;
class QWidget;

namespace quvrel {

class HandFontStore;
class IconButton;
class LetteringController;

// The hand-made fonts screen: the saved fonts (list view, 620 wide) and the font being drawn
// (write view, 960 wide: its name, the glyph grid by group, the pad of the current character,
// the phrase set in the font so far, save and build). The screen is a dialog whose frame is
// replaced when the view changes; the editor lives as long as the dialog shows one of its views.
// Leaving the write view or closing the screen with unsaved drawing asks to save, discard or stay.
class HandFontEditor : public QObject {
  Q_OBJECT
 public:
  // Builds the editor and answers its first view (the list), which owns it.
  static QWidget* create(HandFontStore& store, UiText texts, LetteringController* lettering);
  static HandFontEditor* of(QWidget* view);

  // Text lengths of the two fields.
  static constexpr int kNameLength = 60, kPhraseLength = 80;
  static constexpr int kPreviewDelayMs = 350;
  static constexpr int kListWidth = 620, kWriteWidth = 960, kPadHeight = 250;
  static constexpr double kNibs[4] = {0.025, 0.04, 0.06, 0.09};

  HandFontMode view() const { return view_; }
  QWidget* currentView() const { return dialog_; }
  const QList<TextPair>& glyphSet() const { return slots_; }
  const QList<HandFontEntry>& fonts() const { return fonts_; }
  const HandFont& font() const { return font_; }
  const QString& fontId() const { return fontId_; }
  const QString& nameText() const { return name_; }
  const QString& currentCharacter() const { return current_; }
  double nib() const { return nib_; }
  bool busy() const { return busy_; }
  bool drawing() const { return drawing_; }
  // Whether strokes were drawn, undone or cleared since the font was started, opened or saved.
  bool changed() const { return revision_ != savedRevision_; }
  const std::optional<QString>& errorText() const { return error_; }
  const std::optional<QString>& statusText() const { return status_; }
  const QString& phraseText() const { return phrase_; }
  const std::optional<QImage>& lineImage() const { return lineImage_; }
  const std::optional<QImage>& bubbleImage() const { return bubbleImage_; }
  bool bubblesMode() const { return bubbles_; }
  quint64 previewSerial() const { return previewSerial_; }
  bool previewPending() const { return previewTimer_.isActive(); }

  QCoro::Task<> refreshFontList();
  void newFont();
  QCoro::Task<> openFont(HandFontEntry entry);
  QCoro::Task<> deleteFont(HandFontEntry entry);
  QCoro::Task<> save(bool build = false);
  // "back": to the list, after asking when the drawing is unsaved (cancel stays).
  QCoro::Task<> back();
  // Closes the screen, after asking when the drawing is unsaved (cancel stays).
  QCoro::Task<> close();
  void stepGlyph(int step);
  void glyphChanged();
  void schedulePreview();
  QCoro::Task<> renderPreview();
  QCoro::Task<std::optional<QImage>> renderPhrase(QSizeF box, double ratio, double fontSize);

  void setCurrentCharacter(const QString& character);
  void setNameText(const QString& name);
  void setPhraseText(const QString& phrase);
  void setNib(double nib);
  void setBubblesMode(bool bubbles);
  void undoStroke();
  void clearGlyph();

  // The parts of the current view, for those who look at them.
  GlyphPad* pad() const { return pad_; }
  AppTextField* nameField() const { return nameField_; }
  AppTextField* phraseField() const { return phraseField_; }
  ClampedTextView* statusView() const { return statusView_; }
  QScrollArea* bodyArea() const;
  QWidget* part(const QString& key) const;

 private:
  HandFontEditor(HandFontStore& store, UiText texts, LetteringController* lettering);
  QString t(const char* key) const { return texts_.text(QLatin1String(key)); }
  QString t(const char* key, const Placeholders& values) const { return texts_.text(QLatin1String(key), values); }
  void showView(HandFontMode view);
  AppDialog* buildListView();
  AppDialog* buildWriteView();
  void refreshList();
  void placeAgain(int attempts = 0);
  void refresh();
  void setDrawing(bool drawing);
  void setError(std::optional<QString> error);
  void setStatus(std::optional<QString> status);
  // Asks whether to save unsaved drawing; answers whether the caller may leave it.
  QCoro::Task<bool> mayLeave();
  QString shownError(const std::exception_ptr& error) const;

  HandFontStore& store_;
  UiText texts_;
  QPointer<LetteringController> lettering_;
  QList<TextPair> slots_;
  HandFontMode view_ = HandFontMode::list;
  QList<HandFontEntry> fonts_;
  HandFont font_;
  QString fontId_;
  QString name_;
  QString current_ = QStringLiteral("A");
  double nib_ = 0.05;
  bool busy_ = false;
  bool drawing_ = false;
  quint64 revision_ = 0, savedRevision_ = 0;
  bool leaving_ = false;
  std::optional<QString> error_, status_;
  QString phrase_;
  std::optional<QImage> lineImage_, bubbleImage_;
  bool bubbles_ = false;
  QTimer previewTimer_;
  quint64 previewSerial_ = 0;

  QPointer<AppDialog> dialog_;
  QPointer<GlyphPad> pad_;
  QPointer<AppTextField> nameField_, phraseField_;
  QPointer<ClampedTextView> statusView_;
  QPointer<TextView> pageTitle_;
  QPointer<QWidget> cards_, grid_, lineBox_, bubbleRow_;
  QList<QPointer<HandFontBubbleSample>> bubbleSamples_;
  QPointer<IconLabelButton> modeButton_;
  QPointer<PrimaryButton> buildButton_;
  QPointer<IconLabelButton> saveButton_;
  QList<QPointer<QWidget>> cells_, nibButtons_;
};

}  // namespace quvrel
