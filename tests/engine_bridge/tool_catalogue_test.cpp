#include "real_engine.h"

#include "tools/tool_catalogue.h"

namespace quvrel::test {
namespace {

// The application's catalogue and the engine's brush table name the same brushes in the same order.
TEST_F(RealEngine, EngineBrushesAreTheCataloguesBrushesInOrder) {
  const QStringList engine = api().engineBrushIds();
  EXPECT_EQ(engine, catalogueBrushIds());
  for (const QString& id : engine) EXPECT_TRUE(api().engineBrushDefaults(id).has_value()) << id.toStdString();
}

}  // namespace
}  // namespace quvrel::test
