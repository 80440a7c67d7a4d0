#include <malloc.h>

#include "app/plugins.h"
#include "app/shell/Program.h"

int main(int argc, char** argv) {
  // Start-up reads whole tables into large blocks and drops them again. Served from the heap and
  // kept there, they need no fresh mappings and no unmapping, whose page faults and TLB flushes
  // were a good part of the time to the first frame (more so in virtual machines).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  return vusk::shell::runProgram(argc, argv);
}
