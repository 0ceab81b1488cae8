/*
 * Passes the arguments to RunWindowProgram, whose result becomes the exit status.
 */
#include "WindowProgram.h"

int main(int argc, char* argv[]) {
  return mosaiku::ui::RunWindowProgram(argc, argv);
}
