#pragma once

#include <QString>
#include <QWidget>

#include <initializer_list>

class QVBoxLayout;

namespace quvrel::gallery {

// The gallery's building blocks, shared by its pages: a header line, a sample over its caption,
// samples side by side, and samples wrapping within a width.
QWidget* heading(const QString& text, QWidget* parent);
QWidget* labelled(QWidget* content, const QString& text);
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> items, int spacing = 14);
QWidget* flow(QWidget* parent, std::initializer_list<QWidget*> items, int width, int gap = 12);

// Page 4: the popover panel, pill and circle buttons, field box, slider row, image boxes, hover
// tip cards with key caps, info rows, add-page tiles, bubble samples, labelled fields, section
// headings, check boxes and the scroll bar.
void buildPopoverPage(QWidget* page, QVBoxLayout* v);

}  // namespace quvrel::gallery
