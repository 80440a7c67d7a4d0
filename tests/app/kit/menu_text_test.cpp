// A name shown in a menu keeps every "&" and gives the menu no access key.

#include <gtest/gtest.h>

#include <QKeySequence>

#include "app/kit/MenuText.h"

namespace vusk::kit {
namespace {

TEST(MenuText, ShowsNamesAsTheyAre) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("Babbage & Co"), QStringLiteral("Babbage && Co")},
      {QStringLiteral("R&D"), QStringLiteral("R&&D")},
      {QStringLiteral("&&"), QStringLiteral("&&&&")},
      {QStringLiteral("Tea &"), QStringLiteral("Tea &&")},
      {QStringLiteral("Plain"), QStringLiteral("Plain")},
      {QString(), QString()},
  };
  for (const auto& [name, shown] : cases) {
    EXPECT_EQ(menuLiteral(name), shown) << name.toStdString();
    // What a menu reads as its access key: none, where the raw name would give one.
    EXPECT_TRUE(QKeySequence::mnemonic(menuLiteral(name)).isEmpty()) << name.toStdString();
  }
  EXPECT_FALSE(QKeySequence::mnemonic(QStringLiteral("R&D")).isEmpty());
}

}  // namespace
}  // namespace vusk::kit
