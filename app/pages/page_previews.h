#pragma once

#include <QByteArray>
#include <QImage>
#include <QSet>

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quvrel {

// The panel pictures the page grid shows, by panel id. A panel's picture is asked for once: its
// id stays pending after the load, whether it worked or not, until dropPanel forgets it (its
// drawing was saved) and the next build asks again. Bytes are decoded off the UI thread under the
// picture caps; a picture that arrives after the owner was disposed or cleared is released at once.
// A failure is journalled under "pages.preview".
class PagePreviews {
 public:
  using Loader = std::function<QCoro::Task<std::optional<QByteArray>>(quint64 panelId)>;

  // Called after a picture was stored.
  explicit PagePreviews(std::function<void()> notify);
  ~PagePreviews();
  PagePreviews(const PagePreviews&) = delete;
  PagePreviews& operator=(const PagePreviews&) = delete;

  // A new loader (another project) forgets every picture and every pending id; none stops asking.
  void setLoader(Loader loader);
  bool hasLoader() const { return bool(loader_); }
  // The picture when there is one; else starts its load (once) and answers none.
  std::optional<QImage> previewImageFor(quint64 panelId);
  void dropPanel(quint64 panelId);
  void clear();
  // Late loads release their pictures from now on.
  void dispose();
  bool isDisposed() const { return state_->disposed; }

  const std::map<quint64, QImage>& pictures() const { return state_->pictures; }
  const QSet<quint64>& pending() const { return state_->pending; }

 private:
  struct State {
    std::map<quint64, QImage> pictures;
    QSet<quint64> pending;
    int generation = 0;
    bool disposed = false;
    std::function<void()> notify;
  };
  static QCoro::Task<> load(std::weak_ptr<State> state, int generation, Loader loader, quint64 panelId);

  std::shared_ptr<State> state_;
  Loader loader_;
};

}  // namespace quvrel
