// Shows the interface kit's gallery, or writes a picture of it:
//   kit_gallery [--window-style ID] [--dark] [--accent ID] [--shot FILE.png] [--point X,Y]
// --point moves the mouse pointer there once the window is up (to show a hover tip for screenshots).
#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "core/fonts.h"
#include "kit/appearance.h"
#include "kit/gallery/kit_gallery.h"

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
  parser.addOptions({style, accent, dark, shot, point});
  parser.process(app);

  quvrel::registerBundledFonts();
  quvrel::setAppearance({.style = quvrel::windowStyleFromId(parser.value(style)),
                         .accent = parser.value(accent),
                         .hover = std::nullopt,
                         .dark = parser.isSet(dark)});
  quvrel::KitGallery gallery;
  gallery.setWindowTitle(QStringLiteral("Kit gallery"));
  gallery.resize(1500, 900);
  if (parser.isSet(shot)) {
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
    const QPoint target(xy.value(0).toInt(), xy.value(1).toInt());
    QTimer::singleShot(400, &gallery, [&gallery, target] { QCursor::setPos(gallery.mapToGlobal(target)); });
  }
  return app.exec();
}
