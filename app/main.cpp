#include <QtQml/qqmlextensionplugin.h>

#include "app/VuskApp.h"

Q_IMPORT_QML_PLUGIN(VuskPlugin)

int main(int argc, char** argv) { return vusk::app::runVuskApp(argc, argv); }
