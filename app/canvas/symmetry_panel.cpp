/*
 * Shows the symmetry settings as a column of pressable rows above a hint. The constructor builds
 * the rows from symmetryOptions, and a tap hands the row's count to the editor; refresh fills in
 * the labels and the hint, once at the end of construction and again at each change the editor
 * reports. The current mode is not stored here: a row's painter asks the editor for it.
 */
#include "canvas/symmetry_panel.h"

#include <QPainter>
#include <QVBoxLayout>

#include "canvas/guide_editor.h"
#include "canvas/guide_panel_parts.h"
#include "kit/app_palette.h"
#include "kit/box_decoration.h"
#include "kit/panel_texts.h"
#include "kit/pressable_area.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

std::vector<SymmetryOption> symmetryOptions(const UiText& texts) {
  std::vector<SymmetryOption> options{
      {0, texts.text(QStringLiteral("symmetry_off")), QStringLiteral("fermer")},
      {1, texts.text(QStringLiteral("symmetry_mirror")), QStringLiteral("miroir")},
  };
  const QString pattern =
      tableTextOr(texts, QStringLiteral("symmetry_radial_n"), QStringLiteral("Rosace ×{n}"));
  // The count fills {n}, so the fallback pattern gives "Rosace ×8" for 8.
  for (const int n : {4, 6, 8, 12})
    options.push_back({n, UiText::fillPlaceholders(pattern, {{QStringLiteral("n"), n}}), QStringLiteral("etoile")});
  return options;
}

SymmetryPanel::SymmetryPanel(GuideEditor& editor, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, 6, std::nullopt, Qt::AlignTop | Qt::AlignHCenter}, parent), editor_(editor) {
  QWidget* body = content();
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  GuideEditor* e = &editor_;
  options_ = symmetryOptions(editor_.texts());
  for (std::size_t i = 0; i < options_.size(); ++i) {
    auto* row = new PressableArea(body);
    row->setFixedHeight(kRowHeight);
    // The action copies the count, so a tap does not depend on options_, which refresh replaces.
    const int count = options_[i].count;
    row->setAction([e, count] { e->setSymmetry(count); });
    // The painter keeps the index, not a reference into options_, because refresh assigns a new
    // vector. The index stays valid since symmetryOptions gives the same six settings in the same
    // order whatever the texts.
    row->setFacePainter([this, i](QPainter& p, const QRectF& box, bool hovered, bool) {
      const AppPalette& pal = AppPalette::current();
      const SymmetryOption& o = options_[i];
      const bool current = editor_.symmetryMode() == o.count;
      p.setRenderHint(QPainter::Antialiasing);
      if (current || hovered) {
        BoxDecoration d;
        d.fill = current ? pal.accentPale : pal.hover;
        d.radius = CornerRadii::all(themeCornerRadius());
        paintBoxDecoration(p, box, d);
      }
      paintIcon(p, QRectF(box.left() + 10, box.center().y() - 8, 16, 16), o.icon, 16, current ? pal.ink : pal.muted);
      const TextStyle style = kitTextStyle(13.5, current ? 600 : 400, pal.ink);
      const double x = box.left() + 10 + 16 + 10;
      // The width left after the icon and margins: in a box 200 wide the text starts at 36 and has
      // 154, beyond which the label is shortened.
      const QString line = elidedLine(o.label, style, box.right() - 10 - x);
      drawText(p, QPointF(x, box.center().y() - measureText(line, style).height() / 2), line, style);
    });
    rows_.push_back(row);
    column->addWidget(row);
  }
  hint_ = new PanelText(PanelText::Kind::panelNote, QString(), body);
  hint_->setContentsMargins(0, 0, 0, 0);
  column->addSpacing(6);
  auto* hintRow = new QHBoxLayout;
  hintRow->setContentsMargins(10, 0, 10, 0);
  hintRow->addWidget(hint_);
  column->addLayout(hintRow);
  column->addSpacing(4);
  editor_.onChanged(this, [this] { refresh(); });
  refresh();
  new HeightWatch(this, body, [this] { Q_EMIT naturalSizeChanged(); });
}

void SymmetryPanel::refresh() {
  const UiText& texts = editor_.texts();
  options_ = symmetryOptions(texts);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->setLabel(options_[i].label);
    // The face painter draws the label and the highlight itself, so the row is repainted even when
    // its label stays the same.
    rows_[i]->update();
  }
  hint_->setPanelText(texts.text(QStringLiteral("symmetry_hint")));
}

}  // namespace quvrel
