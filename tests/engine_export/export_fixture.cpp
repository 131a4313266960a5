/*
 * Reads a folder's plain and hidden files and keeps the names that start with a dot; a missing
 * folder gives none.
 */
#include "export_fixture.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace quvrel::engine::test {

std::vector<std::string> hiddenFiles(const std::string& folder) {
  std::vector<std::string> out;
  for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
    if (name.startsWith(u'.')) out.push_back(name.toStdString());
  return out;
}

}  // namespace quvrel::engine::test
