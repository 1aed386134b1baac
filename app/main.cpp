/*
 * Passes the arguments and version to RunProgram, returning its exit status.
 */
#include "app/program.h"

int main(int argc, char** argv) { return pointclick::RunProgram(argc, argv, POINTCLICK_VERSION); }
