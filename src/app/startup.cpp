// The start of the process.
#include "app/program_start.h"

int main() {
  return RunProgramOnX11();
}
