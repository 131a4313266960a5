#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "core/ui_text.h"

namespace quvrel {

// Where the rows of the cast list lie: one fixed height each, from the top.
inline constexpr int kCastRowHeight = 60;
int castRowAt(double y, int rows);
QRect castRowRect(int row, int width);

// The rows of the cast list, painted as they come into view: a row asks for its face only while it
// is shown, so a long cast opens at once and its faces come in where the artist is looking.
class CastEntryList : public QWidget {
  Q_OBJECT
 public:
  struct Host {
    // The entry's face picture when it is ready; the visible entries with a face are asked in
    // order, top first, before each paint.
    std::function<std::optional<QImage>(const CastEntry&)> face;
    std::function<void(const QList<CastEntry>&)> wantFaces;
    std::function<void(quint64)> select;
  };
  CastEntryList(UiText texts, Host host, QWidget* parent = nullptr);

  void setEntries(QList<CastEntry> shown, std::optional<quint64> selected);
  const QList<CastEntry>& shownEntries() const { return shown_; }
  // The name a row shows: the entry's own, or "cast_unnamed".
  QString rowName(int row) const;
  // Repaints the row of the entry, if it is shown: its face came in.
  void refreshEntry(quint64 id);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  UiText texts_;
  Host host_;
  QList<CastEntry> shown_;
  std::optional<quint64> selected_;
  int hovered_ = -1;
};

}  // namespace quvrel
