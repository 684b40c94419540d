// An operator that includes a header of the analyses above it.
#include "kernel/Level.h"
#include "analysis/computations/Above.h"
#include <vector>
