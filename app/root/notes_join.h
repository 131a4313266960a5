#pragma once

#include <functional>

class QWidget;

namespace quvrel {

class DocumentController;

// Opens the open project's notes board in the overlay of `context`'s window; edits are saved
// through the document. Empty when no project is open or there is no window to show it in.
std::function<void()> notesBoardOpener(DocumentController& document, QWidget* context);

}  // namespace quvrel
