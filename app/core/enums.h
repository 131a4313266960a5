/*
 * Declares the fixed sets of named choices for screens, tools, panels, sync states, bug reports
 * and dialogs, through one macro that takes a type name, a text and the value names. Next to them
 * stands one helper that turns a numeric position into a conflict choice. The sets do not depend
 * on one another, so one can change without touching the rest. The helper is the one place here
 * that uses particular values, and it has to follow ConflictChoice when those are renamed.
 */
#pragma once

#include "base/enum_names.h"

namespace quvrel {

// The quoted text is given separately and need not equal the type name: PageDrag carries "_Drag"
// and CaptionGlyph "_Glyph". Renaming a type therefore leaves its text as it was, and neither can
// be worked out from the other.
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
  // Total over int: -1 and 0 give keepMine, 1 gives keepOther, 7 gives keepBoth. The values are
  // picked by name rather than by a cast, so reordering the enum does not alter the mapping.
  return position <= 0 ? ConflictChoice::keepMine : position == 1 ? ConflictChoice::keepOther : ConflictChoice::keepBoth;
}

}  // namespace quvrel
