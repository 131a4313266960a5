#pragma once

#include <QString>

#include "base/enum_names.h"

namespace quvrel {

// Where a project is kept. The stored name is what the sync records and the text keys
// ("cloud_place_" + name) use.
QUVREL_ENUM(CloudPlace, "CloudPlace", local, quvrel, gdrive, dropbox)

QString cloudPlaceName(CloudPlace place);

// The place whose stored name is exactly the text (case matters); local for any other text.
CloudPlace cloudPlaceFromName(const QString& name);

}  // namespace quvrel
