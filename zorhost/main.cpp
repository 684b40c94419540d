// zorhost: the stand-in host program (see Host.h).
#include "zorhost/Host.h"

int main(int argc, char** argv) { return zorhost::RunZorhost(argc, argv); }
