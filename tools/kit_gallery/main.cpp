// Shows the interface kit's gallery, or writes a picture of it:
//   kit_gallery [--window-style ID] [--dark] [--accent ID] [--shot FILE.png] [--point X,Y]
// --point moves the mouse pointer there once the window is up (to show a hover tip for screenshots).
#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "core/fonts.h"
#include "base/async.h"
#include "kit/appearance.h"
#include "kit/dialog_frame.h"
#include "kit/owl_mascot_painter.h"
#include "kit/gallery/kit_gallery.h"

// Parses the options, sets the kit's appearance from them and then builds the gallery, in that
// order, so that its widgets start with the chosen style. Two options end early: --owl-picture
// paints one image and needs no gallery, and --shot shows the window, grabs it once and returns.
// Otherwise the event loop runs, and timers open the confirmation dialog or move the pointer after
// the window is up.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption style(QStringLiteral("window-style"), QStringLiteral("Window style identifier (the toolkit takes --style)."), QStringLiteral("id"),
                                 QStringLiteral("board"));
  const QCommandLineOption accent(QStringLiteral("accent"), QStringLiteral("Accent identifier."), QStringLiteral("id"),
                                  QStringLiteral("brown"));
  const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Use the dark palette."));
  const QCommandLineOption shot(QStringLiteral("shot"), QStringLiteral("Write a picture and quit."), QStringLiteral("file"));
  const QCommandLineOption point(QStringLiteral("point"), QStringLiteral("Move the pointer to X,Y."), QStringLiteral("x,y"));
  const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("Gallery page (0 to 4)."), QStringLiteral("n"), QStringLiteral("0"));
  const QCommandLineOption owl(QStringLiteral("owl-picture"), QStringLiteral("Write the splash owl picture (560 × 560) and quit."), QStringLiteral("file"));
  const QCommandLineOption confirm(QStringLiteral("confirm"), QStringLiteral("Open a confirmation dialog."));
  parser.addOptions({style, accent, dark, shot, point, page, confirm, owl});
  parser.process(app);

  quvrel::registerBundledFonts();
  if (parser.isSet(owl)) {
    QImage picture(560, 560, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting; the background stays
    // transparent.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    quvrel::OwlMascotPainter{0.0, 0.25, false, Qt::black}.paint(p, QSizeF(560, 560));
    // The painter must let go of the image before it is saved.
    p.end();
    return picture.save(parser.value(owl)) ? 0 : 1;
  }
  quvrel::setAppearance({.style = quvrel::windowStyleFromId(parser.value(style)),
                         .accent = parser.value(accent),
                         .hover = std::nullopt,
                         .dark = parser.isSet(dark)});
  // Text that is not a number gives page 0, as toInt then returns 0.
  quvrel::KitGallery gallery(parser.value(page).toInt());
  gallery.setWindowTitle(QStringLiteral("Kit gallery"));
  gallery.resize(1500, 960);
  // The timer fires once the event loop runs and the window has had 300 ms to appear. Using the
  // gallery as context cancels the call if the gallery is destroyed first.
  if (parser.isSet(confirm))
    QTimer::singleShot(300, &gallery, [&gallery] {
      // The gallery goes in as a parameter because the lambda object does not outlive this call,
      // while the coroutine is still waiting for the answer.
      quvrel::startDetached([](QWidget* context) -> QCoro::Task<> {
        const bool yes = co_await quvrel::showConfirmDialog(context, QStringLiteral("Annuler"), QStringLiteral("Supprimer"),
                                                            QStringLiteral("Supprimer la page 4 ?"),
                                                            QStringLiteral("La page et ses cases seront retirées de l\u2019album."), true);
        std::printf("answer: %s\n", yes ? "yes" : "no");
      }(&gallery));
    });
  if (parser.isSet(shot)) {
    // Styles are applied before showing, and one pass over the pending events lets layout and
    // painting happen before the grab. No event loop is entered on this path.
    gallery.ensurePolished();
    gallery.show();
    QApplication::processEvents();
    if (!gallery.grab().save(parser.value(shot))) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(shot)));
      return 1;
    }
    return 0;
  }
  gallery.show();
  if (parser.isSet(point)) {
    const QStringList xy = parser.value(point).split(QLatin1Char(','));
    // value() gives an empty string for a missing part, which becomes 0: "40" means the point (40,
    // 0).
    const QPoint target(xy.value(0).toInt(), xy.value(1).toInt());
    // The point is relative to the gallery and is converted only when the timer fires, so the
    // position the window has by then is the one used.
    QTimer::singleShot(400, &gallery, [&gallery, target] { QCursor::setPos(gallery.mapToGlobal(target)); });
  }
  return app.exec();
}
