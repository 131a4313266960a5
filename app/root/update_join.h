#pragma once

namespace quvrel {

class AppRoot;
class DocumentFrame;

// Gives the about box its update section.
void joinUpdates(AppRoot& root, DocumentFrame& frame);

}  // namespace quvrel
