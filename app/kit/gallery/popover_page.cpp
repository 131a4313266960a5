/*
 * Fills one gallery page with samples of popovers, buttons, fields, tips, images, page tiles and
 * bubbles. buildPopoverPage appends a heading and one or two rows of captioned samples per family
 * to the caller's layout, and the helpers above it prepare what a sample needs first: drawn
 * pictures, filled panels, a faked hover. Sizes are fixed once, often from the size hint, so a
 * sample must have its whole content before it is measured. Texts, values and pictures are
 * constants and the actions are empty lambdas.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kit/add_page_tile.h"
#include "kit/appearance.h"
#include "kit/choice_rows.h"
#include "kit/circle_icon_button.h"
#include "kit/field_box.h"
#include "kit/gallery/gallery_parts.h"
#include "kit/hand_font_bubble_sample.h"
#include "kit/hover_tip_card.h"
#include "kit/image_box.h"
#include "kit/info_row.h"
#include "kit/labelled_field.h"
#include "kit/pill_button.h"
#include "kit/popover_panel.h"
#include "kit/section_heading.h"
#include "kit/slider_row.h"
#include "kit/text_block.h"
#include "kit/themed_check_box.h"
#include "kit/themed_scroll_bar.h"

namespace quvrel::gallery {

namespace {

// Shows a control as if the pointer stood over it.
template <typename W>
W* hovered(W* w) {
  // The event goes straight to the widget's handlers, and sendEvent is synchronous, so the hover
  // state is set before the widget is returned. No leave event follows, so the look stays until a
  // real one arrives. Returning the same typed pointer lets the call nest inside natural() or
  // labelled().
  QEnterEvent e(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
  QApplication::sendEvent(w, &e);
  return w;
}

// A picture with a direction: a warm gradient with a dark disc at its upper left.
QImage samplePicture(QSize size) {
  // A new QImage holds uninitialised memory; the gradient fill below covers each pixel, so no
  // separate clearing is needed.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, QColor(0xE0, 0x7A, 0x5F));
  g.setColorAt(1, QColor(0x5F, 0xA3, 0xA0));
  p.fillRect(image.rect(), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x1C, 0x19, 0x17));
  p.setPen(Qt::NoPen);
  // Both diameters come from the height, which keeps the disc round in a picture that is not
  // square: at 160 × 90 it starts at (16, 9) and is 31.5 across. Being off centre, it shows which
  // side a crop or an alignment has favoured.
  p.drawEllipse(QRectF(size.width() * 0.1, size.height() * 0.1, size.height() * 0.35, size.height() * 0.35));
  return image;
}

// A sample phrase as a hand-made font would render it: dark strokes on a transparent ground.
QImage phrasePicture() {
  // Twice the 134 × 56 sample box of HandFontBubbleSample in both directions, so the picture has
  // the box's proportions and fits it at half scale.
  QImage image(QSize(268, 112), QImage::Format_ARGB32_Premultiplied);
  // Needed before the text is drawn: the strokes leave much of the image untouched, and those
  // pixels would otherwise be undefined.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("Newsreader"));
  // Pixels rather than points, so the phrase keeps its proportion to the image whatever the
  // screen's resolution.
  font.setPixelSize(54);
  font.setItalic(true);
  p.setFont(font);
  p.setPen(QColor(0x1C, 0x19, 0x17));
  p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Bam !"));
  return image;
}

// Fixes the minimum and the maximum alike, so the row's layout can neither stretch nor squeeze the
// sample. natural() below reads the size hint once, at the call; content added afterwards would
// not enlarge the widget.
QWidget* sized(QWidget* w, QSize size) {
  w->setFixedSize(size);
  return w;
}

// A sample at the size it asks for.
QWidget* natural(QWidget* w) { return sized(w, w->sizeHint()); }

// The panel without a height limit: the third setting is left empty here, where
// limitedPopoverSample gives 150.
QWidget* popoverSample() {
  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(8, 8, 8, 8);
  v->setSpacing(8);
  // The slider's number and the text beside it are separate arguments, as 0.25 with "12 px" in the
  // next row shows, so a changed number needs its text changed by hand.
  v->addWidget(new SliderRow({QStringLiteral("Opacité"), 0.62, {}, {}, QStringLiteral("62 %"), 80}));
  v->addWidget(new SliderRow({QStringLiteral("Taille"), 0.25, {}, {}, QStringLiteral("12 px"), 80}));
  auto* pills = new QWidget;
  auto* h = new QHBoxLayout(pills);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  h->addWidget(new PillButton(QStringLiteral("Importer"), QStringLiteral("dossier"), [] {}));
  h->addWidget(new PillButton(QStringLiteral("Réinitialiser"), {}, [] {}));
  // Takes the leftover width, so the two pills stay together at the left.
  h->addStretch();
  v->addWidget(pills);
  auto* panel = new PopoverPanel(content, {300, 6, std::nullopt, Qt::AlignTop | Qt::AlignHCenter});
  // Measured last, when the sliders and pills are already in the content.
  panel->setFixedSize(panel->sizeHint());
  return panel;
}

// The content is meant to exceed the limit. Of the 150, margins take 16 and the eight gaps 48,
// which leaves 86 for nine rows, under 10 each and too little for a title with an explanation.
QWidget* limitedPopoverSample() {
  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(10, 8, 10, 8);
  v->setSpacing(6);
  for (int i = 1; i <= 9; ++i)
    v->addWidget(new InfoRow(QStringLiteral("valider"), QStringLiteral("Étape %1").arg(i), QStringLiteral("Une ligne d’explication.")));
  auto* panel = new PopoverPanel(content, {240, 6, 150.0, Qt::AlignTop | Qt::AlignLeft});
  panel->setFixedSize(panel->sizeHint());
  return panel;
}

}  // namespace

// Sections appear in the order of the blocks below, and the braces keep each block's names local
// to it. The layout is not cleared first, so a second call on the same one would add everything
// again.
void buildPopoverPage(QWidget* page, QVBoxLayout* v) {
  const QString longLabel = QStringLiteral("Un libellé bien trop long pour le bouton");
  v->addWidget(heading(QStringLiteral("Popovers, buttons, fields, sliders"), page));
  {
    auto* clipped = new PillButton(longLabel, QStringLiteral("plus"), [] {});
    // Narrower than the label needs, to show how it is cut. The pill has its own variable because
    // setFixedWidth returns nothing and so cannot be nested in the list.
    clipped->setFixedWidth(150);
    v->addWidget(row(page, {
        labelled(popoverSample(), QStringLiteral("panel 300, no limit")),
        labelled(limitedPopoverSample(), QStringLiteral("panel 240, at most 150 high")),
        labelled(natural(new PillButton(QStringLiteral("Nouvelle page"), QStringLiteral("plus"), [] {})), QStringLiteral("pill")),
        labelled(natural(hovered(new PillButton(QStringLiteral("Survolé"), {}, [] {}))), QStringLiteral("hovered")),
        labelled(clipped, QStringLiteral("cut")),
        labelled(new CircleIconButton({QStringLiteral("Zoom"), QStringLiteral("zoomPlus"), [] {}}), QStringLiteral("circle")),
        labelled(new CircleIconButton({QStringLiteral("Goutte"), QStringLiteral("goutte"), [] {}, true, 40, 20}), QStringLiteral("selected 40")),
        labelled(hovered(new CircleIconButton({QStringLiteral("Cercle"), QStringLiteral("cercle"), [] {}})), QStringLiteral("hovered")),
    }, 18));
    // The fourth value chooses the monospaced face; the last two are the text and the placeholder.
    // In the round sample below, the radius 17 is half of the height 34, which turns the ends into
    // half circles.
    auto* mono = new FieldBox({180, 34, 8, true, QStringLiteral("#A77BA8"), {}});
    v->addWidget(row(page, {
        labelled(new FieldBox({220, 34, 8, false, QStringLiteral("Planche 3"), {}}), QStringLiteral("field")),
        labelled(mono, QStringLiteral("monospaced")),
        labelled(new FieldBox({200, 34, 17, false, {}, QStringLiteral("Rechercher")}), QStringLiteral("placeholder, round")),
        labelled(sized(new SliderRow({QStringLiteral("Lissage"), 0.4, {}, {}, QStringLiteral("0,40"), 70}), QSize(320, 32)),
                 QStringLiteral("slider row")),
    }, 18));
  }

  v->addWidget(heading(QStringLiteral("Hover tip cards and key caps"), page));
  {
    auto* caps = new QWidget;
    auto* h = new QHBoxLayout(caps);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // The plus sign is both the separator and the last key here. A plain split at "+" would give
    // "Ctrl", "Shift" and two empty strings, so this sample shows that the key itself survives.
    for (const QString& key : shortcutKeys(QStringLiteral("Ctrl+Shift++"))) h->addWidget(new KeyCap(key));
    h->addWidget(new KeyCap(QStringLiteral("F2")));
    h->addWidget(new KeyCap(QStringLiteral("Esc")));
    v->addWidget(row(page, {
        labelled(natural(new HoverTipCard(QStringLiteral("Pinceau"))), QStringLiteral("label")),
        labelled(natural(new HoverTipCard(QStringLiteral("Refaire"), QStringLiteral("Ctrl+Shift+Z"))), QStringLiteral("shortcut")),
        labelled(natural(new HoverTipCard(QStringLiteral("Zoom avant"), QStringLiteral("Ctrl++"),
                                          QStringLiteral("Agrandit la vue autour du centre de la planche."))),
                 QStringLiteral("description")),
        labelled(natural(new HoverTipCard(longLabel + QStringLiteral(" et encore plus long, sur deux lignes"), QStringLiteral("F2"))),
                 QStringLiteral("long label")),
        labelled(natural(caps), QStringLiteral("Ctrl+Shift++, F2, Esc")),
    }, 18));
  }

  v->addWidget(heading(QStringLiteral("Images, rows, page tiles"), page));
  {
    // At 16:9 the picture matches none of the boxes below, so each fit shows. Contained in 120 ×
    // 90 it becomes 120 × 67.5 and leaves 22.5 of height free; covering 90 × 90 it keeps its size
    // and loses 70 of its width.
    const QImage picture = samplePicture(QSize(160, 90));
    auto* info = new QWidget;
    auto* iv = new QVBoxLayout(info);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->setSpacing(12);
    iv->addWidget(new InfoRow(QStringLiteral("nuage"), QStringLiteral("Synchronisé"), QStringLiteral("Vos planches sont copiées dans le nuage après chaque enregistrement.")));
    iv->addWidget(new InfoRow(QStringLiteral("alerte"), QStringLiteral("Hors ligne"), QStringLiteral("Les envois reprendront dès le retour du réseau.")));
    // The explanations wrap, so the height depends on the width and is asked for at exactly the
    // 300 that is then fixed. A box layout answers -1 when none of its items has a height that
    // depends on its width.
    info->setFixedSize(300, info->layout()->totalHeightForWidth(300));
    v->addWidget(row(page, {
        labelled(sized(new ImageBox(picture, ImageFit::contain), QSize(120, 90)), QStringLiteral("contain")),
        labelled(sized(new ImageBox(picture, ImageFit::cover), QSize(90, 90)), QStringLiteral("cover")),
        labelled(sized(new ImageBox(picture, ImageFit::contain, Qt::AlignLeft | Qt::AlignTop), QSize(90, 90)), QStringLiteral("top left")),
        labelled(sized(new ImageBox(), QSize(90, 90)), QStringLiteral("empty")),
        labelled(info, QStringLiteral("info rows")),
        labelled(new AddPageTile(QSizeF(210, 297), QStringLiteral("Ajouter une page"), [] {}), QStringLiteral("A4 portrait")),
        labelled(hovered(new AddPageTile(QSizeF(297, 210), QStringLiteral("Ajouter une planche"), [] {})), QStringLiteral("landscape, hovered")),
    }, 16));
  }

  v->addWidget(heading(QStringLiteral("Fields, boxes, scroll bars, bubbles"), page));
  {
    auto* form = new QWidget;
    auto* fv = new QVBoxLayout(form);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->setSpacing(0);
    fv->addWidget(new SectionHeading(QStringLiteral("Enregistrement")));
    auto* field = new LabelledField(QStringLiteral("Enregistrement automatique"), QStringLiteral("Enregistre le projet ouvert à intervalle régulier."),
                                    {new ToggleChip(QStringLiteral("Désactivé"), {}, true, [] {}),
                                     new ToggleChip(QStringLiteral("Toutes les 5 min"), {}, false, [] {}),
                                     new ToggleChip(QStringLiteral("Toutes les 10 min"), {}, false, [] {})},
                                    {});
    fv->addWidget(field);
    auto* failing = new LabelledField(QStringLiteral("Titre"), {}, new FieldBox({260, 34, 8, false, {}, {}}));
    // Set before the form is measured below, so that the height includes the room the message
    // takes.
    failing->setError(QStringLiteral("Un titre, s’il vous plaît"));
    fv->addWidget(failing);
    form->setFixedSize(460, form->layout()->totalHeightForWidth(460));
    auto* boxes = new QWidget;
    auto* bh = new QHBoxLayout(boxes);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(10);
    bh->addWidget(new ThemedCheckBox(false));
    bh->addWidget(new ThemedCheckBox(true));
    // The 10 repeats the spacing set above; the two must change together.
    boxes->setFixedSize(ThemedCheckBox::kSide * 2 + 10, ThemedCheckBox::kSide);
    auto* scroll = new QScrollArea;
    useThemedScrollBars(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* tall = new QWidget;
    auto* tv = new QVBoxLayout(tall);
    // Eight rows would have 17.5 each in the 140 high area, less than their two texts need, so
    // there is something to scroll.
    for (int i = 1; i <= 8; ++i)
      tv->addWidget(new InfoRow(QStringLiteral("texte"), QStringLiteral("Ligne %1").arg(i), QStringLiteral("Défile dans sa boîte.")));
    scroll->setWidget(tall);
    // Lets the content follow the viewport's width instead of staying at its own hint.
    scroll->setWidgetResizable(true);
    scroll->setFixedSize(240, 140);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns the content's background filling on. With area,
    // viewport and content all unfilled, the page shows through behind the rows.
    tall->setAutoFillBackground(false);
    const QImage phrase = phrasePicture();
    auto* bubbles = new QWidget;
    auto* grid = new QGridLayout(bubbles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    grid->addWidget(labelled(new HandFontBubbleSample(BubbleShape::speech, phrase), QStringLiteral("speech")), 0, 0);
    grid->addWidget(labelled(new HandFontBubbleSample(BubbleShape::shout, phrase), QStringLiteral("shout")), 0, 1);
    grid->addWidget(labelled(new HandFontBubbleSample(BubbleShape::caption, phrase), QStringLiteral("caption")), 1, 0);
    // Without an image the bubble's paintEvent stops after the outline and its ground.
    grid->addWidget(labelled(new HandFontBubbleSample(BubbleShape::speech), QStringLiteral("no sample yet")), 1, 1);
    bubbles->setFixedSize(grid->sizeHint());
    // The bubbles go in without a caption of their own, since each cell of the grid has one.
    v->addWidget(row(page, {labelled(form, QStringLiteral("heading, field with chips, field with an error")),
                            labelled(boxes, QStringLiteral("check boxes")), labelled(scroll, QStringLiteral("scroll bar")),
                            bubbles},
                     24));
  }
  // Takes the spare height, so the sections keep to the top of a tall page.
  v->addStretch();
}

}  // namespace quvrel::gallery
