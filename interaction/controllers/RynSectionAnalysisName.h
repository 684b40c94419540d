// The name under which a section analysis is stored.
#pragma once

#include "framework/HevKrString.h"

class RynSectionOperator;

// The text of "HevKrSection" in "HevKrFeatureNLS", composed with the
// operator's plane layout ("X-" + text + "@100", "Plane" + text), then made
// unique among the stored analyses of the operator's list name by the
// analysis manager (".1", ".2", ...).
HevKrWString& MakeSectionAnalysisName(HevKrWString& name, RynSectionOperator& op);
