// Stand-in for the blend point's curve-line-curve section solve while the
// source of that solve is not part of the tree: it builds no section (the
// curve holder stays empty), so every program that links the operators
// library links. It compiles to nothing as soon as HevKrBlendPointSection.cpp
// is there.
#if !__has_include("operators/blend/HevKrBlendPointSection.cpp")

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

#endif
