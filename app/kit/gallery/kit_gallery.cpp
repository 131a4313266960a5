/*
 * Builds the pages that show the kit's controls in their various states. The constructor puts the
 * style bar on top and then picks a page: 1 to 4 go to a builder function, and other numbers get
 * the palette, surfaces, painters, icons and pressable areas built in place. Small helpers wrap
 * samples in captions, rows and wrapping flows, and take over the widgets they are given. Most
 * colours are read inside paint callbacks and so follow the appearance chosen in the bar; a few
 * are passed in once, when the page is built.
 */
#include "kit/gallery/kit_gallery.h"
#include "kit/gallery/gallery_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "kit/appearance.h"
#include "kit/backdrops.h"
#include "kit/brush_tip_icon.h"
#include "kit/busy_indicators.h"
#include "kit/buttons.h"
#include "kit/caption_button.h"
#include "kit/choice_cards.h"
#include "kit/choice_rows.h"
#include "kit/choice_tiles.h"
#include "kit/close_button.h"
#include "kit/control_painters.h"
#include "kit/decorative_painters.h"
#include "kit/dialog_frame.h"
#include "kit/dimension_label.h"
#include "kit/engine_previews.h"
#include "kit/flow_layout.h"
#include "kit/icon_button.h"
#include "kit/icon_label_button.h"
#include "kit/kit_text.h"
#include "kit/menu_bar.h"
#include "kit/menu_panel.h"
#include "kit/menu_row_painter.h"
#include "kit/number_stepper.h"
#include "kit/option_tile.h"
#include "kit/page_card.h"
#include "kit/paint_box.h"
#include "kit/radial_menu.h"
#include "kit/splash_card.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/theme.h"
#include "kit/themed_surface_painter.h"
#include "kit/themed_switch.h"
#include "kit/tip_bubble.h"
#include "kit/title_marks.h"
#include "kit/value_controls.h"
#include "kit/value_slider.h"
#include "kit/window_drag_area.h"
#include "kit/working_dots.h"

namespace quvrel {

namespace {

// The icon sheet takes its width from the length of this array: 21 names at 34 pixels make 714. A
// name added here widens the sheet by itself.
const char* const kIcons[] = {"fermer", "plus", "moins", "valider", "alerte", "disquette", "retour",
                              "suivant", "dossier", "menu", "poignee", "quitter", "formes", "reglages",
                              "palette", "carre", "nuage", "nuageHaut", "nuageOff", "synchro", "horloge"};
// The sheet that draws these is sized as 7 × 60 by hand, so a tip added here needs that number
// raised too, or it is drawn past the edge.
const char* const kTips[] = {"stylo", "lettrage", "plume", "pinceau", "feutre", "crayon", "fusain"};

// A small header line in the kit's label style.
PaintBox* heading(const QString& text, QWidget* parent) {
  // The label is worked out at each paint and not once outside the callback, so its text and its
  // style can both follow the theme.
  return new PaintBox(QSize(360, 22), [text](QPainter& p, QSizeF) {
    const ThemedLabel l = themedTextLabel(text, 12);
    drawText(p, QPointF(0, 4), l.text, l.style);
  }, parent);
}

// The width comes from the caller and does not grow with the text. The callback keeps its own copy
// of the text, because it runs long after this function has returned.
PaintBox* caption(const QString& text, int width, QWidget* parent) {
  return new PaintBox(QSize(width, 16), [text](QPainter& p, QSizeF) {
    TextStyleOptions o;
    o.size = 11;
    o.colour = AppPalette::current().muted;
    drawText(p, QPointF(0, 0), text, appTextStyle(o));
  }, parent);
}

// Stacks a sample over its caption. The sample is moved into the new box, which owns it from then
// on, so callers can pass a widget that has no parent yet.
QWidget* labelled(QWidget* content, const QString& text, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  content->setParent(box);
  v->addWidget(content, 0, Qt::AlignLeft);
  // The caption takes the width the sample has at this moment, so the sample's size should be
  // fixed before it comes here; a later resize does not widen the caption. A sample 28 wide still
  // gets a caption of 60.
  v->addWidget(caption(text, std::max(content->width(), 60), box));
  return box;
}

// A pressable sample whose face is the themed surface, pushed by the hover effect.
PressableArea* surfaceButton(const QString& text, bool selected, bool enabled, QWidget* parent) {
  auto* area = new PressableArea(parent);
  area->setFixedSize(132, 44);
  area->setLabel(text);
  area->setTip(text, QStringLiteral("Ctrl+Shift+S"));
  // Leaving the action unset is what makes the disabled sample; an empty lambda already counts as
  // an action.
  if (enabled) area->setAction([] {});
  area->setFacePainter([text, selected](QPainter& p, const QRectF& r, bool hovered, bool pressed) {
    const QPointF shift = buttonPressOffset(hovered, pressed);
    // The area of 132 × 44 holds a face of 124 × 36. The 4 pixels on each side give the press
    // offset and the shadow some room before the widget's edge clips them.
    const QRectF face = r.adjusted(4, 4, -4, -4).translated(shift);
    paintBoxDecoration(p, face, themedSurfaceDecoration(hovered, selected));
    TextStyleOptions o;
    o.size = 13;
    o.weight = 500;
    const TextStyle s = appTextStyle(o);
    const QSizeF t = measureText(text, s);
    // Centres the text by its measured size: a text 60 wide starts 30 to the left of the face's
    // middle.
    drawText(p, face.center() - QPointF(t.width() / 2, t.height() / 2), text, s);
  });
  return area;
}

// The style bar: one chip per style, light and dark.
QWidget* styleBar(QWidget* parent) {
  auto* bar = new QWidget(parent);
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  // Takes the selected state as a function and not as a value. Each paint asks the settings again,
  // so the mark moves to another chip without the bar being rebuilt.
  const auto chip = [bar](const QString& text, std::function<bool()> selected, std::function<void()> action) {
    auto* area = new PressableArea(bar);
    const QSizeF t = measureText(text, appTextStyle({.size = 12.5}));
    // Measured at the default weight, although a selected chip draws its text at 600; the padding
    // of 28 has to absorb the difference. A text 50.4 wide gives a chip of 78, the fraction being
    // dropped.
    area->setFixedSize(int(t.width()) + 28, 32);
    area->setLabel(text);
    area->setAction(std::move(action));
    area->setFacePainter([text, selected](QPainter& p, const QRectF& r, bool hovered, bool pressed) {
      const QRectF face = r.adjusted(2, 2, -2, -2).translated(buttonPressOffset(hovered, pressed));
      paintBoxDecoration(p, face, themedSurfaceDecoration(hovered, selected()));
      TextStyleOptions o;
      o.size = 12.5;
      o.weight = selected() ? 600 : 400;
      const TextStyle s = appTextStyle(o);
      const QSizeF m = measureText(text, s);
      drawText(p, face.center() - QPointF(m.width() / 2, m.height() / 2), text, s);
    });
    return area;
  };
  // Each button hands setAppearance just the one field it is about: the style here, then the dark
  // flag, then the accent.
  for (WindowStyle s : enumValues<WindowStyle>())
    h->addWidget(chip(kitText(windowStyleNameKey(s)), [s] { return currentWindowStyle() == s; },
                      [s] { setAppearance({.style = s}); }));
  h->addSpacing(16);
  h->addWidget(chip(kitText(QStringLiteral("theme_light")), [] { return !currentAppearance().dark; },
                    [] { setAppearance({.dark = false}); }));
  h->addWidget(chip(kitText(QStringLiteral("theme_dark")), [] { return currentAppearance().dark; },
                    [] { setAppearance({.dark = true}); }));
  h->addSpacing(16);
  for (const AccentEntry& a : accentEntries()) {
    // A copy for the callbacks below, which run after the loop's reference has gone.
    const QString id = a.id;
    auto* swatch = new PressableArea(bar);
    swatch->setFixedSize(28, 28);
    swatch->setLabel(kitText(accentNameKey(id)));
    swatch->setTip(kitText(accentNameKey(id)));
    swatch->setAction([id] { setAppearance({.accent = id}); });
    swatch->setFacePainter([id](QPainter& p, const QRectF& r, bool hovered, bool) {
      // Looked up while painting, because an accent has one set of colours for light and another
      // for dark and the user can switch between them in this same bar.
      const AccentEntry& e = accentEntry(id);
      const AccentColours& c = currentAppearance().dark ? e.dark : e.light;
      BoxDecoration d;
      d.shape = BoxShape::circle;
      d.fill = c.accent;
      const bool chosen = currentAppearance().accent == id;
      // Being chosen wins over being hovered. The border is 2 wide in all three cases and merely
      // transparent when idle, so only its colour changes as the pointer comes and goes.
      d.border = Border::all(chosen ? AppPalette::current().ink : hovered ? AppPalette::current().lineStrong : Qt::transparent, 2);
      paintBoxDecoration(p, r.adjusted(2, 2, -2, -2), d);
    });
    h->addWidget(swatch);
  }
  // The stretch takes the spare width, which keeps the chips packed to the left.
  h->addStretch();
  return bar;
}

// Lays samples side by side, each at its own height against the top edge. The row becomes the
// parent of its items; its own parent may be null when the caller puts the row into another layout
// afterwards.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> items, int spacing = 14) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(spacing);
  for (QWidget* item : items) {
    item->setParent(w);
    h->addWidget(item, 0, Qt::AlignTop);
  }
  h->addStretch();
  return w;
}

// The dashed outline of a box that stays empty until the engine has drawn into it.
QWidget* framed(QWidget* content) {
  // The frame copies the content's size now, so that size must be fixed beforehand. The content
  // then lies on top of the frame as its child, and whatever it paints covers the dashes.
  auto* frame = new PaintBox(content->size(), [](QPainter& p, QSizeF s) {
    DashedFramePainter{AppPalette::current().lineStrong, 6}.paint(p, s);
  });
  content->setParent(frame);
  content->move(0, 0);
  return frame;
}

// A picture of a sheet as the strip stacks it: white paper under a coloured blot.
QImage stripPicture(QSize size, QColor blot) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before anything is drawn. What the blot
  // does not cover stays transparent.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(blot);
  // In a picture of 300 × 420 the blot starts at (60, 126) and measures 150 × 168. Its centre lies
  // at 45 % of the width, a little left of the middle, so a mirrored copy shows it a little to the
  // right.
  p.drawEllipse(QRectF(size.width() * 0.2, size.height() * 0.3, size.width() * 0.5, size.height() * 0.4));
  return image;
}

// What the gallery's cloud says about its sample project.
class GalleryCloud : public CloudStatusSource {
 public:
  using CloudStatusSource::CloudStatusSource;
  // Gives the same answer for any project id, so the badge has something to show without a cloud
  // service behind it.
  std::optional<CloudStatusLook> statusOf(const QString&) const override {
    return CloudStatusLook{QStringLiteral("nuage"), AppPalette::current().success, QStringLiteral("À jour"),
                           QStringLiteral("Envoyé à 10 h 12")};
  }
};

// A decoration in a box of the given size, with room around it for the whole reach of its
// shadows; the room follows the style.
PaintBox* decorationSample(std::function<BoxDecoration()> make, QSizeF box = QSizeF(76, 38)) {
  // Works out the free space on each side: the reach of the shadow, but at least 8. A shadow that
  // reaches 3 to the left and 12 down gives 8 on the left and 12 at the bottom.
  const auto room = [make] {
    const QMargins m = shadowExtent(make().shadows);
    return QMargins(std::max(m.left(), 8), std::max(m.top(), 8), std::max(m.right(), 8), std::max(m.bottom(), 8));
  };
  // The size of 1 × 1 is a start value that fit replaces a few lines down. The painter works out
  // the room again by itself, so the box stays in step with the size that fit sets.
  auto* sample = new PaintBox(QSize(1, 1), [make, room, box](QPainter& p, QSizeF) {
    const QMargins m = room();
    paintBoxDecoration(p, QRectF(QPointF(m.left(), m.top()), box), make());
  });
  const auto fit = [sample, room, box] {
    const QMargins m = room();
    // A box of 76 × 38 with 8 free on every side makes a widget of 92 × 54.
    sample->setFixedSize(int(box.width()) + m.left() + m.right(), int(box.height()) + m.top() + m.bottom());
  };
  fit();
  // Shadows differ between styles, so the widget is measured again on each theme change. Passing
  // sample as the context object ends the connection when the sample is destroyed; fit would
  // otherwise run on a dead pointer.
  QObject::connect(&KitSettings::instance(), &KitSettings::themeChanged, sample, fit);
  return sample;
}

void buildFormsPage(QWidget* page, QVBoxLayout* v) {
  v->addWidget(heading(QStringLiteral("Buttons, steppers and working dots"), page));
  auto* dotsAnimation = new QVariantAnimation(page);
  dotsAnimation->setStartValue(0.0);
  dotsAnimation->setEndValue(1.0);
  dotsAnimation->setDuration(1200);
  // A count of -1 loops without end. The animation stops with the page, which owns it.
  dotsAnimation->setLoopCount(-1);
  auto* dots = new WorkingDots(AppPalette::current().inkSoft, dotsAnimation);
  dots->setValue(0.15);
  dotsAnimation->start();
  // Built in two steps because the callback needs the pointer to the stepper, which does not exist
  // while the constructor's arguments are evaluated. The second set of options repeats the values
  // and adds a callback that writes each reported value back into the control.
  auto* stepper = new NumberStepper({3, 1, 10, QStringLiteral("pages"), false, {}});
  stepper->setOptions({3, 1, 10, QStringLiteral("pages"), false, [stepper](double value) { stepper->setValue(value); }});
  auto* compact = new NumberStepper({1, 1, 99, {}, true, {}});
  compact->setOptions({1, 1, 99, {}, true, [compact](double value) { compact->setValue(value); }});
  // Two of these buttons get no action, the unavailable one and the arrow to the previous page;
  // the others get an empty lambda. The row thus shows both cases next to each other.
  v->addWidget(row(page, {
      new PrimaryButton({QStringLiteral("Enregistrer"), QStringLiteral("disquette"), [] {}, false, false}),
      new PrimaryButton({QStringLiteral("Quitter sans enregistrer"), {}, [] {}, false, true}),
      new PrimaryButton({QStringLiteral("Création…"), QStringLiteral("valider"), [] {}, true, false}),
      new SecondaryButton({QStringLiteral("Annuler"), {}, [] {}, false}),
      new SecondaryButton({QStringLiteral("Effacer"), QStringLiteral("fermer"), [] {}, true}),
      new SecondaryButton({QStringLiteral("Indisponible"), {}, {}, false}),
      new PageArrowButton(QStringLiteral("Page précédente"), QStringLiteral("retour"), {}),
      new PageArrowButton(QStringLiteral("Page suivante"), QStringLiteral("suivant"), [] {}),
  }, 8));
  v->addWidget(row(page, {stepper, compact, dots}, 18));

  v->addWidget(heading(QStringLiteral("Fields, notices, bars and window pieces"), page));
  {
    auto* title = new AppTextField({1, false, QStringLiteral("Titre de l’album"), true, false, 120, {}});
    title->setFixedWidth(300);
    auto* count = new AppTextField({1, true, QStringLiteral("0"), false, true, 4, {}});
    count->setFixedWidth(120);
    auto* titleBlock = new FieldBlock(QStringLiteral("Titre"), title, QStringLiteral("120 caractères au plus"));
    titleBlock->setFixedWidth(320);
    auto* countBlock = new FieldBlock(QStringLiteral("Pages"), count, {}, QStringLiteral("Un nombre, s’il vous plaît"));
    countBlock->setFixedWidth(160);
    auto* notice = new NoticeBox(QStringLiteral("La synchronisation reprendra dès que la connexion reviendra."),
                                 AppPalette::current().warning, QStringLiteral("alerte"));
    // The text wraps, so the height depends on the width: the notice is asked how high it is at
    // 300 and then fixed at exactly that. Both numbers have to change together.
    notice->setFixedSize(300, notice->heightForWidth(300));
    auto* folder = new FolderRow({QStringLiteral("/home/ana/Documents/Quvrel/Albums/La forêt des hiboux"), true,
                                  QStringLiteral("Parcourir"), QStringLiteral("Par défaut"), [] {}, [] {}});
    folder->setFixedWidth(460);
    v->addWidget(row(page, {titleBlock, countBlock, notice, folder}, 18));
    auto* captions = new CaptionButtons({QStringLiteral("Réduire"), QStringLiteral("Agrandir"), QStringLiteral("Restaurer"),
                                         QStringLiteral("Fermer")}, [] {});
    captions->setFixedHeight(36);
    auto* barContent = new QWidget;
    auto* barRow = new QHBoxLayout(barContent);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->addWidget(new TextView(QStringLiteral("Chapitre 3 — planche 12"), appTextStyle({.weight = 500, .size = 13})), 0,
                      Qt::AlignVCenter);
    // The stretch between the title and the caption buttons pushes the buttons to the right end of
    // the bar.
    barRow->addStretch();
    barRow->addWidget(captions);
    auto* bar = new RuledBar(new WindowDragArea(barContent), QMargins(14, 0, 0, 0));
    bar->setFixedSize(620, 44);
    // The style is read at each paint, so this backdrop changes with the style bar.
    auto* backdrop = new PaintBox(QSize(300, 90), [](QPainter& p, QSizeF s) {
      PageBackdropPainter{currentWindowStyle(), std::nullopt}.paint(p, s);
    });
    auto* grip = new PaintBox(QSize(24, 24), [](QPainter& p, QSizeF s) {
      paintIcon(p, QRectF(QPointF(0, 0), s), QStringLiteral("poignee"), 14, AppPalette::current().faint);
    });
    v->addWidget(row(page, {bar, backdrop, grip}, 18));
  }

  v->addWidget(heading(QStringLiteral("Dialog and splash"), page));
  {
    TextStyleOptions o;
    o.size = 14;
    o.lineHeight = 1.5;
    o.colour = AppPalette::current().inkSoft;
    auto* body = new TextView(QStringLiteral("La planche « Chapitre 3 » a des modifications non enregistrées. "
                                             "Voulez-vous les enregistrer avant de fermer ?"),
                              appTextStyle(o));
    auto* dialog = new AppDialog({QStringLiteral("Fermer la planche ?"), QStringLiteral("Quvrel"), [] {},
                                  QStringLiteral("Fermer"), body,
                                  {new SecondaryButton({QStringLiteral("Annuler"), {}, [] {}, false}),
                                   new PrimaryButton({QStringLiteral("Enregistrer"), QStringLiteral("disquette"), [] {}, false, false})},
                                  460, QMargins(22, 0, 22, 18), true});
    dialog->fitTo(QSize(1400, 520));
    auto* splash = new SplashCard;
    splash->setSubtitle(QStringLiteral("Dessin, lettrage et albums"));
    splash->setProgress(0.3, QStringLiteral("Chargement des pinceaux…"));
    splash->setFixedSize(560, 560);
    v->addWidget(row(page, {dialog, splash}, 18));
  }
  // Takes the height that is left over, so the sections stay together at the top and are not
  // spread over the window.
  v->addStretch();
}

void buildChoicesPage(QWidget* page, QVBoxLayout* v) {
  // A colour taken from here and passed to a constructor, such as the note's below, is the one of
  // the moment when the page is built, unlike the colours read inside paint callbacks.
  const AppPalette& pal = AppPalette::current();
  v->addWidget(heading(QStringLiteral("Style cards, swatches, tiles and notes"), page));
  {
    auto* cards = new QWidget(page);
    auto* flow = new FlowLayout(cards, 14, 14);
    for (WindowStyle s : enumValues<WindowStyle>())
      flow->addWidget(new StyleCard(s, kitText(windowStyleNameKey(s)), QStringLiteral("Bords nets, ombres franches"),
                                    s == currentWindowStyle(), [s] { setAppearance({.style = s}); }));
    // The height is worked out for a width of 1440, which with the page's side margins of 24 means
    // a gallery at least 1488 wide. In a narrower one the cards may wrap onto more rows than this
    // height has room for.
    cards->setFixedHeight(flow->heightForWidth(1440));
    v->addWidget(cards);
    auto* swatches = new QWidget(page);
    auto* sflow = new FlowLayout(swatches, 10, 10);
    for (const AccentEntry& a : accentEntries())
      sflow->addWidget(new AccentSwatch(a, kitText(accentNameKey(a.id)), a.id == currentAppearance().accent,
                                        [id = a.id] { setAppearance({.accent = id}); }));
    // A size set by hand for one line of swatches. Unlike the cards above, the height does not
    // come from the flow, so more accents than fit in 350 pixels would wrap out of sight.
    swatches->setFixedSize(7 * 50, 40);
    auto* note = new CalloutNote(QStringLiteral("Les pinceaux importés gardent leur texture quand c’est possible."), pal.info);
    note->setFixedSize(300, note->heightForWidth(300));
    auto* tile = new ChoiceTile(true, QStringLiteral("A4"), QStringLiteral("210 × 297 mm"));
    tile->setFixedWidth(150);
    auto* chip1 = new IconChoiceChip(QStringLiteral("Formes"), QStringLiteral("formes"), true, [] {});
    auto* chip2 = new IconChoiceChip(QStringLiteral("Réglages"), QStringLiteral("reglages"), false, [] {});
    v->addWidget(row(page, {swatches, note, tile, chip1, chip2}, 14));
    // Entries 0 and 3 are read by position without a check, so the list of sources must hold at
    // least four. The first tile gets an action and the second none.
    auto* abr = new BrushSourceTile(brushSources()[0], 150, QStringLiteral("Photoshop"), QStringLiteral("Bientôt"), [] {});
    auto* krita = new BrushSourceTile(brushSources()[3], 150, QStringLiteral("Krita"), QStringLiteral("Bientôt"), {});
    auto* candidate = new BrushCandidateRow({QStringLiteral("Aquarelle douce"), QStringLiteral("80 px"), QImage(), true,
                                             QStringLiteral("Import partiel"), QStringLiteral("texture"), [] {}});
    candidate->setFixedSize(460, candidate->minimumHeight());
    // Engine-made pictures: without a sheet or an engine the boxes stay empty.
    auto* bubbleTile = new PreviewChoiceTile(QStringLiteral("Nuage"), true, [] {});
    auto* strip = new ThumbnailStrip({{true, stripPicture(QSize(300, 420), QColor(0xE0, 0x7A, 0x5F))},
                                      {false, stripPicture(QSize(300, 420), Qt::black)},
                                      {true, stripPicture(QSize(300, 420), QColor(0x02, 0x84, 0xC7)).mirrored(true, false)}});
    // Makes a new button without a parent on each call, because a widget can sit in one place
    // only. The row of tools below takes the buttons in.
    const auto tool = [](const QString& icon, const QString& label, bool selected) {
      IconButton::Options o;
      o.label = label;
      o.icon = icon;
      o.selected = selected;
      o.action = [] {};
      o.width = 36;
      o.iconSize = 18;
      o.radius = 9;
      return new IconButton(o);
    };
    // The third entry holds no widget, so the row has to accept a null pointer among its tiles.
    auto* tools = new SegmentedTileRow({{tool(QStringLiteral("palette"), QStringLiteral("Couleur"), true)},
                                        {tool(QStringLiteral("formes"), QStringLiteral("Formes"), false)},
                                        {nullptr},
                                        {tool(QStringLiteral("reglages"), QStringLiteral("Réglages"), false)}},
                                       220);
    // The badge gets a plain pointer to this source. With the page as parent the source outlives
    // this function.
    auto* cloud = new GalleryCloud(page);
    auto* badge = new CloudStatusBadge(cloud, QStringLiteral("gallery"));
    auto* busy = new IndeterminateBar;
    busy->setFixedWidth(120);
    v->addWidget(row(page, {abr, krita, candidate, bubbleTile, strip, tools, badge, busy}, 10));
  }
  v->addWidget(heading(QStringLiteral("Selectors, sliders and switches"), page));
  {
    auto* bar = new ProgressBar(0.62);
    bar->setFixedWidth(160);
    auto* seg = new IconSegmentedControl({{QStringLiteral("palette"), QStringLiteral("Roue")}, {QStringLiteral("carre"), QStringLiteral("Nuancier")}}, 1, {});
    seg->setFixedWidth(240);
    auto* tabs = new TextTabSelector({QStringLiteral("TSL"), QStringLiteral("RVB")}, 0, {});
    std::vector<QColor> colours;
    // Sixteen hues spread evenly round the circle. i / 16.0f stays below 1, where red would come
    // round a second time; entry 3 has the hue 0.1875, or 67.5 degrees, and is also passed to the
    // grid on its own.
    for (int i = 0; i < 16; ++i) colours.push_back(QColor::fromHsvF(i / 16.0f, 0.6f, 0.85f));
    auto* grid = new SwatchGrid(colours, colours[3], {});
    grid->setFixedSize(195, grid->heightForWidth(195));
    auto* swatchRow = new SwatchRow({QColor(0xE0, 0x7A, 0x5F), QColor(0xD2, 0xB4, 0x91), QColor(0x9A, 0xA6, 0x6B), QColor(0x5F, 0xA3, 0xA0)}, 18, 5, 3, {});
    swatchRow->setFixedWidth(160);
    // The colours begin and end with red because the hue circle closes on itself. The position 0.3
    // and the text agree: 0.3 × 360 = 108.
    auto* slider = new GradientSlider({QStringLiteral("H"), 0.3, QStringLiteral("108"),
                                       {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red}, {}, {}});
    slider->setFixedWidth(260);
    auto* value = new ValueSlider({0.4, {}, {}, true, 140.0});
    QWidget* selectors = row(page, {bar, seg, tabs, grid, swatchRow, slider, value, new ThemedSwitch(true),
                                    new ThemedSwitch(false), new CyclingDots}, 14);
    selectors->layout()->setContentsMargins(0, 6, 0, 6);  // room for the swatch ring on the top row
    v->addWidget(selectors);
  }
  v->addWidget(heading(QStringLiteral("Rows, chips, marks and menus"), page));
  {
    auto* nav = new QWidget;
    auto* nv = new QVBoxLayout(nav);
    nv->setContentsMargins(0, 0, 0, 0);
    nv->setSpacing(0);
    nv->addWidget(new SectionNavRow(QStringLiteral("reglages"), QStringLiteral("Général"), QStringLiteral("Langue, dossiers"), true, [] {}));
    nv->addWidget(new SectionNavRow(QStringLiteral("palette"), QStringLiteral("Apparence"), QStringLiteral("Style, accent"), false, [] {}));
    nav->setFixedWidth(240);
    auto* check = new CheckRow(QStringLiteral("valider"), QStringLiteral("Bulles d’aide"), QStringLiteral("Au survol des boutons"), true, [] {});
    check->setFixedWidth(300);
    auto* chips = new QWidget;
    auto* cflow = new FlowLayout(chips, 8, 8);
    cflow->addWidget(new ToggleChip(QStringLiteral("Français"), QStringLiteral("système"), true, [] {}));
    cflow->addWidget(new ToggleChip(QStringLiteral("English"), {}, false, [] {}));
    cflow->addWidget(new ToggleChip(QStringLiteral("5 min"), {}, false, [] {}, 60.0));
    chips->setFixedSize(320, 80);
    auto* preset = new EffectPresetTile([](QPainter& p, QSizeF s) {
      p.setPen(QPen(QColor(0x1C, 0x19, 0x17), 2));
      // A rising stroke that keeps 10 from the sides and 14 from the top and bottom: in a space of
      // 96 × 60 it runs from (10, 46) to (86, 14).
      p.drawLine(QPointF(10, s.height() - 14), QPointF(s.width() - 10, 14));
    }, QStringLiteral("Encre"), true, [] {});
    preset->setFixedSize(96, 90);
    auto* ring = new PaintBox(QSize(42, 42), [](QPainter& p, QSizeF s) {
      HueRingSwatchPainter{QColor(0xC0, 0x58, 0x3D), 42, 30, 3}.paint(p, s);
    });
    auto* mark = new ProjectTitleMark({}, QStringLiteral("La forêt des hiboux — tome 2"), 200);
    v->addWidget(row(page, {nav, check, chips, preset, ring, mark}, 16));
    std::vector<MenuItem> items;
    MenuItem open;
    open.label = QStringLiteral("Ouvrir…");
    open.icon = QStringLiteral("dossier");
    open.shortcut = QStringLiteral("Ctrl+O");
    open.action = [] {};
    // Copying open carries over every field that is not set again, here the empty action. The
    // later copies for quitting and pasting rely on the same thing, so a field added to open shows
    // up in them as well.
    MenuItem save = open;
    save.label = QStringLiteral("Enregistrer");
    save.icon = QStringLiteral("disquette");
    save.shortcut = QStringLiteral("Ctrl+S");
    MenuItem exports;
    exports.label = QStringLiteral("Exporter");
    // This item has entries below it and no action of its own.
    exports.submenu = {save};
    MenuItem quit = open;
    quit.label = QStringLiteral("Quitter");
    quit.icon = QStringLiteral("quitter");
    quit.shortcut = QStringLiteral("Ctrl+Q");
    quit.dangerOnHover = true;
    MenuItem grey = open;
    grey.label = QStringLiteral("Coller");
    grey.action = {};
    items = {open, save, grey, exports, MenuItem::separatorItem(), quit};
    // The second argument is chosen once, from the style in force when the page is built: 22 for
    // the balloon styles and -100 for the rest. A later change of style does not alter it.
    auto* panel = new MenuPanel(items, isBalloon(currentWindowStyle()) ? 22 : -100);
    panel->setHighlighted(1);
    // Each menu title holds its own copy of the items. The vector is local to this block and would
    // be gone by the time a menu is opened.
    auto* menuBar = new MenuBar({{QStringLiteral("Fichier"), [items] { return items; }},
                                 {QStringLiteral("Édition"), [items] { return items; }},
                                 {QStringLiteral("Affichage"), [items] { return items; }}},
                                QStringLiteral("Chapitre 3"));
    menuBar->setFixedWidth(620);
    auto* ringHost = new QWidget;
    ringHost->setFixedSize(240, 270);  // the hovered item's label hangs under the ring
    // The ring's widget and the calls below share this state object. ringHost is the parent of the
    // state and is handed to the menu too, which is why the menu's pointer need not be kept.
    auto* radialState = new RadialMenuState(ringHost);
    new RadialMenu(radialState, ringHost);
    // In the host of 240 × 270 the ring opens midway across but 110 from the top, which leaves 160
    // below its centre.
    radialState->open(QPointF(120, 110), {{QStringLiteral("Annuler"), QStringLiteral("annuler"), {}, [] {}, true},
                                          {QStringLiteral("Refaire"), QStringLiteral("refaire"), {}, [] {}, false},
                                          {QStringLiteral("Pipette"), QStringLiteral("pipette"), {}, [] {}, true},
                                          {QStringLiteral("Gomme"), QStringLiteral("gomme"), {}, [] {}, true}});
    // Index 0 is the first of the items just given to open, so this call has to come after it.
    radialState->setRadialHover(0);
    // No inputs are set, so the sample's font stays empty and it asks the engine for nothing, not
    // even after a theme change. The dashed frame therefore stays visible.
    auto* sample = new FontSample;
    v->addWidget(row(page, {panel, menuBar, ringHost, labelled(framed(sample), QStringLiteral("font sample"), nullptr)}, 20));
  }
  v->addStretch();
}


// Panel outlines of a regular grid on a page, in millimetres, as a layout gives them.
std::vector<QPolygonF> gridPanels(QSizeF page, int columns, int rows) {
  const double margin = 12, gutter = 4;
  // Two margins and the gutters between panels come off before the rest is divided. On a page of
  // 210 × 297 with 2 columns and 3 rows, a panel is (210 - 24 - 4) / 2 = 91 wide and (297 - 24 -
  // 8) / 3 = 88.33 high.
  const double w = (page.width() - 2 * margin - (columns - 1) * gutter) / columns;
  const double h = (page.height() - 2 * margin - (rows - 1) * gutter) / rows;
  std::vector<QPolygonF> panels;
  // Panels come row by row from the top left, so a panel's index is r × columns + c. With 2
  // columns, index 2 is the left panel of the second row; code that refers to panels by position
  // depends on this order.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      panels.push_back(QPolygonF(QRectF(margin + c * (w + gutter), margin + r * (h + gutter), w, h)));
  return panels;
}

// A face drawn as it shows under the pointer (the live tiles beside it show the other states).
template <class Face>
QWidget* hoveredFace(Face face, QSize size, const QString& text = QStringLiteral("hovered")) {
  // Works on its own copy of the face, so the caller's face keeps its state for the live tile next
  // to it. The copy in the lambda is const, which means that a face's paint must be a const
  // method.
  face.hovered = true;
  return labelled(new PaintBox(size, [face](QPainter& p, QSizeF s) { face.paint(p, s); }), text, nullptr);
}

QWidget* flow(QWidget* parent, std::initializer_list<QWidget*> items, int width, int gap = 12) {
  auto* w = new QWidget(parent);
  auto* f = new FlowLayout(w, gap, gap);
  for (QWidget* item : items) f->addWidget(item);
  // The height can be asked for only after every item is in, and it counts on size hints that are
  // final by then. Both sides are fixed, so the items do not wrap again when the window changes
  // size.
  w->setFixedSize(width, f->heightForWidth(width));
  return w;
}

// The empty lambda makes the row one that can be chosen. Callers that want a submenu or a disabled
// row must clear the action afterwards, as menuRowsSample does.
MenuItem menuRow(const QString& label, const QString& icon = {}, const QString& shortcut = {}) {
  MenuItem item;
  item.label = label;
  item.icon = icon;
  item.shortcut = shortcut;
  item.action = [] {};
  return item;
}

// Starts without a parent; the layout that takes the column in supplies one. The stretch at the
// end keeps the items at the top if the column is given more height than it needs.
QWidget* column(std::initializer_list<QWidget*> items, int spacing = 10) {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(spacing);
  for (QWidget* item : items) v->addWidget(item, 0, Qt::AlignLeft);
  v->addStretch();
  return w;
}

QWidget* menuRowsSample() {
  MenuItem normal = menuRow(QStringLiteral("Normal")), multiply = menuRow(QStringLiteral("Produit"), QStringLiteral("calques")),
           overlay = menuRow(QStringLiteral("Incrustation"));
  normal.checked = true;
  multiply.checked = false;
  overlay.checked = false;
  MenuItem exports = menuRow(QStringLiteral("Exporter"), QStringLiteral("image"));
  // menuRow has set an action; a row that opens a submenu must not keep it.
  exports.action = {};
  exports.submenu = {menuRow(QStringLiteral("PNG")), menuRow(QStringLiteral("PDF"))};
  MenuItem kept = menuRow(QStringLiteral("Styles gardés"), QStringLiteral("livre"));
  kept.action = {};  // and no submenu entries: drawn at 40 %, never chosen
  MenuItem forget = menuRow(QStringLiteral("Oublier le style"), QStringLiteral("moins"));
  forget.emphasis = true;
  MenuItem remove = menuRow(QStringLiteral("Supprimer la page"), QStringLiteral("fermer"), QStringLiteral("Suppr"));
  remove.danger = true;
  const std::vector<MenuItem> items{normal, multiply, overlay, MenuItem::separatorItem(),
                                    menuRow(QStringLiteral("Dupliquer"), QStringLiteral("feuille"), QStringLiteral("Ctrl+D")),
                                    exports,
                                    menuRow(QStringLiteral("Un libellé bien trop long pour la ligne du menu"), QStringLiteral("texte"),
                                            QStringLiteral("Ctrl+Maj+L")),
                                    kept, MenuItem::separatorItem(), forget, remove};
  auto* panel = new MenuPanel(items, isBalloon(currentWindowStyle()) ? 22 : -100);
  // Index 4 of the vector is the row for duplicating: three blend modes take 0 to 2 and the
  // separator takes 3, as it is an entry like the others.
  panel->setHighlighted(4);
  // The width inside the panel's padding, so that a row painted alone matches the same row in the
  // panel.
  const QSize rowSize(int(kMenuWidth - 2 * kMenuPadding), int(kMenuRowHeight));
  // setHighlighted takes one row at a time, so the other highlighted cases are painted one by one,
  // outside a panel. The painter is made once here and copied into the callback, since item is
  // just a reference.
  const auto lit = [rowSize](const MenuItem& item, const QString& text) {
    const MenuRowPainter face = MenuRowPainter::of(item, true);
    return labelled(new PaintBox(rowSize, [face](QPainter& p, QSizeF s) { face.paint(p, s); }), text, nullptr);
  };
  QWidget* sample = row(nullptr, {panel, column({lit(normal, QStringLiteral("ticked, highlighted")),
                                                 lit(forget, QStringLiteral("emphasis, highlighted")),
                                                 lit(remove, QStringLiteral("danger, highlighted")),
                                                 lit(kept, QStringLiteral("empty submenu: disabled"))}, 6)}, 18);
  // The panel's soft shadows are painted on this box: room for them to fade out.
  sample->layout()->setContentsMargins(18, 8, 0, 26);
  return sample;
}

QWidget* smallButtonsSample(const QString& longLabel) {
  const auto closeFace = [](bool hovered, bool pressed, const QString& text) {
    // The box is one pixel larger than the face each way, so a line on the face's right or bottom
    // edge is not cut off.
    return labelled(new PaintBox(QSize(CloseButton::kSide + 1, CloseButton::kSide + 1), [hovered, pressed](QPainter& p, QSizeF) {
      CloseButtonFace{hovered, pressed}.paint(p, QSizeF(CloseButton::kSide, CloseButton::kSide));
    }), text, nullptr);
  };
  const IconLabelButtonFace add{QStringLiteral("Ajouter une note"), QStringLiteral("plus")};
  // The third field gives the accent look and the fourth, set on the next face, the form with the
  // icon alone.
  const IconLabelButtonFace remove{QStringLiteral("Retirer"), QStringLiteral("moins"), true};
  const IconLabelButtonFace pin{QStringLiteral("Épingler"), QStringLiteral("epingle"), false, true};
  auto* squeezed = new IconLabelButton({longLabel, QStringLiteral("texte")}, [] {});
  squeezed->setFixedWidth(150);
  // A painted face has no button to give it a size, so the width comes from the same label through
  // iconLabelButtonWidth. The fraction is dropped.
  const QSize addSize(int(iconLabelButtonWidth(add.label, false)), IconLabelButton::kHeight);
  const QSize removeSize(int(iconLabelButtonWidth(remove.label, false)), IconLabelButton::kHeight);
  // For a horizontal label the length is the width, for a vertical one the height, so each of
  // these fixes just that side. The last one gets 60 pixels for a text that needs more, which
  // brings out the scaling.
  auto* across = new DimensionLabel({QStringLiteral("210 mm")});
  across->setFixedWidth(160);
  auto* up = new DimensionLabel({QStringLiteral("297 mm"), true});
  up->setFixedHeight(110);
  auto* tight = new DimensionLabel({QStringLiteral("2480 × 3508 px")});
  tight->setFixedWidth(60);
  return column({
      row(nullptr, {labelled(new CloseButton(QStringLiteral("Fermer"), [] {}), QStringLiteral("close"), nullptr),
                    closeFace(true, false, QStringLiteral("hovered")), closeFace(true, true, QStringLiteral("pressed"))}, 12),
      row(nullptr, {labelled(new IconLabelButton(add, [] {}), QStringLiteral("normal"), nullptr), hoveredFace(add, addSize),
                    labelled(squeezed, QStringLiteral("squeezed"), nullptr)}, 12),
      row(nullptr, {labelled(new IconLabelButton(remove, [] {}), QStringLiteral("accent"), nullptr),
                    hoveredFace(remove, removeSize, QStringLiteral("accent, hovered")),
                    labelled(new IconLabelButton(pin, [] {}), QStringLiteral("icon only"), nullptr),
                    hoveredFace(pin, QSize(IconLabelButton::kHeight, IconLabelButton::kHeight))}, 12),
      row(nullptr, {column({labelled(across, QStringLiteral("dimension"), nullptr), labelled(tight, QStringLiteral("scaled to fit"), nullptr)}),
                    labelled(up, QStringLiteral("vertical"), nullptr)}, 16),
  });
}

QWidget* pageCardsSample() {
  const QSizeF a4(210, 297);
  PagePainter filled{a4, gridPanels(a4, 2, 3), 1.5};
  filled.panelIds = {11, 12, 13, 14};  // fewer ids than panels: the last two stay empty
  // Pictures are found by panel id and not by position. Id 13 has none, so the third panel is
  // empty although it has an id.
  filled.pictures = {{11, stripPicture(QSize(90, 90), QColor(0xE0, 0x7A, 0x5F))},
                     {12, stripPicture(QSize(90, 90), QColor(0x02, 0x84, 0xC7))},
                     {14, stripPicture(QSize(90, 90), QColor(0x65, 0xA3, 0x0D))}};
  // Counted from 0, so this is the third panel, the one with id 13.
  filled.hovered = 2;
  auto* raised = new PageCard(filled, true);
  // Keeps the proportions of the page: 150 × 297 / 210 is about 212. The landscape card below does
  // the same with 170 × 210 / 297, about 120.
  raised->setFixedSize(150, 212);
  auto* flat = new PageCard(PagePainter{QSizeF(297, 210), gridPanels(QSizeF(297, 210), 3, 2), 1.2}, false);
  flat->setFixedSize(170, 120);
  return row(nullptr, {labelled(raised, QStringLiteral("raised, panel 3 hovered"), nullptr), labelled(flat, QStringLiteral("flat"), nullptr)}, 18);
}

void buildTilesPage(QWidget* page, QVBoxLayout* v) {
  const QString longLabel = QStringLiteral("Un nom bien trop long pour tenir sur la tuile");
  v->addWidget(heading(QStringLiteral("Menu rows, buttons and page cards"), page));
  v->addWidget(row(page, {menuRowsSample(), smallButtonsSample(longLabel), pageCardsSample()}, 28));

  v->addWidget(heading(QStringLiteral("Format and page size tiles"), page));
  {
    // The third field is width over height, here about 0.71. 210.0 makes this a floating-point
    // division; with two integers the result would be 0.
    const FormatTileFace a4{QStringLiteral("A4 portrait"), QStringLiteral("2480 × 3508 px"), 210.0 / 297};
    FormatTileFace square{QStringLiteral("Carré"), QStringLiteral("3000 × 3000 px"), 1};
    square.selected = true;
    const FormatTileFace wide{QStringLiteral("Bande"), QStringLiteral("4000 × 1200 px"), 4000.0 / 1200};
    FormatTileFace custom{QStringLiteral("Sur mesure"), QStringLiteral("Largeur et hauteur"), 1.4};
    custom.custom = true;
    const FormatTileFace longFormat{longLabel, QStringLiteral("1 × 1 px, une taille sans fin ni mesure"), 0.5};
    const QSize formatSize(FormatTile::kWidth, FormatTile::kHeight);
    v->addWidget(flow(page, {
        labelled(new FormatTile(a4, [] {}), QStringLiteral("normal"), nullptr), hoveredFace(a4, formatSize),
        labelled(new FormatTile(square, [] {}), QStringLiteral("selected"), nullptr),
        labelled(new FormatTile(wide, [] {}), QStringLiteral("landscape"), nullptr),
        labelled(new FormatTile(custom, [] {}), QStringLiteral("custom"), nullptr), hoveredFace(custom, formatSize),
        labelled(new FormatTile(longFormat, [] {}), QStringLiteral("long label"), nullptr),
    }, 1440));
    const PageSizeTileFace pa4{210, 297, QStringLiteral("A4")};
    PageSizeTileFace a3{297, 420, QStringLiteral("A3")};
    a3.selected = true;
    const PageSizeTileFace poster{600, 400, QStringLiteral("Affiche")};
    PageSizeTileFace free{216, 303, QStringLiteral("Personnalisé")};
    free.custom = true;
    const PageSizeTileFace longPage{148.5, 210, longLabel};
    const QSize side(PageSizeTile::kSide, PageSizeTile::kSide);
    v->addWidget(flow(page, {
        labelled(new PageSizeTile(pa4, [] {}), QStringLiteral("normal"), nullptr), hoveredFace(pa4, side),
        labelled(new PageSizeTile(a3, [] {}), QStringLiteral("selected"), nullptr),
        labelled(new PageSizeTile(poster, [] {}), QStringLiteral("600 × 400"), nullptr),
        labelled(new PageSizeTile(free, [] {}), QStringLiteral("custom"), nullptr), hoveredFace(free, side),
        labelled(new PageSizeTile(longPage, [] {}), QStringLiteral("long label"), nullptr),
    }, 1440));
  }

  v->addWidget(heading(QStringLiteral("Orientations, panel layouts and note colours"), page));
  {
    const OrientationTileFace portrait{QStringLiteral("Portrait")};
    OrientationTileFace landscape{QStringLiteral("Paysage"), true};
    landscape.selected = true;
    const OrientationTileFace longOrientation{longLabel, true};
    const QSize orientationSize(132, OrientationTile::kHeight);
    const QSizeF a4(210, 297);
    // One column and one row leave a single panel of 186 × 273 inside the margins. The sample
    // without panels passes an empty list instead.
    const LayoutPresetTileFace one{QStringLiteral("Pleine page"), a4, 0.8, gridPanels(a4, 1, 1)};
    const LayoutPresetTileFace strips{QStringLiteral("Trois bandes"), a4, 0.8, gridPanels(a4, 1, 3)};
    LayoutPresetTileFace grid{QStringLiteral("Grille 2 × 3"), a4, 0.8, gridPanels(a4, 2, 3)};
    grid.selected = true;
    const LayoutPresetTileFace none{QStringLiteral("Sans cases"), a4, 0.8, {}};
    const QSizeF wideMm(297, 210);
    const LayoutPresetTileFace wideLayout{longLabel, wideMm, 0.8, gridPanels(wideMm, 3, 2)};
    const QSize presetSize(LayoutPresetTile::kWidth, LayoutPresetTile::kHeight);
    auto* notes = new QWidget;
    auto* nh = new QHBoxLayout(notes);
    nh->setContentsMargins(0, 4, 0, 0);
    nh->setSpacing(8);
    // The index counts from 0 and the label from 1, so the selected swatch, index 2, is labelled
    // 3.
    for (int i = 0; i < 6; ++i) nh->addWidget(new NoteColourSwatch({i, i == 2, QStringLiteral("Couleur %1").arg(i + 1)}, [] {}));
    nh->addSpacing(8);
    // -1 and 7 lie outside the 0 to 5 used above, so these two show what a swatch does with an
    // index beyond that range.
    nh->addWidget(new NoteColourSwatch({-1, false, QStringLiteral("−1")}, [] {}));
    nh->addWidget(new NoteColourSwatch({7, false, QStringLiteral("7")}, [] {}));
    // Allows 30 for each of the eight swatches and 8 for the extra space before the last two, 248
    // in all.
    notes->setFixedSize(8 * 30 + 8, 28);
    v->addWidget(flow(page, {
        column({row(nullptr, {labelled(new OrientationTile(portrait, [] {}), QStringLiteral("normal"), nullptr),
                              hoveredFace(portrait, orientationSize)}, 12),
                row(nullptr, {labelled(new OrientationTile(landscape, [] {}), QStringLiteral("selected"), nullptr),
                              labelled(new OrientationTile(longOrientation, [] {}), QStringLiteral("long label"), nullptr)}, 12)}),
        labelled(new LayoutPresetTile(one, [] {}), QStringLiteral("normal"), nullptr), hoveredFace(strips, presetSize),
        labelled(new LayoutPresetTile(grid, [] {}), QStringLiteral("selected"), nullptr),
        labelled(new LayoutPresetTile(none, [] {}), QStringLiteral("no panels"), nullptr),
        labelled(new LayoutPresetTile(wideLayout, [] {}), QStringLiteral("landscape, long"), nullptr),
        column({labelled(notes, QStringLiteral("notes 0 to 5 (2 selected), then -1 and 7"), nullptr),
                hoveredFace(NoteColourSwatchFace{4}, QSize(NoteColourSwatch::kSide, NoteColourSwatch::kSide))}),
    }, 1440));
  }

  v->addWidget(heading(QStringLiteral("Option tiles"), page));
  {
    const auto tile = [](OptionTileFace face, bool enabled) {
      // Both arms of the conditional need one type, and a lambda and an empty value have none in
      // common, hence the explicit Action on each side. The empty one gives the disabled tile.
      auto* t = new OptionTile(face, enabled ? PressableArea::Action([] {}) : PressableArea::Action());
      // The height follows from the label's lines at a width of 72, so a tile with a longer text
      // comes out higher than its neighbours.
      t->setFixedSize(72, t->heightForWidth(72));
      return t;
    };
    const OptionTileFace plain{QStringLiteral("copier"), QStringLiteral("Dupliquer")};
    const OptionTileFace on{QStringLiteral("verrou"), QStringLiteral("Verrouiller"), true};
    const OptionTileFace danger{QStringLiteral("vider"), QStringLiteral("Supprimer le calque"), false, true};
    const OptionTileFace onDanger{QStringLiteral("vider"), QStringLiteral("Supprimer le calque"), true, true};
    // A single word with no space to break at. The next label has many short words instead, so the
    // two are too long for the tile in different ways.
    const OptionTileFace longWord{QStringLiteral("ecretage"), QStringLiteral("Schnittmaskenebene")};
    const OptionTileFace three{QStringLiteral("crayon"), QStringLiteral("Crayon bleu (hors image finale, jamais exporté)")};
    v->addWidget(flow(page, {
        labelled(tile(plain, true), QStringLiteral("normal"), nullptr), hoveredFace(plain, QSize(72, 56)),
        labelled(tile(on, true), QStringLiteral("on"), nullptr), labelled(tile(danger, true), QStringLiteral("danger"), nullptr),
        labelled(tile(onDanger, true), QStringLiteral("on, danger"), nullptr),
        labelled(tile(on, false), QStringLiteral("on, disabled"), nullptr),
        labelled(tile(longWord, true), QStringLiteral("long word"), nullptr),
        labelled(tile(three, true), QStringLiteral("three lines"), nullptr),
    }, 1440));
  }
  v->addStretch();
}

}  // namespace

// Makes the helpers above, which are local to this unit, available to the page built elsewhere.
// The quvrel:: in front matters: a bare heading(...) in this body would find gallery::heading
// first and call itself without end. The same goes for the three functions below.
QWidget* gallery::heading(const QString& text, QWidget* parent) { return quvrel::heading(text, parent); }
// The result has no parent until the caller puts it into a row or a layout.
QWidget* gallery::labelled(QWidget* content, const QString& text) { return quvrel::labelled(content, text, nullptr); }
QWidget* gallery::row(QWidget* parent, std::initializer_list<QWidget*> items, int spacing) {
  return quvrel::row(parent, items, spacing);
}
QWidget* gallery::flow(QWidget* parent, std::initializer_list<QWidget*> items, int width, int gap) {
  return quvrel::flow(parent, items, width, gap);
}

KitGallery::KitGallery(int page, QWidget* parent) : QWidget(parent) {
  // The background is filled from the palette, so a change of theme has to repaint it.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(24, 18, 24, 18);
  v->setSpacing(10);
  v->addWidget(styleBar(this));
  // Pages 1 to 4 are left to their builders and return. Any other number, 0 and negative ones
  // included, falls through to the page built below.
  if (page == 1) {
    buildFormsPage(this, v);
    return;
  }
  if (page == 2) {
    buildChoicesPage(this, v);
    return;
  }
  if (page == 3) {
    buildTilesPage(this, v);
    return;
  }
  if (page == 4) {
    gallery::buildPopoverPage(this, v);
    return;
  }

  v->addWidget(heading(QStringLiteral("Palette"), this));
  {
    // The 18 in this width and in the loop must match the entries of roles: a larger count would
    // read past the end of the array. Squares of 38 stand 44 apart, so the last one runs from 748
    // to 786 in a box of 792.
    auto* w = new PaintBox(QSize(18 * 44, 40), [](QPainter& p, QSizeF) {
      const AppPalette& c = AppPalette::current();
      const QColor roles[] = {c.background, c.surface, c.sunken, c.hover, c.ink, c.inkSoft,
                              c.muted, c.faint, c.line, c.lineStrong, c.accent, c.accentStrong,
                              c.accentPale, c.onAccent, c.success, c.warning, c.danger, c.info};
      for (int i = 0; i < 18; ++i) {
        BoxDecoration d;
        d.fill = roles[i];
        d.radius = CornerRadii::all(themeCornerRadius());
        d.border = Border::all(c.line, 1);
        paintBoxDecoration(p, QRectF(i * 44, 0, 38, 38), d);
      }
    }, this);
    v->addWidget(w);
  }

  v->addWidget(heading(QStringLiteral("Surfaces and cards"), this));
  // The row spacing is 0 because every sample already keeps at least 8 pixels free around its box.
  // The decorations are passed as functions, so each paint makes them anew for the current theme.
  v->addWidget(row(this, {
      labelled(decorationSample([] { return themedSurfaceDecoration(false, false); }), QStringLiteral("surface"), nullptr),
      labelled(decorationSample([] { return themedSurfaceDecoration(true, false); }), QStringLiteral("hovered"), nullptr),
      labelled(decorationSample([] { return themedSurfaceDecoration(false, true); }), QStringLiteral("selected"), nullptr),
      labelled(decorationSample([] { return fieldBoxDecoration(); }, QSizeF(120, 32)), QStringLiteral("field"), nullptr),
      labelled(decorationSample([] { return themedCardDecoration(false); }, QSizeF(100, 62)), QStringLiteral("card"), nullptr),
      labelled(decorationSample([] { return themedCardDecoration(true); }, QSizeF(100, 62)), QStringLiteral("card hovered"), nullptr),
      labelled(decorationSample([] { return themedCardDecoration(true, true); }, QSizeF(100, 62)), QStringLiteral("highlighted"), nullptr),
      labelled(decorationSample([] { return themedPanelDecoration(12); }, QSizeF(100, 62)), QStringLiteral("panel"), nullptr),
  }, 0));

  v->addWidget(heading(QStringLiteral("Themed surfaces and hover tips"), this));
  {
    // Without a tail the painter gets a plain surface; with one it also gets the side and the
    // point the tail belongs to.
    const auto surface = [](std::optional<CardTail> tail) {
      return new PaintBox(QSize(200, 100), [tail](QPainter& p, QSizeF s) {
        ThemedSurfacePainter{currentWindowStyle(), tail}.paint(p, s);
      });
    };
    const auto bubble = [](TipBubbleContent content, TooltipSide side) {
      return new PaintBox(QSize(330, 96), [content, side](QPainter& p, QSizeF) {
        const WindowStyle k = currentWindowStyle();
        // The layout is worked out at each paint, as it depends on the style. The bubble is
        // painted at the size the layout gives and not at that of the box, so the box of 330 × 96
        // has to be large enough for it.
        const TipBubbleLayout l = layoutTipBubble(content, k, 0);
        // The anchor sits 2 pixels in from the edge that faces the target. For a bubble of 120 ×
        // 40 it is (60, 2) when the bubble is below and (2, 20) when it is to the right, the two
        // sides used here.
        const QPointF anchor = side == TooltipSide::below ? QPointF(l.size.width() / 2, 2) : QPointF(2, l.size.height() / 2);
        TipBubblePainter{content, k, side, anchor, 0}.paint(p, l.size);
      });
    };
    v->addWidget(row(this, {
        surface(std::nullopt),
        surface(CardTail{TooltipSide::below, QPointF(60, 2)}),
        bubble({QStringLiteral("Enregistrer"), QStringLiteral("Ctrl+S"), {}}, TooltipSide::below),
        bubble({QStringLiteral("Zoom"), QStringLiteral("Ctrl++"), QStringLiteral("Agrandit la vue de la planche.")},
               TooltipSide::right),
    }));
  }

  v->addWidget(heading(QStringLiteral("Painters"), this));
  {
    const AppPalette& c = AppPalette::current();
    Q_UNUSED(c);
    const auto box = [](QSize s, PaintBox::Paint paint, const QString& name) {
      return labelled(new PaintBox(s, std::move(paint)), name, nullptr);
    };
    // Takes a function that makes the painter, not the painter itself, so its colours are read at
    // each paint. In a box of 80 × 56 the painter works on 56 × 32, with 12 pixels free all round
    // for marks that reach beyond that rectangle.
    const auto inset = [](auto painter) {
      return [painter](QPainter& p, QSizeF s) {
        p.translate(12, 12);
        painter().paint(p, QSizeF(s.width() - 24, s.height() - 24));
      };
    };
    // Some boxes are a pixel larger than their pattern: the grid's 101 × 51 is ten by five cells
    // of 10 plus one, which leaves room for a closing line on the right and at the bottom.
    v->addWidget(row(this, {
        box(QSize(80, 8), [](QPainter& p, QSizeF s) { DashedRuleLinePainter{}.paint(p, s); }, QStringLiteral("rule")),
        box(QSize(70, 50), [](QPainter& p, QSizeF s) { DashedFramePainter{AppPalette::current().muted, 6}.paint(p, s); }, QStringLiteral("frame")),
        box(QSize(70, 50), [](QPainter& p, QSizeF s) { DashedTilePainter{AppPalette::current().accentStrong, AppPalette::current().accentPale, themeScaledSize(10)}.paint(p, s); }, QStringLiteral("tile")),
        box(QSize(80, 56), inset([] { return CropMarksPainter{5, 11, AppPalette::current().muted}; }), QStringLiteral("crop marks")),
        box(QSize(101, 14), [](QPainter& p, QSizeF s) { RulerStripBackdrop{}.paint(p, s); }, QStringLiteral("ruler")),
        box(QSize(90, 50), [](QPainter& p, QSizeF s) { HalftonePainter{withAlpha(AppPalette::current().accentStrong, 0.55), 4, 0.8, true}.paint(p, s); }, QStringLiteral("halftone")),
        box(QSize(101, 51), [](QPainter& p, QSizeF s) { GridLinesPainter{withAlpha(AppPalette::current().ink, 0.2), 10}.paint(p, s); }, QStringLiteral("grid")),
        box(QSize(88, 50), [](QPainter& p, QSizeF s) { DotGridPainter{}.paint(p, s); }, QStringLiteral("dots")),
        box(QSize(80, 20), [](QPainter& p, QSizeF s) { DimensionLinePainter{AppPalette::current().inkSoft}.paint(p, s); }, QStringLiteral("dimension")),
        box(QSize(26, 26), [](QPainter& p, QSizeF s) { CornerTrianglePainter{AppPalette::current().ink}.paint(p, s); }, QStringLiteral("corner")),
        box(QSize(140, 24), [](QPainter& p, QSizeF s) { ValueTrackPainter{0.35, true}.paint(p, s); }, QStringLiteral("slider")),
        box(QSize(40, 40), [](QPainter& p, QSizeF s) { CheckerboardPainter{QColor(Qt::white), AppPalette::current().hover}.paint(p, s); }, QStringLiteral("checker")),
        box(QSize(120, 30), [](QPainter& p, QSizeF) {
          int i = 0;
          for (CaptionGlyph g : enumValues<CaptionGlyph>()) {
            // The glyph painter draws from the origin, so the origin is moved to each cell.
            // Without save and restore the shifts would add up to 0, 30 and 90 instead of 0, 30
            // and 60. The box has room for four glyphs.
            p.save();
            p.translate(i++ * 30, 0);
            CaptionGlyphPainter{g, AppPalette::current().ink}.paint(p, QSizeF(30, 30));
            p.restore();
          }
        }, QStringLiteral("caption glyphs")),
    }, 12));
  }

  v->addWidget(heading(QStringLiteral("Icons and brush tips"), this));
  {
    auto* icons = new PaintBox(QSize(int(std::size(kIcons)) * 34, 64), [](QPainter& p, QSizeF) {
      int i = 0;
      for (const char* name : kIcons) {
        paintIcon(p, QRectF(i * 34, 0, 28, 28), QString::fromLatin1(name), 20);
        // The second row repeats the icon at 16 in the accent colour, while the first passes no
        // colour and leaves it to the default. The row ends at 34 + 28 = 62, inside the height of
        // 64.
        paintIcon(p, QRectF(i * 34, 34, 28, 28), QString::fromLatin1(name), 16, AppPalette::current().accentStrong);
        ++i;
      }
    }, this);
    auto* tips = new PaintBox(QSize(7 * 60, 64), [](QPainter& p, QSizeF) {
      const QColor colours[] = {QColor(0x1C, 0x19, 0x17), QColor(0xD9, 0x30, 0x25), QColor(0x02, 0x84, 0xC7)};
      int i = 0;
      for (const char* tip : kTips) {
        // Three colours per tip, 19 apart and 18 wide: they end at 38 + 18 = 56, inside the cell
        // of 60.
        for (int k = 0; k < 3; ++k) paintBrushTip(p, QRectF(i * 60 + k * 19, 2, 18, 30), QString::fromLatin1(tip), colours[k]);
        ++i;
      }
    }, this);
    v->addWidget(row(this, {icons, tips}, 24));
  }

  v->addWidget(heading(QStringLiteral("Pressable areas and icon buttons"), this));
  {
    const auto iconButton = [](const QString& icon, bool selected, bool enabled, const QString& label) {
      IconButton::Options o;
      o.label = label;
      o.icon = icon;
      o.selected = selected;
      if (enabled) o.action = [] {};
      o.width = 34;
      o.iconSize = 20;
      o.radius = 9;
      o.tipShortcut = QStringLiteral("Ctrl+O");
      return new IconButton(o);
    };
    // The first button is labelled with the name of the hover effect in force when the page is
    // built; its label does not change with the effect later.
    v->addWidget(row(this, {
        surfaceButton(kitText(hoverEffectKey(effectiveHoverEffect())), false, true, nullptr),
        surfaceButton(QStringLiteral("Selected"), true, true, nullptr),
        surfaceButton(QStringLiteral("Disabled"), false, false, nullptr),
        iconButton(QStringLiteral("dossier"), false, true, QStringLiteral("Ouvrir")),
        iconButton(QStringLiteral("disquette"), true, true, QStringLiteral("Enregistrer")),
        iconButton(QStringLiteral("fermer"), false, false, QStringLiteral("Fermer")),
        iconButton(QStringLiteral("reglages"), false, true, QStringLiteral("Réglages")),
    }, 10));
  }
  v->addStretch();
}

void KitGallery::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Runs before the child widgets are painted, so this fill lies behind all the samples.
  p.fillRect(rect(), AppPalette::current().background);
}

}  // namespace quvrel
