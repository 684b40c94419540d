/*
 * Hands the process arguments to OrvaneHelpMain and returns its exit code.
 */
#include "helpviewer/OrvaneHelpViewer.h"

int main(int argc, char** argv) { return OrvaneHelpMain(argc, argv); }
