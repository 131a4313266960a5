/*
 * Builds a wrapping row of icon buttons from one static table and sends each press to the editor.
 * The constructor makes a button or a divider per table row, and refresh() walks the table and the
 * entries side by side to give the buttons new options, so both must keep the same order and
 * length. Refreshes come from the editor's changes while the bar is visible, from theme changes
 * and from being shown. The button actions hold the bare editor pointer, so the editor must
 * outlive their use.
 */
#include "tools/selection_bar.h"

#include <QPainter>

#include <cmath>
#include <functional>

#include "core/shortcut_labels.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/box_decoration.h"
#include "kit/flow_layout.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "tools/selection_bar_editor.h"

namespace quvrel {

namespace {

constexpr int kDividerLength = 20;
constexpr int kDividerSpace = 5;  // on each side of the line, gaps included

// The line between two groups of buttons.
class BarDivider : public QWidget {
 public:
  explicit BarDivider(QWidget* parent) : QWidget(parent) {
    // The layout's 2 px gaps count towards the 5 px on each side: the widget is 2 * (5 - 2) + 1 =
    // 7 px wide, which puts 3 + 2 px on either side of the line.
    setFixedSize(2 * (kDividerSpace - SelectionBar::kButtonGap) + 1, 34);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF((width() - 1) / 2, (height() - kDividerLength) / 2.0, 1, kDividerLength),
               AppPalette::current().line);
  }
};

// One button of the bar: its label key (with its French text when it has one), icon, shortcut,
// action and whether it may act now.
struct BarButton {
  const char* key;
  const char* french;  // null: the application table's text
  const char* icon;
  const char* shortcut;
  std::function<void(SelectionBarEditor&)> act;
  // Empty when the button may act at all times.
  std::function<bool(SelectionBarEditor&)> enabled;
};

// Built on the first call and shared by every bar: the lambdas capture nothing and take the editor
// as their argument. A "|" row is a divider, and its other fields are not used. A new row needs a
// change elsewhere only if refresh() must give it a special look.
const std::vector<BarButton>& barButtons() {
  static const std::vector<BarButton> kinds = {
      {"sel_flip_h", "Retourner horizontalement", "miroir", "", [](auto& e) { e.flipSelection(true); }, {}},
      {"sel_flip_v", "Retourner verticalement", "miroirV", "", [](auto& e) { e.flipSelection(false); }, {}},
      {"sel_rotate_90", "Pivoter d\u2019un quart de tour", "pivoter", "", [](auto& e) { e.rotateSelectionQuarter(); },
       {}},
      {"sel_distort", "D\u00e9former par les coins", "deformer", "", [](auto& e) { e.toggleDistort(); }, {}},
      {"sel_reset", "Taille et angle d\u2019origine", "origine", "", [](auto& e) { e.resetSelectionTransform(); },
       [](auto& e) { return e.isTransformAltered(); }},
      {"|", nullptr, "", "", {}, {}},
      {"copy", nullptr, "copier", "Ctrl+C", [](auto& e) { e.copyOrCutSelection(false); }, {}},
      {"cut", nullptr, "ciseaux", "Ctrl+X", [](auto& e) { e.copyOrCutSelection(true); }, {}},
      {"paste", nullptr, "coller", "Ctrl+V", [](auto& e) { e.pasteClipboard(); }, [](auto& e) { return e.canPaste(); }},
      {"sel_fill", "Remplir avec l\u2019encre", "remplir", "", [](auto& e) { e.fillSelection(); }, {}},
      // Not the layers' "layer_clear", whose text says it clears the whole layer.
      {"sel_clear", "Effacer", "vider", "Del", [](auto& e) { e.deleteSelection(); }, {}},
      {"|", nullptr, "", "", {}, {}},
      {"palette_done", "Termin\u00e9", "valider", "", [](auto& e) { e.dropSelection(); }, {}},
  };
  return kinds;
}

}  // namespace

SelectionBar::SelectionBar(SelectionBarEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  flow_ = new FlowLayout(this, kButtonGap, kRowGap, true);
  flow_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  for (const BarButton& kind : barButtons()) {
    Entry entry{QString::fromLatin1(kind.key)};
    QWidget* w = nullptr;
    if (entry.key == QLatin1String("|")) {
      w = new BarDivider(this);
    } else {
      // Left blank here; the refresh() at the end of the constructor gives it its label, icon and
      // action.
      entry.button = new IconButton({}, this);
      w = entry.button;
    }
    flow_->addWidget(w);
    entries_.push_back(entry);
  }
  castPanelShadow(this, kRadius);
  // The danger colour is copied into a button's options, so a new theme needs a refresh and not
  // just a repaint.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { refresh(); });
  // Hidden, it has nothing to show: it reads the editor when it is shown again.
  editor_->onChanged(this, [this] {
    if (isVisible()) refresh();
  });
  refresh();
}

void SelectionBar::showEvent(QShowEvent*) { refresh(); }

void SelectionBar::refresh() {
  const UiText& texts = editor_->texts();
  const std::vector<BarButton>& kinds = barButtons();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const BarButton& kind = kinds[i];
    IconButton* button = entries_[i].button;
    if (!button) continue;
    const QString key = QString::fromLatin1(kind.key);
    IconButton::Options o;
    // A row's own French text goes along as the fallback for its key.
    o.label = kind.french ? texts.textOr(key, QString::fromUtf8(kind.french)) : texts.text(key);
    if (*kind.shortcut) o.tipShortcut = shortcutLabel(QString::fromLatin1(kind.shortcut), texts);
    o.tipSide = TooltipSide::below;
    o.icon = QString::fromLatin1(kind.icon);
    if (key == QLatin1String("sel_clear")) o.iconColour = AppPalette::current().danger;
    o.selected = key == QLatin1String("sel_distort") && editor_->distortCorners();
    // Without an action the button is disabled: reset gets none while the transform is unaltered,
    // and paste none while the editor cannot paste.
    if (!kind.enabled || kind.enabled(*editor_)) {
      // The action holds its own copies, so it does not depend on the loop's variables or on the
      // bar.
      SelectionBarEditor* editor = editor_;
      const auto act = kind.act;
      o.action = [editor, act] { act(*editor); };
    }
    button->setOptions(std::move(o));
  }
  update();
}

// Asking for "|" also gives null, since a divider's entry has no button.
IconButton* SelectionBar::button(const QString& key) const {
  for (const Entry& e : entries_)
    if (e.key == key) return e.button;
  return nullptr;
}

QStringList SelectionBar::order() const {
  QStringList keys;
  for (const Entry& e : entries_) keys << e.key;
  return keys;
}

QSize SelectionBar::sizeHint() const {
  const QSize row = flow_->sizeHint();
  return {row.width() + 2 * kPadding, row.height() + 2 * kPadding};
}

int SelectionBar::heightForWidth(int width) const { return flow_->heightForWidth(width); }

void SelectionBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(kRadius));
}

}  // namespace quvrel
