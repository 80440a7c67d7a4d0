#include "app/plugins.h"
#include "app/shell/Program.h"

int main(int argc, char** argv) { return vusk::shell::runProgram(argc, argv); }
