#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "base/clock.h"
#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "core/ui_text.h"

class QVBoxLayout;

namespace quvrel {

class AppTextField;
class TextView;

// A story line kind's icon and the label key ("line_kind_" and the kind); unknown kinds look like
// speech.
QString storyKindIcon(const QString& kind);
// The lettering state of a line: none when it has no bubble, else whether the bubble's words are
// the line's (white space at both ends aside).
enum class LineLettering { toLetter, lettered, changed };
LineLettering lineLettering(const StoryLine& line, const QHash<QString, NamedIdEntry>& lettered);

// The story script: the album's lines page by page, each with its kind, speaker, words and
// lettering state. Every change goes to the engine at once and is saved; typing is saved 900 ms
// after the last change, and a save still pending when the screen goes is made then.
class StoryScreen : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> close;
    std::function<QCoro::Task<>()> save;
    std::function<void(const PageInfo&)> drawPage;
  };
  StoryScreen(ProjectHandle project, UiText texts, Actions actions, QWidget* parent = nullptr);
  ~StoryScreen() override;

  const QList<StoryLine>& lines() const { return lines_; }
  const QList<PageInfo>& pages() const { return pages_; }
  std::optional<quint64> editedLine() const { return edited_; }
  AppTextField* lineField() const { return field_; }
  bool savePending() const { return saveTimer_.isActive(); }
  const QHash<QString, NamedIdEntry>& letteredMap() const { return lettered_; }

  void selectLine(std::optional<quint64> id);
  void addLine(const PageInfo& page);
  void moveLine(const StoryLine& line, int step);
  void setKind(const StoryLine& line, const QString& kind);
  void setSpeaker(const StoryLine& line, quint64 speaker);
  QCoro::Task<> confirmDeleteLine(StoryLine line);
  QCoro::Task<> splitStory(PageInfo page);
  void goBack();
  // Texts shown in the top bar (the counts).
  QString lineCountText() const;
  QString letteredCountText() const;

 private:
  void reload();
  void rebuild();
  void rebuildAndSave();
  void onLineTextChanged(const QString& text);
  QWidget* buildPage(const PageInfo& page, int index);
  QWidget* buildLine(const StoryLine& line, int index, int count);
  void openKindMenu(QWidget* anchor, const StoryLine& line);
  void openSpeakerMenu(QWidget* anchor, const StoryLine& line);
  QCoro::Task<> loadLetteredLines();
  QString text(const QString& key, const Placeholders& values = {}) const { return texts_.text(key, values); }

  ProjectHandle project_;
  UiText texts_;
  Actions actions_;
  QList<StoryLine> lines_;
  QList<PageInfo> pages_;
  QList<CastEntry> cast_;
  QHash<QString, NamedIdEntry> lettered_;
  std::optional<quint64> edited_;
  bool suppress_ = false;
  SingleShotTimer saveTimer_;
  AppTextField* field_ = nullptr;
  TextView* counts_ = nullptr;
  QVBoxLayout* blocks_ = nullptr;
};

}  // namespace quvrel
