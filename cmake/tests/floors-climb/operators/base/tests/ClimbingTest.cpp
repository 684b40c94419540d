// A test may include what its program links, higher floors too.
#include "analysis/computations/Above.h"
