// The kind of the last answer of a point projection (onto a curve or a
// surface), read through the projectors' GetFootKind().
//
// A projection without a start answers the global nearest point over its
// search range. Its answer is one of:
//   kFootInside   the foot lies inside the domain (ends and boundary included);
//   kFootOnBound  the foot lies on a search bound (the projector answers false);
//   kFootBeyond   the foot lies beyond the domain, inside a wider search range;
//   kFootNotFound no foot: non-finite input, an empty curve or surface, or an
//                 exhausted work budget. The projector then answers false and
//                 leaves the caller's parameters as they were.
#pragma once

enum KrxFootKind {
    kFootInside = 0,
    kFootOnBound = 1,
    kFootBeyond = 2,
    kFootNotFound = 3
};
