#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The application's small closed sets of choices and states. Each value has its position (from 0,
// in declaration order) and its name; its text form is the enumeration's name, "." and the value's
// name ("QuitChoice.cancel"). Names beginning with "_" are those of private enumerations.
//
// QUVREL_ENUM(CppName, "TextName", v1, v2, ...) declares `enum class CppName` and its traits.

namespace quvrel {

template <typename E>
struct EnumTraits;  // specialised by QUVREL_ENUM

namespace enum_detail {
QStringList splitNames(const char* names);
}

template <typename E>
const QString& enumName() {
  return EnumTraits<E>::name();
}

template <typename E>
const QStringList& enumValueNames() {
  static const QStringList names = enum_detail::splitNames(EnumTraits<E>::valueNames);
  return names;
}

template <typename E>
constexpr auto enumValues() {
  return EnumTraits<E>::values;
}

template <typename E>
QString valueName(E value) {
  return enumValueNames<E>().value(int(value));
}

template <typename E>
QString enumTextForm(E value) {
  return enumName<E>() + QLatin1Char('.') + valueName(value);
}

template <typename E>
std::optional<E> enumFromName(const QString& name) {
  const int index = enumValueNames<E>().indexOf(name);
  if (index < 0) return std::nullopt;
  return E(index);
}

}  // namespace quvrel

#define QUVREL_ENUM_COUNT_(...) std::array{__VA_ARGS__}.size()

#define QUVREL_ENUM(CppName, TextName, ...)                                              \
  enum class CppName { __VA_ARGS__ };                                                      \
  template <>                                                                              \
  struct EnumTraits<CppName> {                                                             \
    static const QString& name() {                                                         \
      static const QString n = QStringLiteral(TextName);                                   \
      return n;                                                                            \
    }                                                                                      \
    static constexpr const char* valueNames = #__VA_ARGS__;                                \
    static constexpr auto values = [] {                                                    \
      using enum CppName;                                                                  \
      return std::array{__VA_ARGS__};                                                      \
    }();                                                                                   \
  };

namespace quvrel {

QUVREL_ENUM(Screen, "_Screen", home, studio, album, page, story, cast, notes)
QUVREL_ENUM(BugLevel, "BugLevel", error, warn, info)
QUVREL_ENUM(BugSend, "BugSend", sent, empty, emailInvalid, tooMany, unreachable, failed)
QUVREL_ENUM(CloudPlace, "CloudPlace", local, quvrel, gdrive, dropbox)
QUVREL_ENUM(CloudFailure, "CloudFailure", offline, unauthorized, quota, tooMany, notFound, unavailable, server,
            notConnected, checksum, conflict, disabled, invalid)
QUVREL_ENUM(ConflictChoice, "ConflictChoice", keepMine, keepOther, keepBoth)
QUVREL_ENUM(NotesState, "NotesState", off, pending, working, synced, failed)
QUVREL_ENUM(SyncStatus, "SyncStatus", synced, pending, syncing, conflict, error, offline)
QUVREL_ENUM(WheelArea, "_WheelArea", none, ring, square)
QUVREL_ENUM(ExportScope, "ExportScope", sheet, panel, page, album)
QUVREL_ENUM(ImportStep, "_Step", choose, reading, review, importing)
QUVREL_ENUM(BubbleShape, "_BubbleShape", speech, shout, caption)
QUVREL_ENUM(HelpTopic, "HelpTopic", start, drawing, imports, lettering, pages, export_, screenshots, shortcuts,
            problems)
QUVREL_ENUM(HelpActionKind, "_ActionKind", report, shortcutsPanel)
QUVREL_ENUM(WindowStyle, "WindowStyle", board, ink, tone, balloon, inkBoard, inkBalloon)
QUVREL_ENUM(HoverEffect, "HoverEffect", auto_, veil, lift, press)
QUVREL_ENUM(PageTool, "PageTool", select, cut, draw)
QUVREL_ENUM(PageDrag, "_Drag", none, edge, corner, cut, draw)
QUVREL_ENUM(PagesView, "PagesView", bar, window, full)
QUVREL_ENUM(Joint, "Joint", head, neck, chest, pelvis, shoulderLeft, elbowLeft, handLeft, shoulderRight, elbowRight,
            handRight, hipLeft, kneeLeft, footLeft, hipRight, kneeRight, footRight)
QUVREL_ENUM(StudioWindow, "StudioWindow", brushes, colors, puck, zoom, map)
QUVREL_ENUM(QuitChoice, "QuitChoice", quit, save, discard, cancel)
QUVREL_ENUM(SettingsSection, "SettingsSection", general, appearance, studio, saving, cloud)
QUVREL_ENUM(Panel, "Panel", none, brushes, color, layers, bubble, shapes, effects, symmetry, templates, menu,
            settings, shortcuts, help)
QUVREL_ENUM(Gesture, "_Gesture", none, stroke, stamp, shape, rectangle, lasso, transform, gradient, move, lettering,
            joint, vanishing, placeRuler, placeTemplate)
QUVREL_ENUM(TooltipSide, "TooltipSide", below, above, right, left)
QUVREL_ENUM(CaptionGlyph, "_Glyph", minimise, maximise, restore, close)
QUVREL_ENUM(HandFontMode, "HandFontMode", list, write)

// The C++ keywords among the value names carry a trailing underscore; their names are without it.
// ConflictChoice: every position from 2 up counts as keepBoth.
inline ConflictChoice conflictChoiceAt(int position) {
  return position <= 0 ? ConflictChoice::keepMine : position == 1 ? ConflictChoice::keepOther : ConflictChoice::keepBoth;
}

}  // namespace quvrel
