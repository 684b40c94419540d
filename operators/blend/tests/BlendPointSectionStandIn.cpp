// Weak stand-in for the curve-line-curve section solve of the blend point,
// so that this folder's test program links while that solve is built on its
// own. A real definition in the operators library takes precedence; delete
// this file once it is there.
#include "operators/blend/HevKrBlendPoint.h"

__attribute__((weak)) void HevKrBlendPoint::SolveSection(int, KrxG2G3FilletProfile*, bool, KrxG2G3FilletProfile*,
                                                         bool, KrxG2G3FilletProfile*, bool*, double, double, int,
                                                         int, HevKrRefPtr<KrxNurbsMonoForm>&, Krx3DVector&,
                                                         Krx3DVector&, const Krx3DVector&, const Krx3DVector&, int,
                                                         double, bool) {}

__attribute__((weak)) void HevKrBlendPoint320::SolveSection(int, KrxG2G3FilletProfile*, bool,
                                                            KrxG2G3FilletProfile*, bool, KrxG2G3FilletProfile*,
                                                            bool*, double, double, int, int,
                                                            HevKrRefPtr<KrxNurbsMonoForm>&, Krx3DVector&,
                                                            Krx3DVector&, const Krx3DVector&, const Krx3DVector&,
                                                            int, double, bool) {}
