#pragma once

#include <QString>

namespace quvrel {

class UiText;

// "1 page" / "48 pages", "1 panel" / "6 panels", "1 sheet" / "3 sheets": the "_one" key for
// exactly one, the "_other" key for any other count, none included.
QString pagesCountText(const UiText& texts, int n);
QString panelsCountText(const UiText& texts, int n);
QString sheetsCountText(const UiText& texts, int n);

}  // namespace quvrel
