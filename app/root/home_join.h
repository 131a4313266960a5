#pragma once

namespace quvrel {

class AppRoot;
class DocumentController;
struct AlbumActions;

// The album screen's actions over the document controller and the page side: the way home, a
// panel opened in the studio, a page in the page editor, its page menu, a page added or moved,
// the selection. The buttons of the story, cast and notes screens appear once those screens are
// built; export once its dialog exists.
AlbumActions albumActions(DocumentController& document);

}  // namespace quvrel
