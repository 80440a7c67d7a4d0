#include "app/VuskApp.h"
#include "app/plugins.h"

int main(int argc, char** argv) { return vusk::app::runVuskApp(argc, argv); }
