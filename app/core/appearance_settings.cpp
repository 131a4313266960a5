/*
 * Holds the appearance values of the process, reads them from a JSON file and writes them back
 * after a change. Both load and apply fill values_ and then call the palette builder, so the
 * builder must be installed before load for the file's values to reach it. Only apply raises the
 * revision and queues a write.
 */
#include "core/appearance_settings.h"

#include <QPointer>

#include "core/error_report.h"
#include "core/paths.h"
#include "core/process_instance.h"
#include "core/state_file.h"

namespace quvrel {

const QStringList& accentIds() {
  static const QStringList ids{"brown", "blue", "vermilion", "olive", "lagoon", "plum", "slate"};
  return ids;
}

AppearanceSettings::AppearanceSettings(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

AppearanceSettings& AppearanceSettings::instance() {
  return ProcessInstance<AppearanceSettings>::get([] { return new AppearanceSettings(appSupportDir()); });
}

void AppearanceSettings::setInstance(AppearanceSettings* settings) { ProcessInstance<AppearanceSettings>::set(settings); }

QString AppearanceSettings::filePath() const { return joinPath(folder_, QStringLiteral("appearance.json")); }

void AppearanceSettings::setPaletteBuilder(PaletteBuilder builder) { paletteBuilder_ = std::move(builder); }

void AppearanceSettings::rebuildPalette() {
  if (paletteBuilder_) paletteBuilder_(values_);
}

QCoro::Task<> AppearanceSettings::load() {
  QPointer<AppearanceSettings> self(this);
  const QString path = filePath();
  try {
    QCoro::Task<StateFileJson> read = readStateJson(path);
    const StateFileJson content = co_await std::move(read);
    // The settings may be destroyed while the file is being read, so members are touched only
    // after self is checked.
    if (self && content.exists && content.json.value.is_object()) applyFileContent(content.json.value);
  } catch (...) {
    reportError(QStringLiteral("appearance"), std::current_exception());
  }
  // Also reached when the file is missing or unreadable; the palette is then built from the values
  // already held.
  if (self) rebuildPalette();
}

// An accent outside accentIds keeps the present one, while a missing "dark" means false. With an
// unknown accent and "dark" true, the accent stays and dark is switched on.
void AppearanceSettings::applyFileContent(const OrderedJson& o) {
  values_.style = windowStyleFromId(jsonStringOr(o, "style", QString()));
  const QString accent = jsonStringOr(o, "accent", QString());
  if (accentIds().contains(accent)) values_.accent = accent;
  values_.hover = hoverEffectFromId(jsonStringOr(o, "hover", QString()));
  values_.dark = jsonBoolOr(o, "dark", false);
}

QFuture<void> AppearanceSettings::apply(const AppearanceChange& c) {
  if (c.style) values_.style = *c.style;
  if (c.accent) values_.accent = *c.accent;
  if (c.hover) values_.hover = *c.hover;
  if (c.dark) values_.dark = *c.dark;
  rebuildPalette();
  ++revision_;
  Q_EMIT revisionChanged(revision_);
  // The JSON is made after the signal. If a listener calls apply again, its write is queued first
  // and this later one carries the newer values too.
  return queueStateWrite(filePath(), compactJson(toJson()),
                         reportStateWriteFailure(QStringLiteral("appearance"), [self = QPointer<AppearanceSettings>(this)](const QString& text) {
                           if (self) Q_EMIT self->writeFailed(text);
                         }));
}

// The keys must match those applyFileContent reads.
OrderedJson AppearanceSettings::toJson() const {
  OrderedJson o = OrderedJson::object();
  o["style"] = toStdString(windowStyleId(values_.style));
  o["accent"] = toStdString(values_.accent);
  o["hover"] = toStdString(hoverEffectId(values_.hover));
  o["dark"] = values_.dark;
  return o;
}

QCoro::Task<> loadAppearance() { return AppearanceSettings::instance().load(); }

}  // namespace quvrel
