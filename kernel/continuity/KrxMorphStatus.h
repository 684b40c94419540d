// Status answered by the morphing runs (surface-to-surface, difference
// morphing of surfaces and curves). The first two mean a result was stored;
// every other value leaves the run's result empty.
#pragma once

enum KrxMorphStatus {
    // The moved samples were re-fitted into the result.
    kMorphFitted = 0,
    // Nothing moved (or the geometry is not sampled): the result is a copy
    // of the input, with the orders adapted where asked.
    kMorphCopied = 1,
    // A surface or curve the run needs is not set.
    kMorphMissingInput = 2,
    // The input cannot be morphed: not three-dimensional, control points or
    // domains that are not finite, an empty domain, curves of different
    // kinds, or samples that are not finite.
    kMorphBadInput = 3,
    // The re-fit (or the order change of the copy) produced no geometry.
    kMorphFitFailed = 4,
    // The surface or curve passed to the run is not the one set as reference.
    kMorphNotReference = 5,
    // The knot vectors give no samples, and there is nothing to copy.
    kMorphNoSamples = 6,
    // With a refit tolerance set: the re-fit stays farther from the point
    // morph than the tolerance, however far its knots are refined.
    kMorphOutsideTolerance = 7
};

// True for the two statuses that store a result.
inline bool KrxMorphSucceeded(int status) { return status == kMorphFitted || status == kMorphCopied; }
