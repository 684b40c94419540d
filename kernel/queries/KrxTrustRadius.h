// The trust-radius rule of the projections' damped one-parameter steps.
#pragma once

#include <algorithm>
#include <cmath>

// After one trial step of length `step` (|step| within `radius`) from a
// function value `current` to `trial`, with the change the local model
// predicted (`predicted`, negative for a descent): adapts `radius` and
// returns the ratio of the achieved to the predicted change, 0 when the
// trial did not lower the value. A good trial lets the radius grow to twice
// the step for a Newton step and to five times for a gradient step; the
// first trial of a step grows it whenever it lowered the value enough not to
// halve the radius.
inline double KrxTrustRadiusUpdate(double current, double trial, double predicted, double step, bool newton,
                                   bool firstTrial, double& radius) {
    double ratio = 0.0;
    if (trial < current) {
        ratio = (trial - current) / predicted;
        if (ratio < 0.25) {
            radius *= 0.5;
        } else if (firstTrial || ratio > 0.75) {
            radius = std::fabs(step) * (newton ? 2.0 : 5.0);
        }
    } else if (trial > 100.0 * current) {
        radius *= 0.1;
    } else {
        radius *= std::max(0.1, 0.5 * predicted / (predicted + current - trial));
    }
    return ratio;
}
